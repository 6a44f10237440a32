/*
 * Turns the JSON parameters of a search call into a SearchRequest, or throws a DomainError that
 * says why it cannot. The checks go from the outside in: first that there is an object, then the
 * parameter names, then the values, so an unknown name is reported before a bad value.
 */
#include "http/search_request.h"

#include "domain/domain_error.h"
#include "domain/integer_input.h"
#include "service/search_service.h"

#include <algorithm>

namespace torv::backend {

SearchRequest parseSearchRequest(const nlohmann::json& params)
{
    using Kind = DomainError::Kind;
    // Parameters the function does not take make it another function, which does not exist.
    auto notFound = [] {
        return DomainError(Kind::UnknownFunction,
                           "Could not find the function public.search_teardowns(max_results, q) "
                           "in the schema cache",
                           "The function takes the parameters q (text) and max_results (integer).");
    };
    if (!params.is_object())
        throw DomainError(Kind::MalformedRequest, "Empty or invalid json");
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (it.key() != "q" && it.key() != "max_results")
            throw notFound();
    }
    if (!params.contains("q"))
        throw notFound();
    SearchRequest request;
    const auto& q = params["q"];
    // Returns before max_results is looked at, so a malformed limit beside a null q is not refused
    // and maxResults stays 0.
    if (q.is_null())
        return request;
    if (!q.is_string())
        throw DomainError(Kind::InvalidInput, "invalid input syntax for type text: " + q.dump());
    // Stands both when max_results is absent and when it is null.
    std::int64_t max = SearchService::kDefaultResults;
    if (params.contains("max_results") && !params["max_results"].is_null()) {
        const auto& m = params["max_results"];
        const auto given = m.is_string()
                               ? integerFromText(m.get<std::string>(), IntegerType::Integer)
                               : integerFromJson(m, IntegerType::Integer);
        if (!given) {
            throw DomainError(Kind::InvalidInput,
                              "invalid input syntax for type integer: " + m.dump());
        }
        max = *given;
    }
    request.query = q.get<std::string>();
    // Clamped while still signed: -5 becomes 0 here, where casting first would turn it into a huge
    // size_t.
    request.maxResults =
        static_cast<size_t>(std::clamp<std::int64_t>(max, 0, SearchService::kMaxResults));
    return request;
}

} // namespace torv::backend
