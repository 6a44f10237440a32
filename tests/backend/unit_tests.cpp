// Rules that need no server: vague names, query parsing, search ranking, tokens, media paths.
#include "domain/api_error.h"
#include "domain/integer_input.h"
#include "domain/postgrest_query.h"
#include "domain/search_index.h"
#include "domain/vague_model.h"
#include "http/router.h"
#include "http/token_cache.h"
#include "media/media_service.h"
#include "seed/sample_library.h"
#include "service/local_coach.h"
#include "util/case_fold.h"
#include "util/crypto.h"
#include "util/jwt.h"

#include <gtest/gtest.h>

#include <regex>

namespace torv::backend {
namespace {

// Calls the backend's rules directly, with no HTTP traffic or database. Many tests are tables of
// cases run in a loop, with the input or case name in the failure output, so one bad row is easy
// to find and the rows after an EXPECT failure still run. The token cache and router tests also
// run a second implementation, the full token check and std::regex, over the same inputs and
// demand equal answers. The search ranking tests share one index built before the first of them;
// the other tests build their own objects.
TEST(VagueDeviceName, FollowsTheAppRule)
{
    struct Case {
        const char* name;
        bool vague;
    };
    // A brand, alone or with a general word, is vague, and a model word makes it specific:
    // "samsung phone" is true, "Samsung S23" false. Neither case nor trailing punctuation changes
    // the answer, and a name of spaces alone counts as vague. The rule is not a plain word count:
    // "Nintendo Switch" is specific while "sony playstation" is not.
    const Case cases[] = {
        {"Samsung", true},      {"samsung phone", true},    {"Steamdeck", true},
        {"iPhone!!", true},     {"Apple Watch", true},      {"   ", true},
        {"Samsung S23", false}, {"Galaxy Tab", false},      {"Apple Watch Ultra", false},
        {"Pixel 8", false},     {"Nintendo Switch", false}, {"sony playstation", true}};
    for (const auto& c : cases)
        EXPECT_EQ(isVagueDeviceName(c.name), c.vague) << c.name;
}

TEST(VagueDeviceName, ModelKeyFoldsCaseAndSpacing)
{
    // Spaces at the ends go, inner runs shrink to one and letters become lower case, so different
    // spellings of one model share a key.
    EXPECT_EQ(deviceModelKey("  iPhone   15 Pro "), "iphone 15 pro");
    EXPECT_EQ(deviceModelKey("IPHONE 15 pro"), deviceModelKey("iphone 15  Pro"));
}

TEST(PostgrestQuery, ParsesTheAppsRequests)
{
    const TableDef& sessions = *findTable("chat_sessions");
    const auto q = parsePostgrestQuery(
        sessions, decodeQueryString("select=*&teardown_id=eq.42&status=neq.archived&order=updated_"
                                    "at.desc.nullslast&limit=1"));
    // The star expands to the table's own columns, so this holds when a column is added to the
    // table.
    EXPECT_EQ(q.select.size(), sessions.columns.size());
    // select, order and limit are not column filters; only teardown_id and status are left, in the
    // order they were written. ASSERT stops the test here because the next lines index the vector.
    ASSERT_EQ(q.filters.size(), 2u);
    EXPECT_EQ(q.filters[0].op, FilterOp::Eq);
    // The value is already converted to the column's type: std::get throws if the filter still
    // holds the text "42".
    EXPECT_EQ(std::get<std::int64_t>(q.filters[0].values[0]), 42);
    EXPECT_EQ(q.filters[1].op, FilterOp::Neq);
    ASSERT_EQ(q.order.size(), 1u);
    EXPECT_TRUE(q.order[0].descending);
    // An unset optional would not equal false, so this proves that nullslast was read and not just
    // left at a default.
    EXPECT_EQ(q.order[0].nullsFirst, std::optional<bool>(false));
    EXPECT_EQ(q.limit, 1);

    const auto ilike = parsePostgrestQuery(
        *findTable("ai_guides"),
        decodeQueryString("select=id,title&title=ilike.%25iphone*15%25&limit=8"));
    // Two steps give this pattern: URL decoding turns %25 into %, giving "%iphone*15%", and the
    // parser then turns the star into the SQL wildcard, giving "%iphone%15%".
    EXPECT_EQ(std::get<std::string>(ilike.filters[0].values[0]), "%iphone%15%");
}

TEST(PostgrestQuery, RefusesWhatItDoesNotKnow)
{
    const TableDef& guides = *findTable("teardowns");
    struct Case {
        const char* query;
        const char* code;
    };
    // The code tells the kinds of refusal apart: 42703 for an unknown column, in a filter or in
    // select, 22P02 for a value the column's type cannot read, 42883 for an operator the type
    // lacks, and PGRST100 for a query that does not parse. The %3B is decoded first, so the parser
    // meets a real semicolon inside a name.
    const Case cases[] = {
        {"nope=eq.1", "42703"},     {"select=id,password", "42703"},
        {"id=eq.abc", "22P02"},     {"id=like.1", "PGRST100"},
        {"id=eq", "PGRST100"},      {"order=title.sideways", "PGRST100"},
        {"limit=-1", "PGRST100"},   {"select=id,title)%3Bdrop table teardowns--", "PGRST100"},
        {"id%3B=eq.1", "PGRST100"}, {"content_json=eq.x", "42883"},
        {"id=in.(1,2", "PGRST100"}};
    for (const auto& c : cases) {
        try {
            parsePostgrestQuery(guides, decodeQueryString(c.query));
            // Reached only when the parser did not throw. ADD_FAILURE records the failure and lets
            // the loop go on to the next query.
            ADD_FAILURE() << "accepted " << c.query;
        } catch (const ApiError& e) {
            EXPECT_EQ(e.code, c.code) << c.query;
            EXPECT_GE(e.status, 400) << c.query;
        }
    }
}

// GoogleTest calls SetUpTestSuite once before the first test of this fixture and TearDownTestSuite
// once after the last, so the 2000 guides are indexed a single time. The index is shared by the
// tests, which only search it; a test that changed it would affect those that run after it.
class SearchRanking : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::vector<SearchDocument> docs;
        for (const auto& r : syntheticLibrary(2000, 1))
            docs.push_back({r.id, r.title, r.difficulty, r.keywords});
        // The documents are moved into the index. The fixture owns the raw pointer until
        // TearDownTestSuite deletes it.
        index_ = new SearchIndex(std::move(docs));
    }
    static void TearDownTestSuite() { delete index_; }
    static SearchIndex* index_;
};
// A static member that is not inline needs this definition outside the class. It stays null until
// SetUpTestSuite runs.
SearchIndex* SearchRanking::index_ = nullptr;

