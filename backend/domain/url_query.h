#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torv::backend {

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

// application/x-www-form-urlencoded, as the redirects of the hosted service are written.
std::string formEncode(std::string_view text);
// key=value&... with both sides form-encoded.
std::string encodePairs(const QueryPairs& pairs);
// url with the pairs set in its query (earlier values of those keys go) and, when given, its
// fragment replaced (an empty fragment drops it).
std::string withQuery(const std::string& url, const QueryPairs& pairs,
                      const std::optional<std::string>& fragment = std::nullopt);

} // namespace torv::backend
