/*
 * Finds the terms of a word table in a text and works out which of them to believe. The
 * constructor splits each term into pieces and sorts entries by word count, an order match()
 * depends on to let phrases hide shorter terms. match() reports hits per language, and
 * readConcepts() uses the exact ones as votes for the text's language, then drops hits that do not
 * belong to it. The matcher is not changed after construction; all working state is local to a
 * call.
 */
#include "service/term_matcher.h"

#include "service/question_words.h"

#include <algorithm>
#include <stdexcept>

namespace torv::backend {

namespace {

// Edits tolerated in a misspelt word of this many letters.
int editsFor(size_t length) { return length >= 9 ? 2 : 1; }

} // namespace

// Merges the concepts of the languages whose bit is set; an empty set of languages gives no
// concepts.
ConceptSet TermHits::in(LanguageSet languages) const
{
    ConceptSet out;
    for (size_t l = 0; l < kLanguageCount; ++l) {
        if ((languages & (1u << l)) != 0)
            out |= byLanguage[l];
    }
    return out;
}

TermMatcher::TermMatcher(const std::vector<TermRow>& rows)
{
    for (const auto& row : rows) {
        // The meaning becomes a bit position in a ConceptSet, so one outside 0 to 63 is refused
        // here rather than when a text is matched.
        if (row.meaning < 0 || static_cast<size_t>(row.meaning) >= kMaxConcepts)
            throw std::invalid_argument("term table: meaning out of range");
        for (const auto term : row.terms) {
            Entry entry;
            entry.meaning = row.meaning;
            entry.language = row.language;
            entry.source = std::string(term);
            size_t at = 0;
            while (at < term.size()) {
                size_t end = term.find(' ', at);
                if (end == std::string_view::npos)
                    end = term.size();
                std::string_view word = term.substr(at, end - at);
                at = end + 1;
                if (word.empty())
                    continue;
                Piece piece;
                // The marks are stripped before the word is stored: "~capacit*" becomes the text
                // "capacit" with both flags set, and its 7 letters pass the minimum of 6 for a
                // fuzzy stem.
                if (word.front() == '~') {
                    piece.fuzzy = true;
                    word.remove_prefix(1);
                }
                if (!word.empty() && word.back() == '*') {
                    piece.stem = true;
                    word.remove_suffix(1);
                }
                piece.text = std::string(word);
                // Misspellings of short words are other words ("fire" / "fine", "bulg" /
                // "bulk"): only long words and stems may be fuzzy.
                if (piece.fuzzy && piece.text.size() < (piece.stem ? 6u : 5u))
                    throw std::invalid_argument("term table: \"" + entry.source +
                                                "\" is too short to match misspellings");
                // A table entry must be written the way plainWords writes words, or it could
                // never match.
                const auto plain = plainWords(piece.text);
                if (plain.size() != 1 || plain.front() != piece.text)
                    throw std::invalid_argument("term table: \"" + entry.source +
                                                "\" is not written in plain words");
                entry.pieces.push_back(std::move(piece));
            }
            if (entry.pieces.empty())
                throw std::invalid_argument("term table: empty term");
            entries_.push_back(std::move(entry));
        }
    }
    // match() needs equal lengths side by side and longer ones first. A stable sort keeps the
    // table's order within a length, so hits are reported in a predictable order.
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return a.pieces.size() > b.pieces.size();
    });
}

// `exact` is only ever cleared here, never set, so one misspelt word makes a whole phrase inexact;
// the caller sets it to true before the first piece. A word that begins with a stem counts as
// exact.
bool TermMatcher::pieceMatches(const Piece& piece, const std::string& word, bool& exact)
{
    const std::string& t = piece.text;
    if (piece.stem) {
        if (word.compare(0, t.size(), t) == 0) {
            return true;
        }
        if (!piece.fuzzy)
            return false;
        // The stem against the word's beginning of about the same length.
        const int limit = editsFor(t.size());
        // Tries beginnings one letter shorter, equal and one longer, since an edit may drop or add
        // a letter. For "capacit" the limit is 1 and the lengths are 6 to 8; "capasitor" matches
        // at 7, where "capasit" is one edit away.
        for (size_t length = t.size() > 1 ? t.size() - 1 : 1; length <= t.size() + 1; ++length) {
            if (length <= word.size() &&
                editDistance(std::string_view(word).substr(0, length), t, limit) <= limit) {
                exact = false;
                return true;
            }
        }
        return false;
    }
    if (word == t)
        return true;
    if (!piece.fuzzy)
        return false;
    const int limit = editsFor(t.size());
    if (editDistance(word, t, limit) <= limit) {
        exact = false;
        return true;
    }
    return false;
}

