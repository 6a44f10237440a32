/*
 * Builds a word index over guide titles and keywords once, in the constructor, and answers ranked
 * searches from it without changing it. Stored text and queries both pass through deviceWords, so
 * words from either side can be compared byte for byte. A search turns the query into tokens, maps
 * each token to vocabulary ids with a similarity, gathers candidate guides from the posting lists
 * of those ids, and scores each candidate in one pass over its words. The vocabulary id is the
 * shared key of the id-indexed arrays, so the constructor interns all words before it sizes or
 * fills those arrays.
 */
#include "domain/search_index.h"

#include "domain/search_words.h"
#include "util/case_fold.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace torv::backend {

namespace {

// Also the size of the per-token array in search, so queryTokens must never return more than this.
constexpr size_t kMaxQueryTokens = 12;
// Counts vocabulary words visited in the prefix scan, including those skipped for containing a
// digit.
constexpr size_t kMaxPrefixMatches = 48;
// In bytes. Longer words are not split, and query words of more than twice this length are
// dropped.
constexpr size_t kMaxSplitLength = 32;
constexpr size_t kMaxSplitPieces = 3;
constexpr float kKeywordFactor = 0.7f;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Knows lower case only, so callers must fold A-Z first.
bool isLetter(char c) { return c >= 'a' && c <= 'z'; }

bool hasDigit(std::string_view word) { return std::any_of(word.begin(), word.end(), isDigit); }
bool allDigits(std::string_view word) { return std::all_of(word.begin(), word.end(), isDigit); }

// Packs three bytes into the low 24 bits: 'a', 'b', 'c' gives 0x616263. The casts through unsigned
// char matter for UTF-8 bytes of 0x80 and up, which would sign-extend where char is signed and
// overwrite the other bytes.
std::uint32_t trigramKey(char a, char b, char c)
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8) |
           static_cast<unsigned char>(c);
}

std::vector<std::uint32_t> trigramsOf(std::string_view token)
{
    // The "$" marks let the first and last letters form trigrams of their own: "ipad" gives "$ip",
    // "ipa", "pad" and "ad$".
    std::string padded = "$" + std::string(token) + "$";
    std::vector<std::uint32_t> out;
    for (size_t i = 0; i + 2 < padded.size(); ++i)
        out.push_back(trigramKey(padded[i], padded[i + 1], padded[i + 2]));
    std::sort(out.begin(), out.end());
    // Repeated trigrams must go, or the constructor would list a word twice under one key.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// "9th" -> "9", "2nd" -> "2".
void dropOrdinal(std::string& word)
{
    const size_t digits =
        static_cast<size_t>(std::find_if_not(word.begin(), word.end(), isDigit) - word.begin());
    // The suffix must be exactly the last two characters after a leading run of digits, so "11th"
    // becomes "11" but "9the" stays.
    if (digits == 0 || digits + 2 != word.size())
        return;
    const std::string_view suffix = std::string_view(word).substr(digits);
    if (suffix == "st" || suffix == "nd" || suffix == "rd" || suffix == "th")
        word.resize(digits);
}

// Appends a word, taking a glued word of three or more letters and a number apart ("hero9",
// "13inch"); short letter parts are model names of their own ("s21", "8t", "1000xm4").
void appendWord(std::vector<std::string>& out, std::string word, bool splitGlued)
{
    dropOrdinal(word);
    if (splitGlued) {
        // Finds the first change between digit and non-digit; adjacent_find returns the character
        // before it, hence the + 1 below. For "hero9" the cut is at 4.
        const auto boundary = std::adjacent_find(
            word.begin(), word.end(), [](char a, char b) { return isDigit(a) != isDigit(b); });
        if (boundary != word.end()) {
            const size_t at = static_cast<size_t>(boundary - word.begin()) + 1;
            const std::string_view head = std::string_view(word).substr(0, at);
            const std::string_view tail = std::string_view(word).substr(at);
            // True only if the word is one run of digits and one of non-digits. "1000xm4" fails
            // because "xm4" holds a digit, and "12.9" fails because ".9" does, so both stay whole.
            const bool twoRuns = allDigits(head) ? !hasDigit(tail) : allDigits(tail);
            const std::string_view letters = allDigits(head) ? tail : head;
            if (twoRuns && letters.size() >= 3) {
                out.emplace_back(head);
                out.emplace_back(tail);
                return;
            }
        }
    }
    out.push_back(std::move(word));
}

// Per-thread scratch for one search: which query tokens each vocabulary word matches, so that a
// candidate guide is scored in one pass over its words.
struct MatchTable {
    struct Entry {
        std::uint32_t token;
        float similarity;
        std::int32_t next;
    };
    std::vector<std::int32_t> head; // vocab id -> first entry, -1 for none
    std::vector<Entry> entries;
    // The ids whose head was set, so that clear resets just those instead of the whole vocabulary.
    std::vector<std::uint32_t> touched;

    // The id must be below head.size(), which the caller ensures. The new entry goes to the front
    // of the word's list.
    void add(std::uint32_t vocab, std::uint32_t token, float similarity)
    {
        if (head[vocab] < 0)
            touched.push_back(vocab);
        entries.push_back({token, similarity, head[vocab]});
        head[vocab] = static_cast<std::int32_t>(entries.size() - 1);
    }
    void clear()
    {
        for (auto v : touched)
            head[v] = -1;
        touched.clear();
        entries.clear();
    }
};

} // namespace

