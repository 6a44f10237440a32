// Which guide of the sample library a search puts first, and when it finds none: a guide for
// another model is never a match, however many words it shares with the query.
#include "domain/search_index.h"
#include "seed/sample_library.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace torv::backend {
namespace {

// One row is one test of its own, so a failing query is reported by name and does not hide the
// others.
struct RankingCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    const char* query;
    const char* first; // the title the search puts first; empty: no result at all
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of RankingCase.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const RankingCase& c, std::ostream* os) { *os << '"' << c.query << '"'; }

// The rows come in opposing pairs that fix how far forgiveness goes. The swapped letters of
// "ipohne 13" are forgiven, but the swapped digits of "iphone 31" find nothing. "macbok air m3"
// finds the M3 guide, while the correctly spelled "macbook air m2" finds none because the library
// lacks that model. A change that loosens matching has to keep the empty rows empty, and one that
// tightens it has to keep the others. Expected titles are exact, so renaming a guide in the sample
// library means changing its rows here.
const RankingCase kRankingCases[] = {
    // Models the library lacks find nothing, whatever they share with the library's titles.
    {"OtherIphoneNumber", "iphone 14", ""},
    {"OtherDjiMini", "dji mini 3", ""},
    {"OtherSurfacePro", "surface pro 9", ""},
    {"OtherWatchSeries", "apple watch series 8", ""},
    {"UnknownBrandWithANumber", "fairphone 5", ""},
    {"UnknownBrandAndAModelWord", "tesla model 3", ""},
    {"NumbersAreNeverTypos", "iphone 31", ""},
    {"VariantNotInTheLibrary", "macbook air m2", ""},
    {"PlainModelIsNotItsProVariant", "iphone 15", ""},
    {"PlainModelIsNotItsUltraVariant", "galaxy s25", ""},
    {"PhoneIsNotTheTabletOfTheSameNumber", "galaxy s7", ""},
    {"SixIsNotSixA", "pixel 6", ""},
    {"EightIsNotEightT", "oneplus 8", ""},
    {"OtherIpadGeneration", "ipad 10", ""},
    {"OtherQuest", "meta quest 3", ""},
    {"OtherGraphicsCard", "rtx 3090", ""},
    {"UnknownBrandBesideALibraryNumber", "xiaomi 13", ""},
    {"ANumberAloneNamesNoDevice", "5", ""},
    {"NothingToSearch", "???", ""},
    // Repair words order the guides of the named model, never another model's.
    {"RepairWordsDoNotOutweighTheModel", "iphone 13 screen replacement",
     "iPhone 13 Battery Replacement"},
    {"RepairWordsOrderAFamily", "nintendo switch joystick",
     "Nintendo Switch Joy-Con Joystick Replacement"},
    // Forgiving where it is safe.
    {"JoinedWords", "airpodspro", "AirPods Pro Charging Case Battery Replacement"},
    {"WordGluedToItsNumber", "pixel8", "Google Pixel 8 Battery Replacement"},
    {"SplitWords", "play station 5", "Sony PlayStation 5 Fan Cleaning"},
    {"SplitModelName", "galaxy s 21", "Samsung Galaxy S21 Charging Port Replacement"},
    {"AbbreviationPs5", "ps5", "Sony PlayStation 5 Fan Cleaning"},
    {"AbbreviationXsx", "xsx", "Xbox Series X Teardown"},
    {"AbbreviationMbp", "mbp", "MacBook Pro 13-inch (2020) Fan Cleaning"},
    {"AbbreviationSteamdeck", "steamdeck", "Steam Deck Thumbstick Replacement"},
    {"TypoInAWord", "ipohne 13", "iPhone 13 Battery Replacement"},
    {"TypoBesideAModelName", "macbok air m3", "MacBook Air M3 Battery Replacement"},
    {"CaseAndPunctuation", "IPHONE-13!!", "iPhone 13 Battery Replacement"},
    {"SentenceAroundTheModel", "my iphone 13 has a cracked screen",
     "iPhone 13 Battery Replacement"},
    {"Possessive", "the iphone's battery", "iPhone 13 Battery Replacement"},
    {"OrdinalGeneration", "ipad 9th gen", "iPad 9th Generation Battery Replacement"},
    {"GenerationAsANumber", "ipad 9", "iPad 9th Generation Battery Replacement"},
    {"GluedModelCode", "sony wh1000xm4", "Sony WH-1000XM4 Headphones Battery Replacement"},
    {"ModelNameFromTheKeywords", "canon 2000d", "Canon EOS Rebel T7 Teardown"},
    // Models and families of the library.
    {"ModelWithItsVariant", "galaxy s25 ultra", "Samsung Galaxy S25 Ultra Teardown"},
    {"ProModel", "iphone 15 pro", "iPhone 15 Pro Screen Replacement"},
    {"ModelWithALetter", "pixel 6a", "Google Pixel 6a Screen Replacement"},
    {"ModelWithWorkWords", "oneplus 8t battery", "OnePlus 8T Battery Replacement"},
    {"TabletModel", "galaxy tab s7", "Samsung Galaxy Tab S7 Battery Replacement"},
    {"FamilyOnly", "nintendo switch", "Nintendo Switch Battery Replacement"},
    {"FamilyVariant", "switch lite", "Nintendo Switch Lite Fan Cleaning"},
    {"FamilyOfOneGuide", "apple watch", "Apple Watch Series 6 Battery Replacement"},
    {"ModelNumberWithoutItsFamilyWord", "gopro hero 9", "GoPro HERO9 Black Lens Cover Replacement"},
    {"ModelWithoutItsYear", "dell xps 13", "Dell XPS 13 9310 Laptop SSD Replacement"},
    {"ModelCode", "thinkpad t480 battery", "Lenovo ThinkPad T480 Laptop Battery Replacement"},
    {"ModelNamedByAWord", "moto g power", "Motorola Moto G Power (2021) Battery Replacement"},
    {"VariantOnly", "nest mini", "Google Nest Mini (2nd Gen) Teardown"},
    {"GraphicsCard", "rtx 3080",
     "NVIDIA GeForce RTX 3080 Founders Edition Thermal Pad Replacement"},
    {"HeadsetModel", "quest 2", "Oculus Quest 2 Teardown"},
    {"RetroHandheld", "gameboy color", "Nintendo Game Boy Color Shell Replacement"},
    {"DeviceKindFromTheKeywords", "xbox controller",
     "Xbox Wireless Controller Thumbstick Replacement"},
};

