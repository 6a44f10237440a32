/*
 * Small helpers for white space, ASCII case, words and replacement. They work byte by byte and
 * count no byte above 0x7F as a space or a letter, so UTF-8 characters come through whole. The set
 * of spaces is fixed in isSpace and does not depend on the C locale.
 */
#include "util/text.h"

#include <algorithm>

namespace torv::backend {

static bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string toLowerAscii(std::string_view text)
{
    std::string out(text);
    for (auto& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string trim(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string collapseSpaces(std::string_view text)
{
    std::string out;
    bool pendingSpace = false;
    for (char c : text) {
        if (isSpace(c)) {
            // A space is noted here and written just before the next visible character, so white
            // space at either end vanishes and a run in the middle becomes one space.
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace)
            out.push_back(' ');
        pendingSpace = false;
        out.push_back(c);
    }
    return out;
}

std::vector<std::string> splitWords(std::string_view text)
{
    std::vector<std::string> words;
    std::string current;
    for (char c : text) {
        if (isSpace(c)) {
            // Skipping an empty current keeps leading spaces and runs of spaces from producing
            // empty words.
            if (!current.empty())
                words.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is emptied before the next word
            // begins.
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty())
        words.push_back(std::move(current));
    return words;
}

bool containsWord(const std::vector<std::string>& words, std::string_view word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // An empty text is found at every position, so the loop below would not end.
    if (from.empty())
        return;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Steps over the inserted text so that it is not searched again: replacing "a" by "aa" in
        // "aba" gives "aabaa" and stops.
        pos += to.size();
    }
}

} // namespace torv::backend
