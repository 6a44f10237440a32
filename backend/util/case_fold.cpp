/*
 * Folds case one code point at a time: ASCII by arithmetic, the rest by binary search in a table
 * of runs. The string overload decodes each UTF-8 character, folds it and encodes it again,
 * passing through bytes that do not decode. caseFoldPairs walks the same table and takes its
 * targets from foldCase, so the SQL mapping follows the C++ folding. The table must be sorted by
 * first and its runs must not overlap, because a lookup looks at a single run.
 */
#include "util/case_fold.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace torv::backend {

namespace {

// Code points first, first + stride, ... up to last fold to themselves plus delta.
struct FoldRun {
    char32_t first;
    char32_t last;
    std::int32_t delta;
    // Distance between the members of the run: first 0x100, stride 2 and delta 1 would fold 0x100
    // to 0x101 and leave 0x101 alone.
    std::uint8_t stride;
};

constexpr FoldRun kFoldRuns[] = {
#include "util/case_fold_table.inc"
};

} // namespace

char32_t foldCase(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    // Finds the first run that starts after c; the one before it is the last that starts at or
    // below c, and so the sole candidate.
    const auto after = std::upper_bound(std::begin(kFoldRuns), std::end(kFoldRuns), c,
                                        [](char32_t v, const FoldRun& r) { return v < r.first; });
    if (after == std::begin(kFoldRuns))
        return c;
    const FoldRun& run = *std::prev(after);
    if (c > run.last || (c - run.first) % run.stride != 0)
        return c;
    return static_cast<char32_t>(static_cast<std::int64_t>(c) + run.delta);
}

Utf8Char decodeUtf8(std::string_view text, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return {lead, 1};
    size_t length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    // 0xC0 and 0xC1 could start nothing but overlong forms of ASCII, and leads above 0xF4 would
    // pass U+10FFFF, so both end in the one-byte error below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return {0xFFFD, 1};
    }
    if (at + length > text.size())
        return {0xFFFD, 1};
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return {0xFFFD, 1};
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Good continuation bytes do not prove the shortest form: E0 80 80 gives code 0, below the
    // minimum of 0x800, and is refused. So are surrogates, which UTF-8 may not carry.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {0xFFFD, 1};
    return {code, length};
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string foldCase(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto ch = decodeUtf8(utf8, i);
        // A real U+FFFD in the text is three bytes long, so the length of 1 tells a decoding error
        // from it.
        if (ch.code == 0xFFFD && ch.length == 1 && static_cast<unsigned char>(utf8[i]) >= 0x80)
            out.push_back(utf8[i]); // not UTF-8: kept byte for byte
        else
            appendUtf8(out, foldCase(ch.code));
        i += ch.length;
    }
    return out;
}

CaseFoldPairs caseFoldPairs()
{
    CaseFoldPairs pairs;
    for (char32_t c = 'A'; c <= 'Z'; ++c) {
        appendUtf8(pairs.from, c);
        appendUtf8(pairs.to, foldCase(c));
    }
    for (const auto& run : kFoldRuns) {
        // The loop above has covered ASCII; starting at 0x80 keeps those letters from entering the
        // lists twice.
        for (char32_t c = std::max<char32_t>(run.first, 0x80); c <= run.last; c += run.stride) {
            appendUtf8(pairs.from, c);
            appendUtf8(pairs.to, foldCase(c));
        }
    }
    return pairs;
}

bool isNonAsciiWordChar(char32_t c)
{
    struct Range {
        char32_t first;
        char32_t last;
    };
    // Controls, Latin-1 punctuation and signs, general punctuation to miscellaneous symbols and
    // arrows, CJK punctuation, vertical and small forms, full-width punctuation, specials.
    static constexpr Range kSeparators[] = {
        {0x0080, 0x00BF}, {0x00D7, 0x00D7}, {0x00F7, 0x00F7}, {0x2000, 0x2BFF},
        {0x3000, 0x303F}, {0xFE10, 0xFE1F}, {0xFE30, 0xFE6F}, {0xFF00, 0xFF0F},
        {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65}, {0xFFF0, 0xFFFF},
    };
    if (c < 0x80)
        return false;
    // A byte that does not decode arrives as U+FFFD, which lies in the last range, so it separates
    // words.
    return std::none_of(std::begin(kSeparators), std::end(kSeparators),
                        [c](const Range& r) { return c >= r.first && c <= r.last; });
}

} // namespace torv::backend