std::vector<std::string> deviceWords(std::string_view text, bool splitGlued)
{
    std::vector<std::string> words;
    std::string current;
    // Ends the current word, if there is one. The clear after the move gives the moved-from string
    // a known empty state before it is filled again.
    auto flush = [&] {
        if (!current.empty())
            appendWord(words, std::move(current), splitGlued);
        current.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            // Letters beyond ASCII are word characters, case-folded as ilike folds them.
            const auto ch = decodeUtf8(text, i);
            if (isNonAsciiWordChar(ch.code)) {
                appendUtf8(current, foldCase(ch.code));
            } else if (ch.code == U'\u2019' && !current.empty()) {
                // "iphone’s", as with the ASCII apostrophe
            } else {
                flush();
            }
            // The loop adds one itself, so this skips just the remaining bytes of the character.
            i += ch.length - 1;
            continue;
        }
        const char c =
            (text[i] >= 'A' && text[i] <= 'Z') ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (isLetter(c) || isDigit(c)) {
            // A dot is kept only between two digits. In "12." or "v.2" it ends the word instead.
            current.push_back(c);
        } else if (c == '.' && !current.empty() && isDigit(current.back()) && i + 1 < text.size() &&
                   isDigit(text[i + 1])) {
            current.push_back(c); // "12.9"
        } else if (c == '\'' && !current.empty()) {
            continue; // "iphone's", "won't"
        } else {
            // Must be read before flush empties the word. A "+" that follows no word adds nothing,
            // so "S8++" still gives just "s8" and "plus".
            const bool afterWord = !current.empty();
            flush();
            if (c == '+' && afterWord)
                words.emplace_back("plus"); // "S8+"
        }
    }
    flush();
    return words;
}