TermHits TermMatcher::match(const std::vector<std::string>& words, LanguageSet languages) const
{
    TermHits hits;
    // Words taken by a phrase, per language: a phrase of one language hides its words only
    // from that language's shorter terms. Terms of the same length do not hide words from each
    // other, so one word can mean two things ("solder" is a heat tool and a smell source).
    std::vector<std::array<bool, kLanguageCount>> taken(words.size());
    for (auto& t : taken)
        t.fill(false);
    std::vector<std::pair<size_t, size_t>> takenNow; // (first word, language) of this length
    size_t groupLength = 0;
    // Marks are held back until the length changes, so terms of equal length cannot block each
    // other. With "how hot", both words are marked when the one-word terms begin, and "hot" at the
    // second word is then skipped for that language. The last group needs no settling, as nothing
    // shorter follows.
    const auto settle = [&](size_t length) {
        for (const auto& [start, language] : takenNow) {
            for (size_t k = 0; k < length; ++k)
                taken[start + k][language] = true;
        }
        takenNow.clear();
    };
    for (const auto& entry : entries_) {
        const size_t n = entry.pieces.size();
        if (n != groupLength) {
            settle(groupLength);
            groupLength = n;
        }
        const auto l = static_cast<size_t>(entry.language);
        if ((languages & (1u << l)) == 0)
            continue;
        // Written as start + n so that a text shorter than the phrase gives no rounds; subtracting
        // n from the unsigned size would wrap around.
        for (size_t start = 0; start + n <= words.size(); ++start) {
            bool all = true;
            bool exact = true;
            for (size_t k = 0; k < n && all; ++k)
                all =
                    !taken[start + k][l] && pieceMatches(entry.pieces[k], words[start + k], exact);
            if (!all)
                continue;
            hits.byLanguage[l].set(static_cast<size_t>(entry.meaning));
            // Counted per occurrence, so a term found twice gives its language two votes. A
            // misspelling still reports its concept but gives no vote.
            if (exact)
                ++hits.exactTerms[l];
            hits.matched.push_back(entry.source);
            hits.occurrences.push_back({entry.meaning, entry.language, start, n});
            takenNow.emplace_back(start, l);
        }
    }
    return hits;
}

TermHits TermMatcher::match(std::string_view text, LanguageSet languages) const
{
    return match(plainWords(text), languages);
}

ConceptReading readConcepts(const TermMatcher& matcher, std::string_view text,
                            const ConceptSet& international)
{
    // Matched in all languages, because the hits themselves help decide which language the text is
    // in.
    const auto hits = matcher.match(text);
    ConceptReading reading;
    LanguageScores scores = languageScores(text);
    for (size_t l = 0; l < kLanguageCount; ++l) {
        reading.votes[l] = hits.exactTerms[l];
        scores[l] += reading.votes[l];
    }
    reading.language = bestLanguage(scores);
    // Without a decided language every hit counts. For a German text, German hits count, and
    // English ones only when their concept is in `international`.
    const auto counts = [&](Language language, int meaning) {
        if (!reading.language || language == *reading.language)
            return true;
        return language == Language::English && international.test(static_cast<size_t>(meaning));
    };
    for (const auto& o : hits.occurrences) {
        if (counts(o.language, o.meaning)) {
            reading.concepts.set(static_cast<size_t>(o.meaning));
            reading.occurrences.push_back(o);
        }
    }
    std::sort(reading.occurrences.begin(), reading.occurrences.end(),
              [](const TermOccurrence& a, const TermOccurrence& b) { return a.first < b.first; });
    return reading;
}

// Compares every pair of occurrences. A term on words 1 and 2 and another starting at word 5 give
// 5 - (1 + 2) = 2 words between; adjacent or overlapping terms give 0. Asking for the same meaning
// twice also gives 0 if it occurs, as an occurrence is compared with itself.
size_t ConceptReading::distance(int a, int b) const
{
    // npos is the largest size_t, so the first pair found replaces it, and a caller testing for a
    // small distance gets false when a meaning is missing.
    size_t best = std::string::npos;
    for (const auto& x : occurrences) {
        if (x.meaning != a)
            continue;
        for (const auto& y : occurrences) {
            if (y.meaning != b)
                continue;
            const size_t gap = x.first >= y.first + y.count   ? x.first - (y.first + y.count)
                               : y.first >= x.first + x.count ? y.first - (x.first + x.count)
                                                              : 0;
            best = std::min(best, gap);
        }
    }
    return best;
}

} // namespace torv::backend