TEST_F(SearchRanking, ExactModelComesFirst)
{
    const auto hits = index_->search("gopro hero 9", 8);
    // ASSERT and not EXPECT, because hits[0] is read next and an empty vector has no first
    // element.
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
    // Each row bends the query in its own way: an alias, swapped letters, capitals, word order, a
    // hyphen for a space, a missing letter, two words joined, and extra words after the model.
    // Only the first hit is checked, so the right guide further down the list is still a failure.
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
    // The limit is an upper bound, and 0 gives no hits. A query with no letters or digits finds
    // nothing, just as an empty one does; it does not fall back to listing everything. The
    // nonsense word shows that tolerance for typos has an end.
    EXPECT_LE(index_->search("iphone", 50).size(), 50u);
    EXPECT_TRUE(index_->search("iphone", 0).empty());
    EXPECT_TRUE(index_->search("???", 8).empty());
    EXPECT_TRUE(index_->search("", 8).empty());
    EXPECT_TRUE(index_->search("zzzzqqqq", 8).empty());
    const auto hits = index_->search("iphone", 8);
    // Starts at 1 to compare each hit with the one before it; equal scores are allowed.
    for (size_t i = 1; i < hits.size(); ++i)
        EXPECT_GE(hits[i - 1].score, hits[i].score);
}

