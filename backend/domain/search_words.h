#pragma once
#include <span>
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

// The tables themselves, in the order they are written, for the hosted project's copy of them
// (backend/supabase/generator): the words of a kind (none for Other), and the shorthand.
std::span<const std::string_view> searchWords(WordKind kind);
struct SearchAlias {
    std::string_view from;
    std::string_view to;
};
std::span<const SearchAlias> searchAliases();

} // namespace torv::backend
