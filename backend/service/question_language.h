#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace torv::backend {

struct ChatTurn;

// The languages the coach's fixed texts are written in.
enum class Language : std::uint8_t {
    English,
    German,
    Spanish,
    French,
    Italian,
    Portuguese,
    Dutch,
    Polish
};
inline constexpr size_t kLanguageCount = 8;
inline constexpr std::array<Language, kLanguageCount> kLanguages{
    Language::English, Language::German,     Language::Spanish, Language::French,
    Language::Italian, Language::Portuguese, Language::Dutch,   Language::Polish};

// "en", "de", "es", "fr", "it", "pt", "nl", "pl".
std::string_view languageCode(Language language);

// How strongly a text looks like each language, indexed by Language: common short words
// ("der", "ist", "está", "jest") and letters only some languages write ("ß", "ñ", "ã", "ł").
using LanguageScores = std::array<int, kLanguageCount>;
LanguageScores languageScores(std::string_view text);

// The language with the highest score; none when no language scores or the best ones tie
// (then `prefer` wins the tie when it is among them).
std::optional<Language> bestLanguage(const LanguageScores& scores,
                                     std::optional<Language> prefer = std::nullopt);

// The question's language: the question itself when it says, else the latest user turn of the
// history that does, else English. `vocabulary` adds what the caller's own word tables found in
// the question (a German "Akku" counts for German).
Language questionLanguage(std::string_view question, const std::vector<ChatTurn>& history,
                          const LanguageScores& vocabulary = {});

} // namespace torv::backend
