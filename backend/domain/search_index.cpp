#include "domain/search_index.h"

#include "util/text.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace torv::backend {

namespace {

constexpr size_t kMaxQueryTokens = 12;
constexpr size_t kMaxPrefixMatches = 48;
constexpr float kKeywordFactor = 0.7f;
constexpr double kMinCoverage = 0.4;

bool isNumeric(std::string_view token)
{
    return !token.empty() && token[0] >= '0' && token[0] <= '9';
}

std::uint32_t trigramKey(char a, char b, char c)
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8) |
           static_cast<unsigned char>(c);
}

std::vector<std::uint32_t> trigramsOf(std::string_view token)
{
    std::string padded = "$" + std::string(token) + "$";
    std::vector<std::uint32_t> out;
    for (size_t i = 0; i + 2 < padded.size(); ++i)
        out.push_back(trigramKey(padded[i], padded[i + 1], padded[i + 2]));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

struct Alias {
    std::string_view from;
    std::string_view to;
};

constexpr Alias kAliases[] = {
    {"ps5", "playstation 5"},    {"ps4", "playstation 4"},      {"ps3", "playstation 3"},
    {"ps2", "playstation 2"},    {"ps1", "playstation"},        {"psx", "playstation"},
    {"xsx", "xbox series x"},    {"xss", "xbox series s"},      {"mbp", "macbook pro"},
    {"mba", "macbook air"},      {"gameboy", "game boy"},       {"steamdeck", "steam deck"},
    {"airpod", "airpods"},       {"macbookpro", "macbook pro"}, {"macbookair", "macbook air"},
    {"joycon", "joy con"},       {"dualshock", "dualshock"},    {"firestick", "fire tv stick"},
    {"firetv", "fire tv"},       {"metaquest", "meta quest"},   {"applewatch", "apple watch"},
    {"harddrive", "hard drive"}, {"hdd", "hard drive"},         {"gpu", "graphics card"},
};

} // namespace

std::string expandSearchAliases(std::string_view query)
{
    std::string lowered = toLowerAscii(query);
    std::string out;
    std::string word;
    auto flush = [&] {
        if (word.empty())
            return;
        std::string_view replacement = word;
        for (const auto& alias : kAliases) {
            if (alias.from == word)
                replacement = alias.to;
        }
        out += " ";
        out += replacement;
        word.clear();
    };
    for (char c : lowered) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            word.push_back(c);
        } else {
            flush();
        }
    }
    flush();
    return out;
}

int boundedEditDistance(std::string_view a, std::string_view b, int maxDistance)
{
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    if (std::abs(n - m) > maxDistance)
        return maxDistance + 1;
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
            if (i > 1 && j > 1 && a[static_cast<size_t>(i - 1)] == b[static_cast<size_t>(j - 2)] &&
                a[static_cast<size_t>(i - 2)] == b[static_cast<size_t>(j - 1)]) {
                v = std::min(v, prev2[j - 2] + 1);
            }
            cur[j] = v;
            rowMin = std::min(rowMin, v);
        }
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
        std::unordered_set<std::uint32_t> seen;
        for (const auto& t : searchTokens(source.title)) {
            const auto id = internToken(t);
            if (seen.insert(id).second)
                doc.tokens.push_back({id, false});
        }
        doc.titleTokenCount = static_cast<std::uint32_t>(doc.tokens.size());
        for (const auto& t : searchTokens(source.keywords)) {
            const auto id = internToken(t);
            if (seen.insert(id).second)
                doc.tokens.push_back({id, true});
        }
        doc.source = std::move(source);
        docs_.push_back(std::move(doc));
    }
    postings_.assign(vocab_.size(), {});
    for (std::uint32_t d = 0; d < docs_.size(); ++d) {
        for (const auto& t : docs_[d].tokens)
            postings_[t.vocab].push_back(d);
    }
    const double n = static_cast<double>(std::max<size_t>(docs_.size(), 1));
    idf_.resize(vocab_.size());
    for (size_t v = 0; v < vocab_.size(); ++v) {
        idf_[v] = static_cast<float>(
            std::log(1.0 + n / static_cast<double>(std::max<size_t>(postings_[v].size(), 1))));
    }
    sortedVocab_.resize(vocab_.size());
    for (std::uint32_t v = 0; v < vocab_.size(); ++v)
        sortedVocab_[v] = v;
    std::sort(sortedVocab_.begin(), sortedVocab_.end(),
              [this](std::uint32_t a, std::uint32_t b) { return vocab_[a] < vocab_[b]; });
    for (std::uint32_t v = 0; v < vocab_.size(); ++v) {
        if (isNumeric(vocab_[v]) || vocab_[v].size() < 3)
            continue;
        for (auto tri : trigramsOf(vocab_[v]))
            vocabTrigrams_[tri].push_back(v);
    }
}

std::uint32_t SearchIndex::internToken(const std::string& token)
{
    auto [it, inserted] = vocabIds_.emplace(token, static_cast<std::uint32_t>(vocab_.size()));
    if (inserted)
        vocab_.push_back(token);
    return it->second;
}