// Works row by row with three rows, the oldest needed for swapped neighbours: "ipohne" to "iphone"
// costs 1. Any result above maxDistance means "too far" and is not the exact distance, so callers
// must compare with > and not test for maxDistance + 1.
int boundedEditDistance(std::string_view a, std::string_view b, int maxDistance)
{
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    // Each edit changes the length by at most one, so the length difference is a lower bound.
    if (std::abs(n - m) > maxDistance)
        return maxDistance + 1;
    // The rows hold 65 cells, for prefixes of length 0 to 64. Longer words count as too far, even
    // when they are equal.
    if (n > 64 || m > 64)
        return maxDistance + 1;
    int prev2[65];
    int prev[65];
    int cur[65];
    for (int j = 0; j <= m; ++j)
        prev[j] = j;
    for (int i = 1; i <= n; ++i) {
        cur[0] = i;
        int rowMin = cur[0];
        for (int j = 1; j <= m; ++j) {
            const int cost = a[static_cast<size_t>(i - 1)] == b[static_cast<size_t>(j - 1)] ? 0 : 1;
            int v = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
            // The i > 1 test also keeps prev2 from being read before the first row has been copied
            // into it.
            if (i > 1 && j > 1 && a[static_cast<size_t>(i - 1)] == b[static_cast<size_t>(j - 2)] &&
                a[static_cast<size_t>(i - 2)] == b[static_cast<size_t>(j - 1)]) {
                v = std::min(v, prev2[j - 2] + 1);
            }
            cur[j] = v;
            rowMin = std::min(rowMin, v);
        }
        // Later rows cannot get back under the limit. A swap reaches two rows back, but at the
        // same cost a substitution would already have reached the row between.
        if (rowMin > maxDistance)
            return maxDistance + 1;
        std::copy(prev, prev + m + 1, prev2);
        std::copy(cur, cur + m + 1, prev);
    }
    return prev[m];
}

SearchIndex::SearchIndex(std::vector<SearchDocument> documents)
{
    docs_.reserve(documents.size());
    for (auto& source : documents) {
        Doc doc;
        // A word gets one entry per guide, with the role of its first appearance. The title is
        // read before the keywords, so a word found in both keeps its title role and full weight.
        std::unordered_set<std::uint32_t> seen;
        auto add = [&](const std::string& word, Role role) {
            const auto id = internToken(word);
            if (seen.insert(id).second)
                doc.tokens.push_back({id, role});
        };
        // The work is the run of work (and filler) words that ends the title.
        const auto words = deviceWords(source.title, true);
        // Walks back to the last word that is Other or Variant. If there is none, this reaches 0
        // and the whole title counts as work.
        size_t deviceEnd = words.size();
        while (deviceEnd > 0 && wordKind(words[deviceEnd - 1]) != WordKind::Other &&
               wordKind(words[deviceEnd - 1]) != WordKind::Variant) {
            --deviceEnd;
        }
        for (size_t i = 0; i < words.size(); ++i) {
            const auto kind = wordKind(words[i]);
            if (kind == WordKind::Filler)
                continue;
            // Position is tested first, so a word in the closing run is Work even if it holds a
            // digit. Before that run, a digit outranks the Variant kind.
            add(words[i], i >= deviceEnd              ? Role::Work
                          : hasDigit(words[i])        ? Role::Model
                          : kind == WordKind::Variant ? Role::Variant
                                                      : Role::Family);
        }
        for (const auto& word : deviceWords(source.keywords, true)) {
            if (wordKind(word) != WordKind::Filler)
                add(word, Role::Keyword);
        }
        // Moves the title and keywords away, so it has to come after both have been split into
        // words.
        doc.source = std::move(source);
        docs_.push_back(std::move(doc));
    }
    // Guides are visited in ascending order and hold each word once, which keeps every posting
    // list sorted and free of duplicates.
    postings_.assign(vocab_.size(), {});
    for (std::uint32_t d = 0; d < docs_.size(); ++d) {
        for (const auto& t : docs_[d].tokens)
            postings_[t.vocab].push_back(d);
    }
    const double n = static_cast<double>(std::max<size_t>(docs_.size(), 1));
    idf_.resize(vocab_.size());
    // Rare words weigh more: among 1000 guides, a word in 10 of them gets log(101), about 4.62,
    // and a word in all of them log(2), about 0.69. The 1 inside the logarithm keeps the weight
    // above zero.
    for (size_t v = 0; v < vocab_.size(); ++v) {
        idf_[v] = static_cast<float>(
            std::log(1.0 + n / static_cast<double>(std::max<size_t>(postings_[v].size(), 1))));
    }
    sortedVocab_.resize(vocab_.size());
    for (std::uint32_t v = 0; v < vocab_.size(); ++v)
        sortedVocab_[v] = v;
    std::sort(sortedVocab_.begin(), sortedVocab_.end(),
              [this](std::uint32_t a, std::uint32_t b) { return vocab_[a] < vocab_[b]; });
    // Skips words with digits, which may only match exactly, and words too short for typo
    // matching.
    for (std::uint32_t v = 0; v < vocab_.size(); ++v) {
        if (hasDigit(vocab_[v]) || vocab_[v].size() < 3)
            continue;
        for (auto tri : trigramsOf(vocab_[v]))
            vocabTrigrams_[tri].push_back(v);
    }
}

