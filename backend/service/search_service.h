#pragma once
#include "domain/search_index.h"
#include "repo/guide_repository.h"

#include <memory>
#include <mutex>

namespace torv::backend {

// The remote procedure search_teardowns over the verified library.
class SearchService {
public:
    explicit SearchService(GuideRepository& guides)
        : guides_(guides)
    {
    }

    // Rebuilds the index from the teardowns table (after seeding).
    void reload();
    std::vector<SearchHit> search(std::string_view query, size_t maxResults) const;

    static constexpr int kDefaultResults = 8;
    static constexpr int kMaxResults = 50;
    static constexpr size_t kMaxQueryBytes = 200;

private:
    std::shared_ptr<const SearchIndex> index() const;

    GuideRepository& guides_;
    mutable std::mutex mutex_;
    std::shared_ptr<const SearchIndex> index_ =
        std::make_shared<SearchIndex>(std::vector<SearchDocument>{});
};

} // namespace torv::backend
