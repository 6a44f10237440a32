#pragma once
#include <string>
#include <string_view>

namespace torv::backend {

// Simple Unicode case folding (each code point to one code point, so lengths in characters stay
// the same and LIKE patterns keep their meaning): "ÄÖÜ" -> "äöü", "ΣΊΣΥΦΟΣ" -> "σίσυφοσ".
char32_t foldCase(char32_t c);
// Folds UTF-8 text; bytes that are not valid UTF-8 are kept as they are.
std::string foldCase(std::string_view utf8);

// Every character that folds to another one, and what it folds to, as two UTF-8 texts of the same
// length in characters: translate(text, from, to) in SQL folds exactly as foldCase does.
struct CaseFoldPairs {
    std::string from;
    std::string to;
};
CaseFoldPairs caseFoldPairs();

struct Utf8Char {
    char32_t code; // U+FFFD for a byte that starts no valid sequence
    size_t length; // bytes taken, at least 1
};
// The character at byte offset `at` (which must be inside the text).
Utf8Char decodeUtf8(std::string_view text, size_t at);
void appendUtf8(std::string& out, char32_t c);

// Whether a character outside ASCII can be part of a word: everything but controls, spaces,
// punctuation and symbols of the blocks where they gather.
bool isNonAsciiWordChar(char32_t c);

} // namespace torv::backend