// The rows share one index, built before the first and deleted after the last; they only read it,
// so their order does not matter.
class SampleLibraryRanking : public ::testing::TestWithParam<RankingCase> {
protected:
    static void SetUpTestSuite()
    {
        std::vector<SearchDocument> docs;
        for (const auto& r : sampleLibrary())
            docs.push_back({r.id, r.title, r.difficulty, r.keywords});
        // Takes over the documents and is owned through a raw static pointer, so TearDownTestSuite
        // has to delete it.
        index_ = new SearchIndex(std::move(docs));
    }
    static void TearDownTestSuite()
    {
        delete index_;
        // Leaves no dangling pointer behind; if the suite is repeated in the same process,
        // SetUpTestSuite builds a new index.
        index_ = nullptr;
    }
    static SearchIndex* index_;
};
SearchIndex* SampleLibraryRanking::index_ = nullptr;

TEST_P(SampleLibraryRanking, FirstResult)
{
    const RankingCase& c = GetParam();
    const auto hits = index_->search(c.query, 8);
    // No hits become an empty string, so rows expecting a title and rows expecting nothing share
    // one comparison.
    const std::string first = hits.empty() ? std::string() : hits[0].title;
    // The whole title must match, so the wrong guide for the right model fails too: "iphone 13
    // screen replacement" has to give the battery guide.
    EXPECT_EQ(first, c.first) << "query \"" << c.query << "\"";
}

