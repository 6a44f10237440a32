#include "service/answer_bound.h"

#include "util/case_fold.h"
#include "util/text.h"

#include <vector>

namespace torv::backend {

namespace {

bool endsSentence(char32_t c)
{
    return c == '.' || c == '!' || c == '?' || c == U'…' || c == U'。' || c == U'！' || c == U'？';
}

bool isSpace(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xA0 || c == 0x3000;
}

} // namespace

std::string boundAnswer(std::string_view text, size_t maxCharacters)
{
    const std::string whole = trim(text);
    // Byte offset where each character starts, up to one past the bound.
    std::vector<size_t> starts;
    std::vector<char32_t> codes;
    for (size_t i = 0; i < whole.size() && starts.size() <= maxCharacters;) {
        const auto ch = decodeUtf8(whole, i);
        starts.push_back(i);
        codes.push_back(ch.code);
        i += ch.length;
    }
    if (starts.size() <= maxCharacters)
        return whole;
    if (maxCharacters == 0)
        return {};

    // The last sentence end inside the bound, followed by a space or a line break.
    for (size_t k = maxCharacters; k-- > maxCharacters / 2;) {
        if (endsSentence(codes[k]) && isSpace(codes[k + 1]))
            return trim(std::string_view(whole).substr(0, starts[k + 1]));
        if (codes[k] == '\n' && k > 0)
            return trim(std::string_view(whole).substr(0, starts[k]));
    }
    // Otherwise the last whole word, leaving room for the mark.
    const size_t room = maxCharacters - 1;
    size_t cut = room;
    for (size_t k = room; k > room / 2; --k) {
        if (isSpace(codes[k])) {
            cut = k;
            break;
        }
    }
    return trim(std::string_view(whole).substr(0, starts[cut])) + "…";
}

} // namespace torv::backend