// Ids are handed out in order of first appearance and equal the word's position in vocab_, so the
// map and the vector must grow together.
std::uint32_t SearchIndex::internToken(const std::string& token)
{
    auto [it, inserted] = vocabIds_.emplace(token, static_cast<std::uint32_t>(vocab_.size()));
    if (inserted)
        vocab_.push_back(token);
    return it->second;
}

std::optional<std::uint32_t> SearchIndex::vocabId(std::string_view token) const
{
    const auto it = vocabIds_.find(std::string(token));
    if (it == vocabIds_.end())
        return std::nullopt;
    return it->second;
}

// Reads a word the library lacks as two or three of its words ("airpodspro", "galaxys21",
// "pixel8"), the fewest pieces first; a piece is a library word of two or more characters, or a
// number.
bool SearchIndex::splitIntoWords(const std::string& token, std::vector<std::string>& out) const
{
    const size_t n = token.size();
    if (n < 4 || n > kMaxSplitLength)
        return false;
    auto isPiece = [&](size_t from, size_t to) {
        const std::string_view piece = std::string_view(token).substr(from, to - from);
        return allDigits(piece) || (piece.size() >= 2 && vocabId(piece).has_value());
    };
    // pieces[i]: fewest pieces that spell token[0, i); from[i]: where the last of them starts.
    constexpr size_t kNone = ~size_t{0};
    std::vector<size_t> pieces(n + 1, kNone);
    std::vector<size_t> from(n + 1, 0);
    pieces[0] = 0;
    for (size_t end = 1; end <= n; ++end) {
        for (size_t start = 0; start < end; ++start) {
            // kNone is tested first because adding 1 to it would wrap to 0. With equal piece
            // counts the earlier start stays, which makes the last piece the longest possible. For
            // "pixel8", pieces[5] is 1 through "pixel" and pieces[6] becomes 2 through "8".
            if (pieces[start] == kNone || pieces[start] + 1 > kMaxSplitPieces ||
                pieces[start] + 1 >= pieces[end] || !isPiece(start, end)) {
                continue;
            }
            pieces[end] = pieces[start] + 1;
            from[end] = start;
        }
    }
    // A single piece is no split. This is how an unknown number such as "2024" ends up here.
    if (pieces[n] == kNone || pieces[n] < 2)
        return false;
    std::vector<std::string> found;
    // Follows the starts from the end of the word, so the pieces come out last first and are
    // inserted in reverse.
    for (size_t end = n; end > 0; end = from[end])
        found.push_back(token.substr(from[end], end - from[end]));
    out.insert(out.end(), found.rbegin(), found.rend());
    return true;
}

