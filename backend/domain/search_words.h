#pragma once
#include <string>
#include <string_view>

namespace torv::backend {

// What a word of a device title or a search says, from the tables in search_words.cpp.
enum class WordKind {
    Filler,  // says nothing about the device ("the", "my", "gen", "inch")
    Repair,  // names the work, not the device ("battery", "screen", "replacement")
    Variant, // names a different device of the same family ("pro", "max", "lite", "tab")
    Other,   // brand, family and model words
};

WordKind wordKind(std::string_view word);

// Replaces shorthand device names word by word ("ps5" -> "playstation 5"), lower-cased.
std::string expandSearchAliases(std::string_view text);

} // namespace torv::backend
