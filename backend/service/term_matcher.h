#pragma once
#include "service/question_language.h"

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torv::backend {

using LanguageSet = std::uint16_t; // bit i: kLanguages[i]
inline constexpr LanguageSet kAllLanguages = (1u << kLanguageCount) - 1;
constexpr LanguageSet languageBit(Language language)
{
    return static_cast<LanguageSet>(1u << static_cast<unsigned>(language));
}

inline constexpr size_t kMaxConcepts = 64;
using ConceptSet = std::bitset<kMaxConcepts>;

// One row of a word table: what `meaning` is called in `language`. A term is one or more
// words written as plainWords() writes them (lower case, no accents), matched word by word:
//   "swollen"      the word itself;
//   "swell*"       every word that begins with "swell";
//   "~battery"     also a misspelling of it (one edit; two from nine letters on);
//   "~capacit*"    both.
// Misspellings are opt-in, for long distinctive words only: "flames" must not match "frames",
// nor "burning" "turning".
struct TermRow {
    int meaning;
    Language language;
    std::vector<std::string_view> terms;
};

// Where a term matched: words [first, first + count) of the text.
struct TermOccurrence {
    int meaning;
    Language language;
    size_t first;
    size_t count;
};

// What a text holds, per language.
struct TermHits {
    std::array<ConceptSet, kLanguageCount> byLanguage{};
    // Terms matched exactly (not as a misspelling), per language: votes for the text's
    // language.
    LanguageScores exactTerms{};
    std::vector<std::string> matched; // the terms that matched, for reasons and tests
    std::vector<TermOccurrence> occurrences;

    ConceptSet in(LanguageSet languages) const;
};

class TermMatcher {
public:
    explicit TermMatcher(const std::vector<TermRow>& rows);

    // Longer phrases are matched first and the words they take are not matched again, so a
    // table can hide a word in a harmless phrase: "how hot" (a question about a setting) keeps
    // "hot" from counting as a hot device, "fire tv" keeps "fire" from counting as a fire.
    TermHits match(const std::vector<std::string>& words, LanguageSet languages) const;
    TermHits match(std::string_view text, LanguageSet languages = kAllLanguages) const;

private:
    struct Piece {
        std::string text;
        bool stem = false;
        bool fuzzy = false;
    };
    struct Entry {
        int meaning = 0;
        Language language = Language::English;
        std::vector<Piece> pieces;
        std::string source;
    };
    static bool pieceMatches(const Piece& piece, const std::string& word, bool& exact);

    std::vector<Entry> entries_; // most words first
};

// A text's concepts read in its own language: that language's terms plus the English terms of
// the `international` concepts (all English terms for an English text), or the terms of every
// language when the text does not show which it is written in. `votes` are the exact matches
// per language, evidence of the text's language next to its short words.
struct ConceptReading {
    ConceptSet concepts;
    LanguageScores votes{};
    std::optional<Language> language;
    std::vector<TermOccurrence> occurrences; // of the concepts read, in text order
    // Words between the nearest occurrences of two meanings; npos when either is missing.
    size_t distance(int a, int b) const;
};
ConceptReading readConcepts(const TermMatcher& matcher, std::string_view text,
                            const ConceptSet& international);

} // namespace torv::backend