std::vector<SearchIndex::VocabMatch> SearchIndex::matchToken(const std::string& token) const
{
    std::vector<VocabMatch> matches;
    const auto exact = vocabIds_.find(token);
    if (exact != vocabIds_.end())
        matches.push_back({exact->second, 1.0f});
    if (isNumeric(token) || token.size() < 3)
        return matches;

    // Prefixes: "ipho" finds "iphone". Only when the word is not a word of the library itself.
    if (exact == vocabIds_.end()) {
        auto it = std::lower_bound(
            sortedVocab_.begin(), sortedVocab_.end(), token,
            [this](std::uint32_t v, const std::string& t) { return vocab_[v] < t; });
        for (size_t count = 0; it != sortedVocab_.end() && count < kMaxPrefixMatches;
             ++it, ++count) {
            const auto& word = vocab_[*it];
            if (word.compare(0, token.size(), token) != 0)
                break;
            if (word.size() != token.size())
                matches.push_back({*it, 0.85f});
        }
    }

    // Small typos: candidates share a trigram, then the edit distance decides.
    if (token.size() >= 4) {
        const int maxDistance = token.size() >= 8 ? 2 : 1;
        std::unordered_set<std::uint32_t> checked;
        for (auto tri : trigramsOf(token)) {
            const auto it = vocabTrigrams_.find(tri);
            if (it == vocabTrigrams_.end())
                continue;
            for (auto v : it->second) {
                if (!checked.insert(v).second)
                    continue;
                if (exact != vocabIds_.end() && v == exact->second)
                    continue;
                const int d = boundedEditDistance(token, vocab_[v], maxDistance);
                if (d == 0 || d > maxDistance)
                    continue;
                const float sim = d == 1 ? 0.8f : 0.6f;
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

std::vector<SearchHit> SearchIndex::search(std::string_view query, size_t maxResults) const
{
    std::vector<SearchHit> hits;
    if (maxResults == 0 || docs_.empty())
        return hits;
    auto tokens = searchTokens(expandSearchAliases(query));
    {
        std::unordered_set<std::string> unique;
        std::vector<std::string> deduped;
        for (auto& t : tokens) {
            if (unique.insert(t).second)
                deduped.push_back(std::move(t));
        }
        tokens = std::move(deduped);
    }
    if (tokens.size() > kMaxQueryTokens)
        tokens.resize(kMaxQueryTokens);
    if (tokens.empty())
        return hits;

    struct QueryToken {
        std::vector<VocabMatch> matches;
        float weight = 0;
        size_t postingTotal = 0;
    };
    std::vector<QueryToken> qts(tokens.size());
    const float maxIdf = static_cast<float>(std::log(1.0 + static_cast<double>(docs_.size())));
    for (size_t i = 0; i < tokens.size(); ++i) {
        auto& qt = qts[i];
        qt.matches = matchToken(tokens[i]);
        float bestIdf = 0;
        for (const auto& m : qt.matches) {
            qt.postingTotal += postings_[m.vocab].size();
            bestIdf = std::max(bestIdf, idf_[m.vocab] * m.similarity);
        }
        // A word found nowhere weighs like the rarest word: the query then cannot be fully covered.
        qt.weight = qt.matches.empty() ? maxIdf * 0.5f : std::max(bestIdf, 0.05f);
    }

    // Candidate documents come from the most selective words; frequent words only score them.
    std::vector<size_t> order(qts.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return qts[a].postingTotal < qts[b].postingTotal; });
    const size_t selectiveLimit = std::max<size_t>(64, docs_.size() / 8);
    std::vector<std::uint32_t> candidates;
    for (size_t rank = 0; rank < order.size(); ++rank) {
        const auto& qt = qts[order[rank]];
        if (qt.matches.empty())
            continue;
        if (!candidates.empty() && qt.postingTotal > selectiveLimit)
            break;
        for (const auto& m : qt.matches) {
            const auto& list = postings_[m.vocab];
            candidates.insert(candidates.end(), list.begin(), list.end());
        }
        if (qt.postingTotal > selectiveLimit)
            break; // the first word was already generic: it alone seeds
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    float totalWeight = 0;
    for (const auto& qt : qts)
        totalWeight += qt.weight;

    struct Scored {
        std::uint32_t doc;
        double score;
    };
    std::vector<Scored> scored;
    scored.reserve(candidates.size());
    for (auto d : candidates) {
        const auto& doc = docs_[d];
        float covered = 0;
        std::uint32_t titleMatched = 0;
        for (const auto& qt : qts) {
            float best = 0;
            for (const auto& t : doc.tokens) {
                for (const auto& m : qt.matches) {
                    if (m.vocab == t.vocab) {
                        const float s = m.similarity * (t.keyword ? kKeywordFactor : 1.0f);
                        best = std::max(best, s);
                    }
                }
            }
            covered += qt.weight * best;
        }
        for (std::uint32_t i = 0; i < doc.titleTokenCount; ++i) {
            for (const auto& qt : qts) {
                const bool hit =
                    std::any_of(qt.matches.begin(), qt.matches.end(), [&](const VocabMatch& m) {
                        return m.vocab == doc.tokens[i].vocab;
                    });
                if (hit) {
                    ++titleMatched;
                    break;
                }
            }
        }
        const double coverage = totalWeight > 0 ? covered / totalWeight : 0;
        if (coverage < kMinCoverage)
            continue;
        const double titleShare =
            doc.titleTokenCount > 0 ? double(titleMatched) / doc.titleTokenCount : 0;
        scored.push_back({d, coverage * (0.8 + 0.2 * titleShare)});
    }
    const size_t keep = std::min(maxResults, scored.size());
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
        hits.push_back(
            {src.id, src.title, src.difficulty, std::round(scored[i].score * 10000.0) / 10000.0});
    }
    return hits;
}

} // namespace torv::backend