std::vector<std::string> SearchIndex::queryTokens(std::string_view query) const
{
    std::vector<std::string> words;
    // Glued words stay whole at first, so the vocabulary decides: a known word is kept, an unknown
    // one is split into known words, and only then by the letter and number rule that titles go
    // through.
    for (auto& word : deviceWords(expandSearchAliases(query), false)) {
        if (word.size() > kMaxSplitLength * 2)
            continue;
        if (vocabId(word))
            words.push_back(std::move(word));
        else if (!splitIntoWords(word, words))
            appendWord(words, std::move(word), true);
    }
    // Split words the library writes as one: "play station", "air pods", "s 21".
    std::vector<std::string> tokens;
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < words.size() && tokens.size() < kMaxQueryTokens; ++i) {
        std::string word = words[i];
        // Joins pairs only, and takes the joined spelling even when both halves are known words.
        // Fillers are dropped after this step, so a filler can still be half of a joined word.
        if (i + 1 < words.size() && vocabId(words[i] + words[i + 1])) {
            word += words[i + 1];
            ++i;
        }
        if (wordKind(word) != WordKind::Filler && seen.insert(word).second)
            tokens.push_back(std::move(word));
    }
    return tokens;
}

std::vector<SearchIndex::VocabMatch> SearchIndex::matchToken(const std::string& token) const
{
    std::vector<VocabMatch> matches;
    // A word of the library is that word: "ipod" is not a typo of "ipad", nor "iphone" of
    // "phone". Numbers are matched exactly too: "13" is not "15", "s21" not "s22".
    const auto exact = vocabIds_.find(token);
    if (exact != vocabIds_.end()) {
        matches.push_back({exact->second, 1.0f});
        return matches;
    }
    // An empty result means "unknown", which ends the search if the token is a device or model
    // word.
    if (hasDigit(token) || token.size() < 3)
        return matches;

    // Prefixes: "ipho" finds "iphone".
    {
        // In text order, the words starting with the token stand together from this position on,
        // so the first word without the prefix ends the scan.
        auto it = std::lower_bound(
            sortedVocab_.begin(), sortedVocab_.end(), token,
            [this](std::uint32_t v, const std::string& t) { return vocab_[v] < t; });
        for (size_t count = 0; it != sortedVocab_.end() && count < kMaxPrefixMatches;
             ++it, ++count) {
            const auto& word = vocab_[*it];
            if (word.compare(0, token.size(), token) != 0)
                break;
            if (word.size() != token.size() && !hasDigit(word))
                matches.push_back({*it, 0.85f});
        }
    }

    // Small typos: candidates share a trigram, then the edit distance decides.
    if (token.size() >= 4) {
        // Words of 4 to 7 bytes may differ by one edit, longer ones by two. "ipda" finds "ipad":
        // they share "$ip", and the swap costs one edit, so the similarity is 0.8.
        const int maxDistance = token.size() >= 8 ? 2 : 1;
        std::unordered_set<std::uint32_t> checked;
        for (auto tri : trigramsOf(token)) {
            const auto it = vocabTrigrams_.find(tri);
            if (it == vocabTrigrams_.end())
                continue;
            for (auto v : it->second) {
                if (!checked.insert(v).second)
                    continue;
                const int d = boundedEditDistance(token, vocab_[v], maxDistance);
                if (d == 0 || d > maxDistance)
                    continue;
                const float sim = d == 1 ? 0.8f : 0.6f;
                // A word already found by prefix keeps its higher value: "iphon" gives "iphone"
                // 0.85, not the 0.8 of one edit.
                auto existing = std::find_if(matches.begin(), matches.end(),
                                             [v](const VocabMatch& m) { return m.vocab == v; });
                if (existing == matches.end()) {
                    matches.push_back({v, sim});
                } else {
                    existing->similarity = std::max(existing->similarity, sim);
                }
            }
        }
    }
    return matches;
}

struct SearchIndex::QueryToken {
    // Device words must all be in a guide; work words only order the guides that have them.
    enum class Kind { Device, Model, Work } kind = Kind::Device;
    std::vector<VocabMatch> matches;
    float weight = 0;
    // Sum of the posting list lengths of all matches. A guide holding two of the words counts
    // twice, so this is an upper limit on the guides found.
    size_t postingTotal = 0;
    bool hard() const { return kind != Kind::Work; }
};

