/*
 * Answers searches from an in-memory index that reload() replaces as a whole. Each search holds
 * its own shared pointer, so an index replaced meanwhile lives until that search ends.
 */
#include "service/search_service.h"

#include <algorithm>

namespace torv::backend {

void SearchService::reload()
{
    // Built before the lock is taken, so searches carry on with the old index during the load, and
    // a load that throws leaves that index in place.
    auto fresh = std::make_shared<const SearchIndex>(guides_.loadSearchDocuments());
    std::lock_guard lock(mutex_);
    index_ = std::move(fresh);
}

std::shared_ptr<const SearchIndex> SearchService::index() const
{
    std::lock_guard lock(mutex_);
    return index_;
}

std::vector<SearchHit> SearchService::search(std::string_view query, size_t maxResults) const
{
    if (query.size() > kMaxQueryBytes)
        query = query.substr(0, kMaxQueryBytes);
    return index()->search(query, std::min<size_t>(maxResults, kMaxResults));
}

} // namespace torv::backend