TEST(EditDistance, CountsTranspositionsOnce)
{
    // Swapping the neighbours "o" and "h" is one edit here, where plain insert, delete and replace
    // counting would need two. The next line is one inserted letter.
    EXPECT_EQ(boundedEditDistance("ipohne", "iphone", 2), 1);
    EXPECT_EQ(boundedEditDistance("macbok", "macbook", 2), 1);
    // Past the limit the test asks only for a result greater than it, not for the exact distance,
    // so the function may stop counting early.
    EXPECT_GT(boundedEditDistance("kindle", "switch", 2), 2);
}

TEST(Jwt, RefusesTamperingAndOtherAlgorithms)
{
    initCrypto();
    JwtCodec codec("0123456789abcdef0123456789abcdef");
    const auto token = codec.sign({{"sub", "x"}, {"exp", 4102444800}});
    // The current time is an argument, so the result does not depend on the clock of the machine.
    // The next line passes a time equal to exp: the token has expired at that very second, not one
    // later.
    EXPECT_TRUE(codec.verify(token, 1767225600).valid());
    EXPECT_EQ(codec.verify(token, 4102444800).status, JwtCheck::Status::Expired);

    std::string tampered = token;
    // Picks a letter that differs from the present one, so the token surely changes. The place is
    // inside the signature but not its last character, since the last character of unpadded
    // base64url can carry bits that decoding drops.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_EQ(codec.verify(tampered, 0).status, JwtCheck::Status::BadSignature);

    // Cuts out the part between the two dots. For "aa.bbb.cc" the dots are at 2 and 6, so it takes
    // 6 - 2 - 1 = 3 characters from position 3, "bbb".
    const auto payload = token.substr(token.find('.') + 1, token.rfind('.') - token.find('.') - 1);
    // The genuine payload under a different header and with nothing after the last dot. The status
    // has to name the algorithm, not the missing signature.
    const std::string none = "eyJhbGciOiJub25lIiwidHlwIjoiSldUIn0." + payload + ".";
    EXPECT_EQ(codec.verify(none, 0).status, JwtCheck::Status::UnsupportedAlgorithm);
    EXPECT_FALSE(codec.verify("a.b", 0).valid());
    EXPECT_FALSE(codec.verify("", 0).valid());
    // The same token at the same time passes with its own secret, so only the other secret can
    // make it fail.
    EXPECT_FALSE(JwtCodec("another secret of enough length!!").verify(token, 0).valid());
}

