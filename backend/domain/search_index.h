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

// An immutable in-memory index over guide titles that knows which device a guide is for.
//
// A title splits into its device ("Samsung Galaxy S21") and the work ("Charging Port
// Replacement"); the device into family words and model tokens (words with a digit, and variant
// words such as "pro" or "lite" that make another device). A search matches when every word of
// the query that names a device is in the guide: a model number exactly, other words also by
// prefix or with a small typo. A query naming a model number never gets a variant it did not name
// ("iPhone 15" is not "iPhone 15 Pro"); a query naming only a family lists the family. Work words
// never decide a match: they order the guides of one device. Joined and split words ("airpodspro",
// "play station") are read as the library spells them.
class SearchIndex {
public:
    explicit SearchIndex(std::vector<SearchDocument> documents);
    std::vector<SearchHit> search(std::string_view query, size_t maxResults) const;
    size_t size() const { return docs_.size(); }

private:
    enum class Role : std::uint8_t { Family, Model, Variant, Work, Keyword };
    struct DocToken {
        std::uint32_t vocab;
        Role role;
    };
    struct Doc {
        SearchDocument source;
        std::vector<DocToken> tokens;
    };
    struct VocabMatch {
        std::uint32_t vocab;
        float similarity;
    };
    struct QueryToken;

    std::uint32_t internToken(const std::string& token);
    std::optional<std::uint32_t> vocabId(std::string_view token) const;
    std::vector<std::string> queryTokens(std::string_view query) const;
    bool splitIntoWords(const std::string& token, std::vector<std::string>& out) const;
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

// Lower-case words of a device title or a search, as the index reads them: letters and digits
// stay together ("s21", "1000xm4"), a "+" is "plus", a dot between digits stays ("12.9"), an
// ordinal is its number ("9th" -> "9"). With splitGlued, a word of three or more letters glued to
// a number comes apart ("hero9" -> "hero", "9").
std::vector<std::string> deviceWords(std::string_view text, bool splitGlued);

// Optimal string alignment distance, stopping early once it exceeds maxDistance.
int boundedEditDistance(std::string_view a, std::string_view b, int maxDistance);

} // namespace torv::backend
