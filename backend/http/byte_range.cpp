/*
 * Turns a Range header into one inclusive span within a body of known length. The header is
 * trimmed, split at its dash and each side read strictly; what cannot be read falls back to the
 * whole body, while a readable range that misses the body is unsatisfiable.
 */
#include "http/byte_range.h"

#include <charconv>
#include <optional>

namespace torv::backend {

namespace {

// Takes digits only: a sign, a trailing character, empty text or a value over 64 bits gives
// nullopt, which the parser treats as malformed.
std::optional<std::uint64_t> number(std::string_view text)
{
    std::uint64_t n = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return n;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

ByteRange parseByteRange(std::string_view header, std::uint64_t length)
{
    constexpr std::string_view unit = "bytes=";
    header = trimmed(header);
    if (header.substr(0, unit.size()) != unit)
        return {};
    const std::string_view spec = trimmed(header.substr(unit.size()));
    const auto dash = spec.find('-');
    if (dash == std::string_view::npos || spec.find(',') != std::string_view::npos)
        return {};
    const std::string_view from = spec.substr(0, dash);
    const std::string_view to = spec.substr(dash + 1);

    if (from.empty()) { // the last S bytes
        const auto suffix = number(to);
        if (!suffix)
            return {};
        if (*suffix == 0 || length == 0)
            return {ByteRange::Kind::Unsatisfiable, 0, 0};
        // With length 1000, "bytes=-200" gives 800 to 999, and a suffix of 5000 gives 0 to 999.
        const std::uint64_t take = *suffix < length ? *suffix : length;
        return {ByteRange::Kind::Part, length - take, length - 1};
    }
    const auto first = number(from);
    if (!first)
        return {};
    // For an empty body, length - 1 would wrap to the largest number.
    std::uint64_t last = length == 0 ? 0 : length - 1;
    if (!to.empty()) {
        const auto end = number(to);
        // Tested before the length, so a reversed range means the whole body even when it starts
        // past the end.
        if (!end || *end < *first)
            return {};
        if (*end < last)
            last = *end;
    }
    if (*first >= length)
        return {ByteRange::Kind::Unsatisfiable, 0, 0};
    return {ByteRange::Kind::Part, *first, last};
}

} // namespace torv::backend
