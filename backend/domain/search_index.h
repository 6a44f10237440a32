#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace torv::backend {

struct SearchDocument {
    std::int64_t id = 0;
    std::string title;
    std::optional<std::string> difficulty;
    std::string keywords; // extra words a guide is found by ("laptop", "controller"), weighted
                          // below the title
};

struct SearchHit {
    std::int64_t id = 0;
    std::string title;
    std::optional<std::string> difficulty;
    double score = 0;
};

// An immutable in-memory index over guide titles. Words are matched exactly, by prefix, or within
// a small edit distance (transpositions count once), in any order; common aliases are expanded.
// Candidates come from the rarest words of the query; frequent words are only checked against
// those candidates, so a generic word ("battery") does not make a query cost more.
class SearchIndex {
public:
    explicit SearchIndex(std::vector<SearchDocument> documents);
    std::vector<SearchHit> search(std::string_view query, size_t maxResults) const;
    size_t size() const { return docs_.size(); }

private:
    struct DocToken {
        std::uint32_t vocab;
        bool keyword;
    };
    struct Doc {
        SearchDocument source;
        std::vector<DocToken> tokens;
        std::uint32_t titleTokenCount = 0;
    };
    struct VocabMatch {
        std::uint32_t vocab;
        float similarity;
    };

    std::uint32_t internToken(const std::string& token);
    std::vector<VocabMatch> matchToken(const std::string& token) const;

    std::vector<Doc> docs_;
    std::vector<std::string> vocab_;
    std::unordered_map<std::string, std::uint32_t> vocabIds_;
    std::vector<std::vector<std::uint32_t>>
        postings_; // vocab id -> doc indexes (ascending, unique)
    std::vector<float> idf_;
    std::vector<std::uint32_t> sortedVocab_; // vocab ids in text order, for prefix look-ups
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>>
        vocabTrigrams_; // trigram -> vocab ids
};

// Expands shorthand device names ("ps5" -> "playstation 5") before tokenising.
std::string expandSearchAliases(std::string_view query);

// Optimal string alignment distance, stopping early once it exceeds maxDistance.
int boundedEditDistance(std::string_view a, std::string_view b, int maxDistance);

} // namespace torv::backend
