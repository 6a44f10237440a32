/*
 * Answers library searches from an in-memory index that can be replaced while searches run. A
 * reload builds a new index and swaps the shared pointer under the mutex; a search copies that
 * pointer under the same mutex and works without holding it. The remote call validates its JSON
 * parameters first and then uses the same search path.
 */
#include "service/search_service.h"

#include "domain/api_error.h"
#include "domain/integer_input.h"

#include <algorithm>

namespace torv::backend {

void SearchService::reload()
{
    // Loading and building happen before the lock is taken, so searches continue on the old index
    // and wait only for the swap. If loading throws, the old index stays.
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
    // The returned pointer lives until the search ends, so a reload in between cannot free the
    // index in use.
    return index()->search(query, std::min<size_t>(maxResults, kMaxResults));
}

std::vector<SearchHit> SearchService::call(const nlohmann::json& params) const
{
    auto notFound = [] {
        return restError(404, "PGRST202",
                         "Could not find the function public.search_teardowns(max_results, q) in "
                         "the schema cache",
                         nullptr,
                         "The function takes the parameters q (text) and max_results (integer).");
    };
    if (!params.is_object())
        throw restError(400, "PGRST102", "Empty or invalid json");
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (it.key() != "q" && it.key() != "max_results")
            throw notFound();
    }
    if (!params.contains("q"))
        throw notFound();
    const auto& q = params["q"];
    // A null query gives no hits and no error, and max_results is then not examined.
    if (q.is_null())
        return {};
    if (!q.is_string())
        throw restError(400, "22P02", "invalid input syntax for type text: " + q.dump());
    std::int64_t max = kDefaultResults;
    if (params.contains("max_results") && !params["max_results"].is_null()) {
        const auto& m = params["max_results"];
        const auto given = m.is_string()
                               ? integerFromText(m.get<std::string>(), IntegerType::Integer)
                               : integerFromJson(m, IntegerType::Integer);
        if (!given)
            throw restError(400, "22P02", "invalid input syntax for type integer: " + m.dump());
        max = *given;
    }
    // Clamping comes before the cast, as a negative number would turn into a huge size_t: -5
    // becomes 0 and 500 becomes 50.
    max = std::clamp<std::int64_t>(max, 0, kMaxResults);
    return search(q.get<std::string>(), static_cast<size_t>(max));
}

} // namespace torv::backend