// The row's name replaces the default numeric suffix, giving for example
// Rows/SampleLibraryRanking.FirstResult/AbbreviationPs5, which can be used to run a single row.
INSTANTIATE_TEST_SUITE_P(Rows, SampleLibraryRanking, ::testing::ValuesIn(kRankingCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(DeviceWords, KeepModelNamesWhole)
{
    struct Case {
        const char* text;
        // Whether a word glued to a number is taken apart: with true HERO9 gives hero and 9, with
        // false hero9 stays one word.
        bool splitGlued;
        std::vector<std::string> words;
    };
    // Splitting spares short model codes: s21 and 8t stay whole even with splitting on, while
    // 13inch becomes 13 and inch. An ordinal loses its ending (9th gives 9), a plus sign attached
    // to a word becomes the word plus but a lone one is dropped, and the dot in 12.9 is kept. An
    // apostrophe joins its two sides. Both forms of the Greek small sigma fold to one, and a byte
    // that is not valid UTF-8 ends the word.
    const Case cases[] = {
        {"Galaxy S21", true, {"galaxy", "s21"}},
        {"WH-1000XM4", true, {"wh", "1000xm4"}},
        {"OnePlus 8T", true, {"oneplus", "8t"}},
        {"Galaxy S8+", true, {"galaxy", "s8", "plus"}},
        {"+ alone", true, {"alone"}},
        {"iPad Pro 12.9\"", true, {"ipad", "pro", "12.9"}},
        {"iPad 9th Generation", true, {"ipad", "9", "generation"}},
        {"GoPro HERO9 Black", true, {"gopro", "hero", "9", "black"}},
        {"hero9", false, {"hero9"}},
        {"13-inch", true, {"13", "inch"}},
        {"13inch", true, {"13", "inch"}},
        {"iPhone's", true, {"iphones"}},
        // Beyond ASCII: letters are word characters, folded as ilike folds them.
        {"Ärzte-GERÄT Ü3", true, {"ärzte", "gerät", "ü3"}},
        {"ΣΟΦΌΣ σοφός", true, {"σοφόσ", "σοφόσ"}},
        {"Смартфон XIAOMI", true, {"смартфон", "xiaomi"}},
        {"iPhone’s™ «Pro»", true, {"iphones", "pro"}},
        {"ＦＵＬＬ\u3000ｗｉｄｔｈ", true, {"ｆｕｌｌ", "ｗｉｄｔｈ"}},
        {"bad\xff byte", true, {"bad", "byte"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Compares the full lists, so an extra word, a missing one or a changed order fails.
        EXPECT_EQ(deviceWords(c.text, c.splitGlued), c.words);
    }
}

// A title and a query in another case or script find each other as ilike does.
TEST(SearchFolding, FindsTitlesBeyondAscii)
{
    // The keywords are left empty, so a match can come only from the titles.
    SearchIndex index({{1, "Ärzte Gerät 7 Akku Austausch", "Easy", ""},
                       {2, "Смартфон Ростелеком 5 Battery Replacement", "Easy", ""},
                       {3, "Nokia 3310 Battery Replacement", "Easy", ""}});
    struct Case {
        const char* query;
        std::int64_t first; // 0: nothing
    };
    // Upper and lower case spellings of the same title must reach the same id, in Latin with
    // umlauts as well as in Cyrillic.
    const Case cases[] = {
        {"ÄRZTE GERÄT 7", 1}, {"ärzte gerät 7 akku", 1}, {"СМАРТФОН РОСТЕЛЕКОМ 5", 2},
        {"nokia 3310", 3},    {"arzte gerat 7", 0}, // folding is case only: no accents are dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto hits = index.search(c.query, 8);
        // 0 can stand for no result because the ids above start at 1.
        EXPECT_EQ(hits.empty() ? 0 : hits.front().id, c.first);
    }
}

} // namespace
} // namespace torv::backend
