/*
 * Reduces user text to a plain form that word tables can be matched against, and measures how
 * close two words are. Text is decoded one code point at a time, case-folded and stripped of Latin
 * diacritics; for the word list it is then cut wherever something other than a letter or digit
 * stands. The cutting works on the already reduced text, which is why its ASCII test knows lower
 * case only. The distance function stands apart and compares bytes, so an edit to a multi-byte
 * letter can count more than once. No state is kept between calls.
 */
#include "service/question_words.h"

#include "util/case_fold.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace torv::backend {

namespace {

// What a folded Latin letter with a diacritic is written as without it. Ranges of the
// Latin-1 Supplement and Latin Extended-A blocks (upper and lower case alike, since folding may
// leave a few upper-case forms).
struct PlainRun {
    // Both ends belong to the run, so a single letter has first equal to last.
    char32_t first;
    char32_t last;
    const char* plain;
};

// The runs do not overlap, so their order does not affect the lookup. U+00D7 and U+00F7, the
// multiplication and division signs, lie among these letters but have no run and so never become
// one.
constexpr PlainRun kPlainRuns[] = {
    {0x00C0, 0x00C5, "a"},  {0x00C6, 0x00C6, "ae"}, {0x00C7, 0x00C7, "c"},  {0x00C8, 0x00CB, "e"},
    {0x00CC, 0x00CF, "i"},  {0x00D0, 0x00D0, "d"},  {0x00D1, 0x00D1, "n"},  {0x00D2, 0x00D6, "o"},
    {0x00D8, 0x00D8, "o"},  {0x00D9, 0x00DC, "u"},  {0x00DD, 0x00DD, "y"},  {0x00DE, 0x00DE, "th"},
    {0x00DF, 0x00DF, "ss"}, {0x00E0, 0x00E5, "a"},  {0x00E6, 0x00E6, "ae"}, {0x00E7, 0x00E7, "c"},
    {0x00E8, 0x00EB, "e"},  {0x00EC, 0x00EF, "i"},  {0x00F0, 0x00F0, "d"},  {0x00F1, 0x00F1, "n"},
    {0x00F2, 0x00F6, "o"},  {0x00F8, 0x00F8, "o"},  {0x00F9, 0x00FC, "u"},  {0x00FD, 0x00FD, "y"},
    {0x00FE, 0x00FE, "th"}, {0x00FF, 0x00FF, "y"},  {0x0100, 0x0105, "a"},  {0x0106, 0x010D, "c"},
    {0x010E, 0x0111, "d"},  {0x0112, 0x011B, "e"},  {0x011C, 0x0123, "g"},  {0x0124, 0x0127, "h"},
    {0x0128, 0x0131, "i"},  {0x0132, 0x0133, "ij"}, {0x0134, 0x0135, "j"},  {0x0136, 0x0138, "k"},
    {0x0139, 0x0142, "l"},  {0x0143, 0x014B, "n"},  {0x014C, 0x0151, "o"},  {0x0152, 0x0153, "oe"},
    {0x0154, 0x0159, "r"},  {0x015A, 0x0161, "s"},  {0x0162, 0x0167, "t"},  {0x0168, 0x0173, "u"},
    {0x0174, 0x0175, "w"},  {0x0176, 0x0178, "y"},  {0x0179, 0x017E, "z"},  {0x017F, 0x017F, "s"},
    {0x0218, 0x0219, "s"},  {0x021A, 0x021B, "t"},
};

// Null means that no run covers the code point; plainText then decides whether to keep it or drop
// it.
const char* plainFormOf(char32_t c)
{
    for (const auto& run : kPlainRuns) {
        if (c >= run.first && c <= run.last)
            return run.plain;
    }
    return nullptr;
}

// Combining marks: text typed on some systems arrives decomposed ("e" + U+0301).
bool isCombiningMark(char32_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F);
}

bool isAsciiWordChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

} // namespace

std::string plainText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto ch = decodeUtf8(utf8, i);
        i += ch.length;
        const char32_t folded = foldCase(ch.code);
        // U+00E9 becomes "e" through the table, and "e" followed by U+0301 ends as the same "e"
        // because the mark is dropped. What is neither ASCII, in the table nor a mark, such as a
        // Cyrillic letter, is kept in its folded form.
        if (folded < 0x80) {
            out.push_back(static_cast<char>(folded));
        } else if (const char* plain = plainFormOf(folded)) {
            out += plain;
        } else if (!isCombiningMark(folded)) {
            appendUtf8(out, folded);
        }
    }
    return out;
}

std::vector<std::string> plainWords(std::string_view utf8)
{
    const std::string text = plainText(utf8);
    std::vector<std::string> words;
    std::string current;
    const auto flush = [&] {
        if (!current.empty())
            words.push_back(std::move(current));
        // A moved-from string has an unspecified value, so it must be cleared before the next word
        // is collected in it.
        current.clear();
    };
    for (size_t i = 0; i < text.size();) {
        const auto ch = decodeUtf8(text, i);
        const bool wordChar = ch.code < 0x80 ? isAsciiWordChar(static_cast<char>(ch.code))
                                             : isNonAsciiWordChar(ch.code);
        if (wordChar)
            current.append(text, i, ch.length);
        else
            flush();
        i += ch.length;
    }
    // A word that reaches the end of the text has no separator behind it to flush it.
    flush();
    return words;
}

int editDistance(std::string_view a, std::string_view b, int limit)
{
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    // One edit changes the length by at most one, so the length difference is a lower bound: sizes
    // 4 and 7 with limit 1 give 2 without filling the table.
    if (std::abs(n - m) > limit)
        return limit + 1;
    // Three rows of the optimal-string-alignment table. Words are short; a word longer than the
    // rows is no misspelling of a table word anyway.
    constexpr int kMaxRow = 64;
    // A row needs m + 1 cells, so 63 bytes is the longest `b` that fits. The length of `a` needs
    // no such bound, as only the rows' width depends on `b`.
    if (m >= kMaxRow)
        return a == b ? 0 : limit + 1;
    std::array<int, kMaxRow> rows[3];
    int* before = rows[0].data();
    int* previous = rows[1].data();
    int* current = rows[2].data();
    // Row zero: building the first j bytes of `b` from nothing takes j insertions.
    for (int j = 0; j <= m; ++j)
        previous[j] = j;
    for (int i = 1; i <= n; ++i) {
        current[0] = i;
        int rowBest = current[0];
        for (int j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int value = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            // A swap reaches back two rows, and `before` holds no values until the second pass,
            // hence i > 1. For "batetry" and "battery" at i = 5, j = 5 the pairs "et" and "te"
            // cross, so the cell becomes before[3] + 1 = 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                value = std::min(value, before[j - 2] + 1);
            current[j] = value;
            rowBest = std::min(rowBest, value);
        }
        // Later rows cannot get back under the limit. Neighbouring rows differ by at most one in a
        // column, so if this whole row is above the limit, the row before it is at least at the
        // limit, and a swap from there adds one more.
        if (rowBest > limit)
            return limit + 1;
        // Rotates the three rows without copying: the finished row becomes `previous`, and the
        // oldest one is overwritten next.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return std::min(previous[m], limit + 1);
}

} // namespace torv::backend
