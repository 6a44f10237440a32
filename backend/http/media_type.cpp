/*
 * Picks the format of a REST answer from the Accept header. responseTypeOf splits the header at
 * its commas, gives the name of each range to typeNamed and its parameters to qualityOf, and keeps
 * the best-rated type it knows. The result is a type or a thrown DomainError, so callers have no
 * "no choice" case to handle.
 */
#include "http/media_type.h"

#include "domain/domain_error.h"
#include "util/text.h"

#include <charconv>
#include <optional>
#include <string>

namespace torv::backend {

namespace {

std::optional<ResponseType> typeNamed(std::string_view name)
{
    if (name == "*/*" || name == "application/*" || name == "application/json")
        return ResponseType::Json;
    if (name == "application/vnd.pgrst.object+json" || name == "application/vnd.pgrst.object")
        return ResponseType::SingleObject;
    if (name == "text/csv" || name == "text/*")
        return ResponseType::Csv;
    return std::nullopt;
}

// The q parameter of one media range: 1 unless given, 0 for anything unreadable.
double qualityOf(std::string_view parameters)
{
    while (!parameters.empty()) {
        const auto semicolon = std::min(parameters.find(';'), parameters.size());
        const std::string parameter = trim(parameters.substr(0, semicolon));
        // On the last parameter semicolon equals the size, so the min keeps size + 1 from running
        // past the end.
        parameters.remove_prefix(std::min(semicolon + 1, parameters.size()));
        if (parameter.size() < 2 || (parameter[0] != 'q' && parameter[0] != 'Q') ||
            parameter[1] != '=')
            continue;
        double q = 0;
        const char* begin = parameter.data() + 2;
        const char* end = parameter.data() + parameter.size();
        const auto [ptr, ec] = std::from_chars(begin, end, q);
        // "0.5x" is not read to its end and 1.5 is out of range, so both count as 0.
        return ec == std::errc() && ptr == end && q >= 0 && q <= 1 ? q : 0;
    }
    return 1;
}

} // namespace

ResponseType responseTypeOf(std::string_view accept)
{
    if (trim(accept).empty())
        return ResponseType::Json;
    std::optional<ResponseType> best;
    double bestQuality = 0;
    std::string_view rest = accept;
    while (!rest.empty()) {
        const auto comma = std::min(rest.find(','), rest.size());
        const std::string_view range = rest.substr(0, comma);
        rest.remove_prefix(std::min(comma + 1, rest.size()));
        const auto semicolon = std::min(range.find(';'), range.size());
        std::string name = trim(range.substr(0, semicolon));
        for (auto& c : name)
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        const double quality =
            qualityOf(semicolon < range.size() ? range.substr(semicolon + 1) : std::string_view());
        const auto type = typeNamed(name);
        // Strictly greater: on a tie the earlier range stays, so "text/csv, application/json"
        // gives Csv, and a range with q=0 is never chosen.
        if (type && quality > bestQuality) {
            best = type;
            bestQuality = quality;
        }
    }
    // Also reached when the known types listed all have quality 0.
    if (!best) {
        throw DomainError(DomainError::Kind::NotAcceptable,
                          "None of these media types are available: " + trim(accept),
                          "This server answers application/json, "
                          "application/vnd.pgrst.object+json and text/csv.");
    }
    return *best;
}

ResponseType responseTypeOf(const HttpRequest& req) { return responseTypeOf(req.header("Accept")); }

} // namespace torv::backend
