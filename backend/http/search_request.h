#pragma once
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>

namespace torv::backend {

// The named parameters of search_teardowns: {"q": text, "max_results": integer}.
struct SearchRequest {
    std::optional<std::string> query; // none for "q": null, which finds nothing
    size_t maxResults = 0;            // within 0..SearchService::kMaxResults
};

// Reads the parameters of a POST body or of a GET query (given as an object of text); refusals
// throw DomainError, as PostgREST answers them.
SearchRequest parseSearchRequest(const nlohmann::json& params);

} // namespace torv::backend