std::vector<SearchHit> SearchIndex::search(std::string_view query, size_t maxResults) const
{
    std::vector<SearchHit> hits;
    if (maxResults == 0 || docs_.empty())
        return hits;
    const auto words = queryTokens(query);
    if (words.empty())
        return hits;

    // A number alone names no device: "5" is an iPhone, a Pixel and a PlayStation.
    if (std::all_of(words.begin(), words.end(), [](const std::string& w) { return allDigits(w); }))
        return hits;

    std::vector<QueryToken> qts(words.size());
    // namesNumber needs a digit, while namesModel is also set by a variant word. "iphone pro"
    // therefore ranks as a named model but does not exclude guides with further variants.
    bool namesNumber = false;
    bool namesModel = false;
    bool hasHard = false;
    for (size_t i = 0; i < words.size(); ++i) {
        auto& qt = qts[i];
        const auto kind = wordKind(words[i]);
        qt.kind = hasDigit(words[i]) || kind == WordKind::Variant ? QueryToken::Kind::Model
                  : kind == WordKind::Repair                      ? QueryToken::Kind::Work
                                                                  : QueryToken::Kind::Device;
        namesNumber = namesNumber || hasDigit(words[i]);
        namesModel = namesModel || qt.kind == QueryToken::Kind::Model;
        hasHard = hasHard || qt.hard();
        qt.matches = matchToken(words[i]);
        // A device word the library does not know names a device it does not have.
        if (qt.hard() && qt.matches.empty())
            return hits;
        float bestIdf = 0;
        for (const auto& m : qt.matches) {
            qt.postingTotal += postings_[m.vocab].size();
            bestIdf = std::max(bestIdf, idf_[m.vocab] * m.similarity);
        }
        // The floor keeps every matched token above zero, so hardWeight can be divided by whenever
        // there is a device or model word. An unmatched work word weighs 0 and does not lower the
        // score.
        qt.weight = qt.matches.empty() ? 0.0f : std::max(bestIdf, 0.05f);
    }

    // Candidates: the guides of the rarest device word (each guide must have every one), or for
    // a query of work words alone, those of its rarer work words.
    std::vector<size_t> order(qts.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (qts[a].hard() != qts[b].hard())
            return qts[a].hard();
        return qts[a].postingTotal < qts[b].postingTotal;
    });
    // With 4000 guides the limit is 500; below 512 guides it stays at 64.
    const size_t selectiveLimit = std::max<size_t>(64, docs_.size() / 8);
    std::vector<std::uint32_t> candidates;
    for (const size_t i : order) {
        const auto& qt = qts[i];
        if (qt.matches.empty())
            continue;
        // A common work word ("replacement") only orders what the rarer ones found.
        if (!candidates.empty() && qt.postingTotal > selectiveLimit)
            break;
        for (const auto& m : qt.matches) {
            const auto& list = postings_[m.vocab];
            candidates.insert(candidates.end(), list.begin(), list.end());
        }
        if (hasHard)
            break;
    }
    // A guide can be listed under several matched words; without this it would be scored and
    // returned more than once.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    // Shared by all indexes searched on this thread, so it only grows, and each search has to
    // leave every head at -1 for the next.
    thread_local MatchTable table;
    if (table.head.size() < vocab_.size())
        table.head.resize(vocab_.size(), -1);
    // Declared before the table is filled, so the entries are cleared on every way out, including
    // an exception.
    struct Reset {
        MatchTable& t;
        ~Reset() { t.clear(); }
    } reset{table};
    float hardWeight = 0;
    float workWeight = 0;
    for (std::uint32_t q = 0; q < qts.size(); ++q) {
        for (const auto& m : qts[q].matches)
            table.add(m.vocab, q, m.similarity);
        (qts[q].hard() ? hardWeight : workWeight) += qts[q].weight;
    }

    struct Scored {
        std::uint32_t doc;
        double score;
    };
    std::vector<Scored> scored;
    scored.reserve(candidates.size());
    float best[kMaxQueryTokens];
    for (const auto d : candidates) {
        std::fill(best, best + qts.size(), 0.0f);
        // Words of the title's device part that no query token matched. Work words and keywords do
        // not count.
        int extras = 0;
        bool otherVariant = false;
        for (const auto& t : docs_[d].tokens) {
            bool matched = false;
            for (auto e = table.head[t.vocab]; e >= 0; e = table.entries[e].next) {
                const auto& entry = table.entries[static_cast<size_t>(e)];
                const float s =
                    entry.similarity * (t.role == Role::Keyword ? kKeywordFactor : 1.0f);
                // Takes the best match per token instead of a sum, so repeated hits do not raise
                // the score. A prefix match on a keyword gives 0.85 * 0.7 = 0.595.
                best[entry.token] = std::max(best[entry.token], s);
                matched = true;
            }
            if (!matched && t.role != Role::Work && t.role != Role::Keyword) {
                ++extras;
                otherVariant = otherVariant || t.role == Role::Variant;
            }
        }
        // A query naming a model number wants that device, not a variant it did not name.
        if (namesNumber && otherVariant)
            continue;
        float hardCovered = 0;
        float workCovered = 0;
        bool complete = true;
        for (size_t q = 0; q < qts.size(); ++q) {
            if (qts[q].hard()) {
                // Any role satisfies a device word, so a guide can qualify through its keywords
                // alone.
                complete = complete && best[q] > 0;
                hardCovered += qts[q].weight * best[q];
            } else {
                workCovered += qts[q].weight * best[q];
            }
        }
        const double work = workWeight > 0 ? workCovered / workWeight : 0;
        if (!complete || (!hasHard && work <= 0))
            continue;
        const double quality = hasHard ? hardCovered / hardWeight : work;
        // Ranked by how well the device words match, then: for a named model, the guides of
        // exactly that model (fewest words of the title's device the query did not name) before
        // the work words; for a family, the work words first.
        const long fit = 9 - std::min(extras, 9);
        const long workRank = std::lround(work * 9);
        // The quality percentage fills the upper digits and two single digits the lower ones, so
        // neither can outweigh a full point of quality. The maximum is 100 * 100 + 99 = 10099,
        // which scales to 1. For a family query with full quality and work and two unnamed title
        // words, the rank is 10000 + 90 + 7 = 10097, or 0.999802.
        const long rank = std::lround(quality * 100) * 100 +
                          (namesModel ? fit * 10 + workRank : workRank * 10 + fit);
        scored.push_back({d, static_cast<double>(rank) / 10099.0});
    }
    const size_t keep = std::min(maxResults, scored.size());
    // Orders only the part that is returned. Equal ranks give identical doubles, so comparing
    // scores exactly is reliable; shorter titles and then lower ids settle ties, which keeps the
    // order repeatable.
    std::partial_sort(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(keep),
                      scored.end(), [this](const Scored& a, const Scored& b) {
                          if (a.score != b.score)
                              return a.score > b.score;
                          const auto& ta = docs_[a.doc].source.title;
                          const auto& tb = docs_[b.doc].source.title;
                          if (ta.size() != tb.size())
                              return ta.size() < tb.size();
                          return docs_[a.doc].source.id < docs_[b.doc].source.id;
                      });
    hits.reserve(keep);
    for (size_t i = 0; i < keep; ++i) {
        const auto& src = docs_[scored[i].doc].source;
        // Neighbouring ranks are about 0.0001 apart, so six decimals still tell them apart.
        hits.push_back({src.id, src.title, src.difficulty,
                        std::round(scored[i].score * 1000000.0) / 1000000.0});
    }
    return hits;
}

} // namespace torv::backend
