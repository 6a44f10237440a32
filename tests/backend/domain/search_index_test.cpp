// The search index over a large synthetic library: the exact model first, typos and word order,
// bounds; and the edit distance it allows typos by.
#include "domain/search_index.h"
#include "seed/sample_library.h"

#include <gtest/gtest.h>

namespace torv::backend {
namespace {

// The index over 2000 documents is built once and shared by the tests of this fixture, which only
// search it.
class SearchRanking : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::vector<SearchDocument> docs;
        for (const auto& r : syntheticLibrary(2000, 1))
            docs.push_back({r.id, r.title, r.difficulty, r.keywords});
        // The documents are moved into the index, so docs must not be used after this line.
        index_ = new SearchIndex(std::move(docs));
    }
    static void TearDownTestSuite() { delete index_; }
    static SearchIndex* index_;
};
SearchIndex* SearchRanking::index_ = nullptr;

TEST_F(SearchRanking, ExactModelComesFirst)
{
    const auto hits = index_->search("gopro hero 9", 8);
    // Ends the test on an empty result, since hits[0] is read next.
    ASSERT_FALSE(hits.empty());
    EXPECT_NE(hits[0].title.find("HERO 9"), std::string::npos) << hits[0].title;
    for (size_t i = 0; i < hits.size(); ++i) {
        if (hits[i].title.find("HERO 4") != std::string::npos) {
            for (size_t j = 0; j < i; ++j)
                EXPECT_EQ(hits[j].title.find("HERO 4"), std::string::npos);
        }
    }
}

TEST_F(SearchRanking, AliasesTyposAndWordOrder)
{
    struct Case {
        const char* query;
        const char* expected;
    };
    // Only the top hit is judged, and only by containing the expected model, because many
    // generated titles can name the same one. Case, word order, a hyphen and a missing or swapped
    // letter must not change which model wins.
    const Case cases[] = {
        {"ps5", "PlayStation 5"},     {"ipohne 13", "iPhone 13"},
        {"IPHONE 13", "iPhone 13"},   {"13 iphone", "iPhone 13"},
        {"galaxy-s21", "Galaxy S21"}, {"macbok air m2", "MacBook Air M2"},
        {"steamdeck", "Steam Deck"},  {"iphone x battery replacement", "iPhone X"}};
    for (const auto& c : cases) {
        const auto hits = index_->search(c.query, 8);
        ASSERT_FALSE(hits.empty()) << c.query;
        EXPECT_NE(hits[0].title.find(c.expected), std::string::npos)
            << c.query << " -> " << hits[0].title;
    }
}

TEST_F(SearchRanking, BoundsAndNoise)
{
    // A large limit is an upper bound, not a promised count.
    EXPECT_LE(index_->search("iphone", 50).size(), 50u);
    EXPECT_TRUE(index_->search("iphone", 0).empty());
    // Queries with no searchable words, like this one and the empty one, give no hits rather than
    // the whole library.
    EXPECT_TRUE(index_->search("???", 8).empty());
    EXPECT_TRUE(index_->search("", 8).empty());
    EXPECT_TRUE(index_->search("zzzzqqqq", 8).empty());
    // Neighbours are compared from the second hit on; equal scores are allowed.
    const auto hits = index_->search("iphone", 8);
    for (size_t i = 1; i < hits.size(); ++i)
        EXPECT_GE(hits[i - 1].score, hits[i].score);
}

TEST(EditDistance, CountsTranspositionsOnce)
{
    // Swapping o and h is one edit here; counted as two substitutions it would be 2.
    EXPECT_EQ(boundedEditDistance("ipohne", "iphone", 2), 1);
    EXPECT_EQ(boundedEditDistance("macbok", "macbook", 2), 1);
    // Past the limit of 2 only "more than 2" is checked, so the function need not work out the
    // true distance.
    EXPECT_GT(boundedEditDistance("kindle", "switch", 2), 2);
}

} // namespace
} // namespace torv::backend