// The cache answers as the full check does, every time: a token is valid only while unexpired,
// a changed byte is a different token, and a full cache forgets rather than grows.
TEST(TokenCache, AnswersAsTheFullCheck)
{
    initCrypto();
    JwtCodec codec("0123456789abcdef0123456789abcdef");
    TokenCache cache(codec, 32);
    const auto token = codec.sign({{"role", "authenticated"}, {"sub", "u1"}, {"exp", 2000}});
    std::string tampered = token;
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    const auto forever = codec.sign({{"role", "anon"}});
    struct Case {
        const char* name;
        std::string token;
        std::int64_t now;
        JwtCheck::Status status;
    };
    // The rows share one cache, so their order matters: the first puts the token in, and the next
    // three ask again with other times. The token expires at 2000, so 1999 is valid and 2000 is
    // not. Going back to 1500 must be valid again, which fails if the cache keeps "expired" as a
    // lasting answer. The tampered token comes twice so that a repeated refusal is checked too.
    const Case cases[] = {
        {"first use", token, 1000, JwtCheck::Status::Valid},
        {"again, from the cache", token, 1999, JwtCheck::Status::Valid},
        {"past its expiry although cached", token, 2000, JwtCheck::Status::Expired},
        {"and after", token, 1500, JwtCheck::Status::Valid},
        {"one byte changed", tampered, 1000, JwtCheck::Status::BadSignature},
        {"one byte changed, again", tampered, 1000, JwtCheck::Status::BadSignature},
        {"no expiry", forever, 1000, JwtCheck::Status::Valid},
        {"not a token", "a.b", 1000, JwtCheck::Status::Malformed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto check = cache.verify(c.token, c.now);
        EXPECT_EQ(check.status, c.status);
        EXPECT_EQ(check.status, codec.verify(c.token, c.now).status);
        if (check.valid()) {
            // Valid answers must carry claims; ASSERT guards the dereference on the next line.
            ASSERT_TRUE(check.claims);
            EXPECT_EQ(check.claims->role, c.token == forever ? "anon" : "authenticated");
        }
    }
    // Many more tokens than it holds: each still checked right.
    for (int i = 0; i < 200; ++i) {
        // Each token has its own sub, so a cache that handed out the claims of another entry would
        // fail the check below.
        const auto other = codec.sign({{"role", "authenticated"}, {"sub", std::to_string(i)}});
        const auto check = cache.verify(other, 1000);
        ASSERT_TRUE(check.valid());
        EXPECT_EQ(check.claims->sub, std::to_string(i));
    }
    // The first token must still pass after 200 others, whether its entry was kept or has to be
    // checked afresh.
    EXPECT_TRUE(cache.verify(token, 1000).valid());
}

// The router matches its patterns as the regular expressions they are written as would, for
// every route the server has and paths around them.
TEST(Router, MatchesAsTheRegularExpressions)
{
    const std::vector<std::string> patterns = {
        "/auth/v1/signup",
        R"(/rest/v1/rpc/([A-Za-z0-9_]+))",
        R"(/rest/v1/([A-Za-z0-9_]+))",
        R"(/functions/v1/([A-Za-z0-9_-]+))",
        R"(/releases/([^/]+))",
        R"(/storage/v1/object/public/(.+))",
        R"(/storage/v1/object/authenticated/([^/]+)/(.+))",
        R"(/storage/v1/object/([^/]+)/(.+))",
        R"(/storage/v1/object/list/([^/]+))",
    };
    // Near misses for the patterns: a slash or letter too many, an empty last part, a hyphen where
    // the class has none, an escape that must not be decoded before matching, and a newline at the
    // end.
    const std::vector<std::string> paths = {"/auth/v1/signup",
                                            "/auth/v1/signup/",
                                            "/auth/v1/signupx",
                                            "/rest/v1/rpc/search_teardowns",
                                            "/rest/v1/rpc/",
                                            "/rest/v1/rpc/a-b",
                                            "/rest/v1/teardowns",
                                            "/rest/v1/teardowns/1",
                                            "/rest/v1/",
                                            "/rest/v1/t%20x",
                                            "/functions/v1/chat",
                                            "/functions/v1/make-guide",
                                            "/functions/v1/a/b",
                                            "/releases/app-1.2.tar.gz",
                                            "/releases/",
                                            "/releases/a/b",
                                            "/storage/v1/object/public/guide-media/a/b.png",
                                            "/storage/v1/object/public/",
                                            "/storage/v1/object/authenticated/guide-media/x.png",
                                            "/storage/v1/object/guide-media/x",
                                            "/storage/v1/object/guide-media/",
                                            "/storage/v1/object/list/guide-media",
                                            "/storage/v1/object/list/",
                                            "",
                                            "/",
                                            "/rest/v1/teardowns\n"};
    for (const auto& pattern : patterns) {
        SCOPED_TRACE(pattern);
        // A new router for each pattern, so a path that fits several of them is not taken by an
        // earlier route.
        Router router;
        std::vector<std::string> seen;
        // The handler only copies the matches. Element 0 is the whole path, so a non-empty vector
        // means that the handler ran.
        router.get(pattern, [&seen](const HttpRequest& req, HttpResponse&) { seen = req.matches; });
        const std::regex expression(pattern);
        for (const auto& path : paths) {
            SCOPED_TRACE(path);
            HttpRequest req;
            req.method = "GET";
            req.path = path;
            HttpResponse res;
            // Without this, the matches of the previous path would make an unmatched one look
            // handled.
            seen.clear();
            EXPECT_FALSE(router.runsInline(req));
            router.dispatch(req, res);
            std::smatch match;
            const bool expected = std::regex_match(path, match, expression);
            EXPECT_EQ(!seen.empty(), expected);
            if (expected) {
                // Both lists hold the whole path and then the groups:
                // "/storage/v1/object/guide-media/x" under the bucket and name pattern gives the
                // path, "guide-media" and "x".
                EXPECT_EQ(seen, std::vector<std::string>(match.begin(), match.end()));
                // The handler sets no status, so 200 is what a handled request has by default.
                EXPECT_EQ(res.status, 200);
            } else {
                EXPECT_EQ(res.status, 404);
            }
        }
    }
    Router strict;
    // The router takes only part of the regular expression syntax and refuses the rest when the
    // route is added, not when a request comes. Refused here are an optional group, a (.+) that is
    // not at the end, and a bare dot, which as an expression would match any character.
    EXPECT_THROW(strict.get(R"(/a/(?:b/)?(.+))", {}), std::invalid_argument);
    EXPECT_THROW(strict.get(R"(/a/(.+)/b)", {}), std::invalid_argument);
    EXPECT_THROW(strict.get(R"(/a.json)", {}), std::invalid_argument);
}

TEST(Media, ServesOnlyKnownIllustrations)
{
    MediaService media;
    const auto png = media.find("guide-media/phone/battery/step-3.png");
    ASSERT_TRUE(png.has_value());
    // The fixed eight bytes that open every PNG file.
    EXPECT_EQ(png->bytes->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // A picture has one exact name: step numbers outside the range, a leading zero, an unknown
    // device, another first folder and a trailing part all find nothing. Paths with ".." find
    // nothing either, so the name cannot lead to other files.
    for (const char* bad :
         {"guide-media/phone/battery/step-0.png", "guide-media/../jwt_secret",
          "guide-media/phone/../../jwt_secret", "guide-media/toaster/battery/step-1.png",
          "guide-media/phone/battery/step-99.png", "guide-media/phone/battery/step-01.png",
          "other/phone/battery/step-1.png", "guide-media/phone/battery/step-1.png/x"}) {
        EXPECT_FALSE(media.find(bad).has_value()) << bad;
    }
}

TEST(SampleLibrary, EveryGuideIsComplete)
{
    const auto library = sampleLibrary();
    EXPECT_FALSE(library.empty());
    for (const auto& r : library) {
        // The guide's content is kept as JSON text; text that does not parse throws and ends the
        // test.
        const auto content = nlohmann::json::parse(r.contentJson);
        EXPECT_FALSE(content["goal"].get<std::string>().empty()) << r.title;
        EXPECT_GE(content["steps"].size(), 5u) << r.title;
        EXPECT_LE(content["steps"].size(), 12u) << r.title;
        for (const auto& step : content["steps"]) {
            EXPECT_FALSE(step["text_clean"].get<std::string>().empty()) << r.title;
            // Exactly one picture for each step, neither none nor several.
            EXPECT_EQ(step["media"].size(), 1u) << r.title;
        }
        EXPECT_FALSE(content["warnings"].empty()) << r.title;
        EXPECT_FALSE(content["checkpoint"].get<std::string>().empty()) << r.title;
        EXPECT_FALSE(content["next_steps"].empty()) << r.title;
        EXPECT_FALSE(content["tools_needed"].empty()) << r.title;
    }
}

TEST(SampleLibrary, EveryHomeScreenTermFindsAGuide)
{
    std::vector<SearchDocument> docs;
    for (const auto& r : sampleLibrary())
        docs.push_back({r.id, r.title, r.difficulty, r.keywords});
    // Has to come before the next line, which moves the documents out of the vector.
    EXPECT_GE(docs.size(), 50u);
    const SearchIndex index(std::move(docs));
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
    // A stricter check than the one above, where any hit will do: the first title must contain the
    // whole term with the same capitals, so an "iPhone 17 Pro" guide on top fails for "iPhone 17
    // Pro Max".
    for (const char* chip :
         {"iPhone 17 Pro Max", "Galaxy S25 Ultra", "MacBook Air M3", "Kindle Paperwhite"}) {
        const auto hits = index.search(chip, 8);
        ASSERT_FALSE(hits.empty()) << chip;
        EXPECT_NE(hits[0].title.find(chip), std::string::npos) << chip << " -> " << hits[0].title;
    }
}

TEST(LocalCoach, AnswersByIntentFromTheStep)
{
    LocalCoach coach;
    AskRequest request;
    // One request serves all the questions and only its question changes, so the differences
    // between answers come from the question. The tool and the warning are texts that the answers
    // must quote word for word.
    request.guide.title = "Nintendo Switch Teardown";
    request.guide.currentStep = 2;
    request.guide.totalSteps = 9;
    request.guide.stepText = "Remove the four tri-point screws from the back panel.";
    request.guide.stepTools = {"Tri-point Y00 screwdriver"};
    request.guide.warnings = {"Disconnect the battery before the other cables."};
    request.question = "Which tool do I need here?";
    EXPECT_NE(coach.answer(request).find("Tri-point Y00 screwdriver"), std::string::npos);
    request.question = "The screw is stuck and won't turn";
    EXPECT_NE(coach.answer(request).find("don't force"), std::string::npos);
    request.question = "Is the battery safe to touch?";
    EXPECT_NE(coach.answer(request).find("Disconnect the battery before the other cables."),
              std::string::npos);
    // The same request must give the same text each time, so an answer cannot depend on chance or
    // on earlier calls.
    EXPECT_EQ(coach.answer(request), coach.answer(request));
}

TEST(CaseFold, FoldsEveryScriptOneToOne)
{
    struct Case {
        const char* name;
        const char* text;
        const char* folded;
    };
    // Folding maps one character to one character. Both forms of small sigma become the same
    // letter, and the title-case ǅ folds like Ǆ. ß stays, since its full folding is two letters.
    // In the broken text a lead byte without its continuation is copied and the B after it still
    // folds; the literal is split there because \xc3B would be read as one longer hex escape.
    const Case cases[] = {
        {"ascii", "iPhone 15 PRO", "iphone 15 pro"},
        {"latin-1 supplement", "ÄÖÜ ÀÉÎÕ Ø Þ", "äöü àéîõ ø þ"},
        {"latin extended-a", "ŁĄĆĘŃŚŹŻ Ő Ŵ", "łąćęńśźż ő ŵ"},
        {"latin extended-b", "Ǆ ǅ Ƕ Ȃ", "ǆ ǆ ƕ ȃ"},
        {"greek with final sigma", "ΣΊΣΥΦΟΣ σίσυφος", "σίσυφοσ σίσυφοσ"},
        {"cyrillic", "ЁЖИК ЇЄ Ґ", "ёжик їє ґ"},
        {"armenian", "ԱՐԱՄ", "արամ"},
        {"georgian mtavruli", "ᲐᲑᲒ", "აბგ"},
        {"full width", "ＡＢＣ１２", "ａｂｃ１２"},
        {"outside the basic plane", "\U00010400\U000118A0", "\U00010428\U000118C0"},
        {"cherokee folds to capitals", "ꭰꭱ", "ᎠᎡ"},
        {"no one-to-one folding: kept", "ß İ ŉ", "ß İ ŉ"},
        {"uncased scripts and symbols", "日本語 ١٢٣ €™", "日本語 ١٢٣ €™"},
        {"bytes that are not UTF-8 are kept",
         "A\xff\xc3"
         "B\xe2\x82",
         "a\xff\xc3"
         "b\xe2\x82"},
        {"an encoded surrogate is not a character", "\xed\xa0\x80X", "\xed\xa0\x80x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(foldCase(std::string_view(c.text)), c.folded);
    }
}

TEST(IntegerInput, RefusesWhatTheTypeCannotHold)
{
    // The three ways a call can end: a number, an empty optional, or an ApiError.
    enum Outcome { Value, NotAnInteger, OutOfRange };
    struct Case {
        const char* json;
        IntegerType type;
        Outcome outcome;
        std::int64_t value;
    };
    const auto B = IntegerType::Bigint;
    const auto I = IntegerType::Integer;
    // nlohmann::json keeps these numbers in different forms: 18446744073709551615 still fits its
    // unsigned type, one more becomes a double. -9223372036854775809 also becomes a double and
    // rounds to exactly -2^63, so a double of that value must be refused although the integer
    // INT64_MIN is accepted. 7.0 is whole and counts as 7; a quoted number or a boolean is not an
    // integer.
    const Case cases[] = {
        {"9223372036854775807", B, Value, INT64_MAX},
        {"-9223372036854775808", B, Value, INT64_MIN},
        {"9223372036854775808", B, OutOfRange, 0},
        {"18446744073709551615", B, OutOfRange, 0},
        {"18446744073709551616", B, OutOfRange, 0},
        {"-9223372036854775809", B, OutOfRange, 0},
        {"1e300", B, OutOfRange, 0},
        {"9.3e18", B, OutOfRange, 0},
        {"7.0", B, Value, 7},
        {"2.5", B, NotAnInteger, 0},
        {"\"7\"", B, NotAnInteger, 0},
        {"true", B, NotAnInteger, 0},
        {"2147483647", I, Value, 2147483647},
        {"2147483648", I, OutOfRange, 0},
        {"-2147483649", I, OutOfRange, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto value = nlohmann::json::parse(c.json);
        try {
            const auto got = integerFromJson(value, c.type);
            // Runs only when nothing was thrown, so a row that expects OutOfRange fails here.
            EXPECT_NE(c.outcome, OutOfRange);
            EXPECT_EQ(got.has_value(), c.outcome == Value);
            if (got && c.outcome == Value) {
                EXPECT_EQ(*got, c.value);
            }
        } catch (const ApiError& e) {
            EXPECT_EQ(c.outcome, OutOfRange);
            EXPECT_EQ(e.status, 400);
            EXPECT_EQ(e.code, "22003");
            // The message quotes the parsed value written out again, not the source text: 1e300
            // appears as 1e+300.
            EXPECT_EQ(e.message, "value \"" + value.dump() + "\" is out of range for type " +
                                     (c.type == I ? "integer" : "bigint"));
        }
    }
}

TEST(IntegerInput, ReadsTextAsTheDatabaseDoes)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> value; // nullopt: not an integer
        bool outOfRange;
    };
    // Spaces around the number and a single sign are accepted. Form is judged before size: twenty
    // nines are out of range, but with an x after them they are not an integer at all. An exponent
    // is refused in text.
    const Case cases[] = {
        {"42", 42, false},
        {" -7 ", -7, false},
        {"+5", 5, false},
        {"9223372036854775808", std::nullopt, true},
        {"-99999999999999999999", std::nullopt, true},
        {"", std::nullopt, false},
        {"+", std::nullopt, false},
        {"+-5", std::nullopt, false},
        {"5x", std::nullopt, false},
        {"99999999999999999999x", std::nullopt, false},
        {"1e3", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        try {
            EXPECT_EQ(integerFromText(c.text, IntegerType::Bigint), c.value);
            // Needed beside the check above: the out-of-range rows also hold nullopt, so an empty
            // result in place of the error would pass that one.
            EXPECT_FALSE(c.outOfRange);
        } catch (const ApiError& e) {
            EXPECT_TRUE(c.outOfRange);
            EXPECT_EQ(e.code, "22003");
        }
    }
}

} // namespace
} // namespace torv::backend
