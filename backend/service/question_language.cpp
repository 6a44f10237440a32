/*
 * Guesses which of eight languages a question is written in by adding up points. languageScores
 * gives points for telling letters and for common short words, and bestLanguage turns the scores
 * into a language or into nothing when there is no clue or an open tie. questionLanguage joins the
 * two: it adds the caller's vocabulary scores to those of the question and lets the user's earlier
 * turns settle what is left open. It always returns a language, with English as the last resort
 * when nothing scored.
 */
#include "service/question_language.h"

#include "service/coach.h"
#include "service/question_words.h"
#include "util/case_fold.h"

#include <algorithm>
#include <unordered_set>

namespace torv::backend {

namespace {

// The enum's value is the position in the scores, the word lists, the codes and kLanguages, so all
// of them must keep one order: English, German, Spanish, French, Italian, Portuguese, Dutch,
// Polish.
size_t indexOf(Language language) { return static_cast<size_t>(language); }

// Short words that carry a sentence in each language, written without accents. A word common
// to several languages ("de", "la", "is") counts for each of them; the letters and the other
// words decide.
const std::array<std::unordered_set<std::string_view>, kLanguageCount>& functionWords()
{
    // Built once, on the first call, and shared from then on. The views point at string literals,
    // so they stay valid. A word repeated within one list still counts once per occurrence in the
    // text, since each list is a set.
    static const std::array<std::unordered_set<std::string_view>, kLanguageCount> words{{
        // English
        {"the",  "is",     "it",   "my",   "i",       "and",   "what",  "how",     "do", "does",
         "can",  "should", "this", "that", "to",      "with",  "if",    "already", "of", "in",
         "on",   "are",    "was",  "get",  "getting", "will",  "why",   "you",     "me", "not",
         "dont", "there",  "have", "just", "when",    "which", "about", "from",    "or", "but",
         "its",  "im",     "now",  "so",   "any",     "need",  "been",  "an",      "am", "would"},
        // German
        {"der",   "die",    "das",    "ist",     "und",     "ich",   "es",      "nicht", "mein",
         "meine", "meinen", "wie",    "was",     "kann",    "soll",  "sollte",  "mit",   "ein",
         "eine",  "einen",  "den",    "dem",     "auf",     "zu",    "wenn",    "schon", "jetzt",
         "noch",  "sich",   "bei",    "im",      "oder",    "aber",  "habe",    "muss",  "wird",
         "warum", "hier",   "welche", "welchen", "welcher", "man",   "sehr",    "auch",  "dass",
         "ob",    "nach",   "nur",    "beim",    "kein",    "keine", "brauche", "bin",   "hat"},
        // Spanish
        {"el",    "la",       "los",   "las",    "esta",   "estan", "y",     "que",  "como",
         "mi",    "mis",      "un",    "una",    "del",    "con",   "por",   "para", "puedo",
         "debo",  "si",       "ya",    "se",     "lo",     "le",    "pero",  "muy",  "hay",
         "tengo", "esto",     "eso",   "cuando", "ahora",  "es",    "al",    "cual", "donde",
         "hago",  "necesito", "tiene", "mucho",  "porque", "pasa",  "estoy", "de"},
        // French
        {"le",   "la",     "les",  "est",  "et",   "je",      "il",       "elle", "mon",  "ma",
         "mes",  "une",    "des",  "du",   "que",  "comment", "pourquoi", "avec", "pour", "dans",
         "sur",  "pas",    "ne",   "deja", "c",    "j",       "l",        "qu",   "ce",   "cette",
         "puis", "peux",   "dois", "faut", "quoi", "suis",    "ai",       "au",   "aux",  "tres",
         "quel", "quelle", "on",   "fait", "d",    "n",       "de",       "si"},
        // Italian
        {"il",    "lo",    "gli",  "e",      "ho",     "mi",    "mio",   "mia",    "di",
         "della", "dello", "che",  "come",   "perche", "con",   "per",   "non",    "gia",
         "posso", "devo",  "cosa", "questo", "questa", "sono",  "ma",    "ora",    "adesso",
         "si",    "un",    "una",  "del",    "nel",    "nella", "quale", "quando", "molto",
         "cosi",  "ha",    "sta",  "la",     "le",     "se",    "l",     "d",      "dell",
         "dall",  "nell",  "all",  "sull",   "dov"},
        // Portuguese
        {"o",     "os",   "as",      "eu",   "meu",  "minha", "um",     "uma",   "do",
         "da",    "dos",  "das",     "que",  "como", "com",   "para",   "nao",   "ja",
         "posso", "devo", "isso",    "isto", "esta", "tem",   "ele",    "ela",   "mas",
         "agora", "voce", "no",      "na",   "em",   "qual",  "quando", "muito", "porque",
         "estou", "faco", "preciso", "e",    "de",   "se",    "a"},
        // Dutch
        {"de",    "het",    "een",  "is",   "en",     "ik",  "mijn", "wat", "hoe",   "kan", "moet",
         "met",   "van",    "niet", "dat",  "dit",    "op",  "te",   "als", "al",    "nu",  "er",
         "wordt", "zijn",   "bij",  "maar", "waarom", "wel", "ook",  "je",  "welke", "heb", "ben",
         "nog",   "moeten", "zo",   "geen", "naar",   "hij", "ze",   "mag", "deze"},
        // Polish
        {"jest", "to",    "co",       "jak",    "moja",   "moj",    "mam",  "sie",   "nie",
         "w",    "z",     "na",       "czy",    "mozna",  "moge",   "juz",  "ale",   "ten",
         "ta",   "jesli", "dlaczego", "teraz",  "bardzo", "po",     "od",   "przez", "mi",
         "jego", "gdy",   "ktory",    "ktora",  "jaki",   "jaka",   "mnie", "tak",   "tylko",
         "bo",   "oraz",  "trzeba",   "zrobic", "mi",     "jestem", "sa",   "i"},
    }};
    return words;
}

// Letters that only some of the languages write; weights per language.
void scoreLetter(char32_t c, LanguageScores& scores)
{
    // A letter shared by several languages gives each a small weight, and a more telling one gives
    // a single language more. An "é" alone thus leaves French, Spanish and Portuguese level, while
    // one "ł" puts Polish 3 ahead.
    const auto add = [&](Language language, int weight) { scores[indexOf(language)] += weight; };
    switch (c) {
    // The cases list lower-case letters only; the caller folds the case first.
    case U'ß': add(Language::German, 3); break;
    case U'ä':
    case U'ö':
    case U'ü': add(Language::German, 2); break;
    case U'ñ':
    case U'¿':
    case U'¡': add(Language::Spanish, 3); break;
    case U'ã':
    case U'õ': add(Language::Portuguese, 3); break;
    case U'ç':
    case U'ê':
    case U'â':
    case U'ô':
        add(Language::French, 1);
        add(Language::Portuguese, 1);
        break;
    case U'è':
    case U'à':
    case U'ù':
        add(Language::French, 1);
        add(Language::Italian, 1);
        break;
    case U'ì':
    case U'ò': add(Language::Italian, 2); break;
    case U'î':
    case U'ï':
    case U'û':
    case U'ë':
    case U'œ': add(Language::French, 2); break;
    case U'é':
        add(Language::French, 1);
        add(Language::Spanish, 1);
        add(Language::Portuguese, 1);
        break;
    case U'á':
    case U'í':
    case U'ú':
        add(Language::Spanish, 1);
        add(Language::Portuguese, 1);
        break;
    case U'ó':
        add(Language::Spanish, 1);
        add(Language::Portuguese, 1);
        add(Language::Polish, 1);
        break;
    case U'ł':
    case U'ą':
    case U'ę':
    case U'ś':
    case U'ź':
    case U'ż':
    case U'ć':
    case U'ń': add(Language::Polish, 3); break;
    // Plain letters, digits and punctuation give no points.
    default: break;
    }
}

} // namespace

std::string_view languageCode(Language language)
{
    static constexpr std::array<std::string_view, kLanguageCount> codes{"en", "de", "es", "fr",
                                                                        "it", "pt", "nl", "pl"};
    return codes[indexOf(language)];
}

// Runs over the text twice, once by letter and once by word, and adds both to the same scores.
// "wie ist das" gives German 3 and Portuguese 1, because "das" is in both lists.
LanguageScores languageScores(std::string_view text)
{
    LanguageScores scores{};
    // The step is the decoded length in bytes, not 1, so a letter of several bytes is scored once.
    // The loop relies on decodeUtf8 giving a length above zero.
    for (size_t i = 0; i < text.size();) {
        const auto ch = decodeUtf8(text, i);
        scoreLetter(foldCase(ch.code), scores);
        i += ch.length;
    }
    const auto& words = functionWords();
    for (const auto& word : plainWords(text)) {
        for (size_t l = 0; l < kLanguageCount; ++l) {
            // Each occurrence counts, for each language that lists the word. The spelling test
            // below adds to this, so "mijn" gives Dutch 2 points.
            if (words[l].count(word) != 0)
                ++scores[l];
        }
        // "ij" inside a word is Dutch spelling ("mijn", "batterij", "zijkant").
        if (word.size() > 2 && word.find("ij") != std::string::npos)
            ++scores[indexOf(Language::Dutch)];
    }
    return scores;
}

// Returns the one language with the highest score, or nothing when no score is above zero or the
// top is shared. The preferred language only breaks ties: with Spanish and Portuguese both at 2,
// Portuguese wins if preferred, but a preferred German at 1 changes nothing.
std::optional<Language> bestLanguage(const LanguageScores& scores, std::optional<Language> prefer)
{
    const int best = *std::max_element(scores.begin(), scores.end());
    // Has to come before the preference test, or a preferred language with 0 points would match a
    // best of 0 and count as found.
    if (best <= 0)
        return std::nullopt;
    if (prefer && scores[indexOf(*prefer)] == best)
        return prefer;
    if (std::count(scores.begin(), scores.end(), best) > 1)
        return std::nullopt;
    return kLanguages[static_cast<size_t>(std::max_element(scores.begin(), scores.end()) -
                                          scores.begin())];
}

// Decides in steps: a clear winner, or a tie that the earlier language is part of; then the
// earlier language or English when nothing scored; then English or the first in order for an open
// tie.
Language questionLanguage(std::string_view question, const std::vector<ChatTurn>& history,
                          const LanguageScores& vocabulary)
{
    // The language the user wrote in before decides a tie and a question with no clue
    // ("ok?", "112?").
    std::optional<Language> earlier;
    // Goes from the newest turn back and stops at the first user turn with a clear language, so a
    // later switch of language outweighs older turns. Turns without a clear result are passed
    // over.
    for (auto turn = history.rbegin(); turn != history.rend() && !earlier; ++turn) {
        // The history may already hold the question itself, which must not serve as evidence for
        // its own tie.
        if (turn->role == "user" && turn->content != question)
            earlier = bestLanguage(languageScores(turn->content));
    }
    LanguageScores scores = languageScores(question);
    // The vocabulary's points count for the question only; earlier turns are judged by their own
    // text.
    for (size_t l = 0; l < kLanguageCount; ++l)
        scores[l] += vocabulary[l];
    if (const auto language = bestLanguage(scores, earlier))
        return *language;
    // Reached only when nothing scored or when the top is shared and the earlier language is not
    // part of it.
    const int best = *std::max_element(scores.begin(), scores.end());
    if (best <= 0)
        return earlier.value_or(Language::English);
    // A tie that the earlier turns do not settle: English when it is among the best.
    if (scores[indexOf(Language::English)] == best)
        return Language::English;
    // max_element returns the first of equal scores, so the order of the enum decides: a tie of
    // German and Dutch gives German.
    return kLanguages[static_cast<size_t>(std::max_element(scores.begin(), scores.end()) -
                                          scores.begin())];
}

} // namespace torv::backend
