// The sample library: every guide complete, and every search term of the home screen finds one.
#include "domain/search_index.h"
#include "seed/sample_library.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace torv::backend {
namespace {

// Checks the structure of each guide's contentJson, naming the title on failure. parse() throws on
// malformed JSON, which also fails the test.
TEST(SampleLibrary, EveryGuideIsComplete)
{
    const auto library = sampleLibrary();
    EXPECT_FALSE(library.empty());
    for (const auto& r : library) {
        const auto content = nlohmann::json::parse(r.contentJson);
        EXPECT_FALSE(content["goal"].get<std::string>().empty()) << r.title;
        // Five to twelve steps are allowed, both ends included; a new guide outside that range
        // fails here.
        EXPECT_GE(content["steps"].size(), 5u) << r.title;
        EXPECT_LE(content["steps"].size(), 12u) << r.title;
        for (const auto& step : content["steps"]) {
            EXPECT_FALSE(step["text_clean"].get<std::string>().empty()) << r.title;
            // Exactly one media entry per step: a step without a picture fails, and so does one
            // with two.
            EXPECT_EQ(step["media"].size(), 1u) << r.title;
        }
        EXPECT_FALSE(content["warnings"].empty()) << r.title;
        EXPECT_FALSE(content["checkpoint"].get<std::string>().empty()) << r.title;
        EXPECT_FALSE(content["next_steps"].empty()) << r.title;
        EXPECT_FALSE(content["tools_needed"].empty()) << r.title;
    }
}

// Builds the search index from the library itself, so removing a guide or trimming its keywords
// can fail this test even when the search code is untouched.
TEST(SampleLibrary, EveryHomeScreenTermFindsAGuide)
{
    std::vector<SearchDocument> docs;
    for (const auto& r : sampleLibrary())
        docs.push_back({r.id, r.title, r.difficulty, r.keywords});
    // Has to come before the index is built, because docs is moved into it and its size cannot be
    // relied on afterwards.
    EXPECT_GE(docs.size(), 50u);
    const SearchIndex index(std::move(docs));
    // The list mixes lower-case words with full model names, and both "nintendo switch" and
    // "Nintendo Switch" are included, so either spelling must find a guide. Any hit will do at
    // this stage, even one for another model.
    const char* terms[] = {"iphone",
                           "galaxy",
                           "pixel",
                           "sony",
                           "motorola",
                           "lg",
                           "oneplus",
                           "huawei",
                           "nokia",
                           "htc",
                           "macbook",
                           "laptop",
                           "ipad",
                           "surface",
                           "playstation",
                           "xbox",
                           "nintendo switch",
                           "steam deck",
                           "game boy",
                           "controller",
                           "oculus",
                           "canon",
                           "gopro",
                           "dji",
                           "airpods",
                           "headphones",
                           "speaker",
                           "apple watch",
                           "fitbit",
                           "ipod",
                           "kindle",
                           "nest",
                           "fire tv",
                           "router",
                           "roborock",
                           "tv",
                           "logitech",
                           "epson",
                           "nvidia",
                           "hard drive",
                           "anker",
                           "calculator",
                           "drill",
                           "breville",
                           "iPhone 17 Pro Max",
                           "Galaxy S25 Ultra",
                           "MacBook Air M3",
                           "Kindle Paperwhite",
                           "Nintendo Switch",
                           "Steam Deck"};
    for (const char* term : terms)
        EXPECT_FALSE(index.search(term, 8).empty()) << term;
    // For these four names a hit is not enough: the first result must carry the full name in its
    // title. A search for "iPhone 17 Pro Max" that ranks another iPhone first passes the loop
    // above but fails here.
    for (const char* chip :
         {"iPhone 17 Pro Max", "Galaxy S25 Ultra", "MacBook Air M3", "Kindle Paperwhite"}) {
        const auto hits = index.search(chip, 8);
        // Guards the access to hits[0], which is undefined for an empty result.
        ASSERT_FALSE(hits.empty()) << chip;
        // find() is case-sensitive, so the title must contain the name spelled exactly as in the
        // list.
        EXPECT_NE(hits[0].title.find(chip), std::string::npos) << chip << " -> " << hits[0].title;
    }
}

} // namespace
} // namespace torv::backend
