// Hostile or broken requests: answered 4xx in the right shape, nothing changed or leaked.
#include "test_support.h"

#include <gtest/gtest.h>

namespace torv::backend::test {
namespace {

using nlohmann::json;

// Sends each malformed request as a signed-in user and compares status and error code, so a
// refusal for the wrong reason fails too. Afterwards the library is read again to show that the
// injected text had no effect.
TEST(RobustnessHttp, BadFiltersAndBodies)
{
    auto& server = sharedServer();
    const auto me = server.signUp();
    struct Case {
        const char* name;
        std::string method;
        std::string path;
        std::string body;
        int status;
        const char* code;
    };
    // Similar inputs get different codes on purpose. A well-formed but unknown column such as
    // password_hash gives 42703, while a select that decodes to "id,title from users--" is not a
    // valid list and gives PGRST100. The deep body is 500 nested arrays and correctly closed, so
    // its depth is what gets refused.
    const Case cases[] = {
        {"unknown table", "GET", "/rest/v1/users?select=*", "", 404, "42P01"},
        {"unknown column", "GET", "/rest/v1/teardowns?select=password_hash", "", 400, "42703"},
        {"unknown operator", "GET", "/rest/v1/teardowns?id=regex.1", "", 400, "PGRST100"},
        {"bad integer", "GET", "/rest/v1/teardowns?id=eq.1%20OR%201=1", "", 400, "22P02"},
        {"injected column", "GET", "/rest/v1/teardowns?select=id%2Ctitle%20from%20users--", "", 400,
         "PGRST100"},
        {"injected order", "GET", "/rest/v1/teardowns?order=id%3Bdrop%20table%20teardowns", "", 400,
         "PGRST100"},
        {"malformed json", "POST", "/rest/v1/chat_sessions", "{\"title\":", 400, "PGRST102"},
        {"deep json", "POST", "/rest/v1/chat_sessions",
         std::string(500, '[') + std::string(500, ']'), 400, "PGRST102"},
        {"wrong type", "POST", "/rest/v1/chat_sessions", json{{"total_steps", "nine"}}.dump(), 400,
         "22P02"},
        {"unknown body column", "POST", "/rest/v1/chat_sessions", json{{"owner", "x"}}.dump(), 400,
         "PGRST204"},
        {"scalar body", "PATCH", "/rest/v1/chat_sessions?id=eq.x", "42", 400, "PGRST102"},
        {"rpc unknown parameter", "POST", "/rest/v1/rpc/search_teardowns",
         json{{"query", "x"}}.dump(), 404, "PGRST202"},
        {"rpc unknown function", "POST", "/rest/v1/rpc/drop_everything", "{}", 404, "PGRST202"},
        {"rpc bad limit", "POST", "/rest/v1/rpc/search_teardowns",
         json{{"q", "x"}, {"max_results", "lots"}}.dump(), 400, "22P02"},
    };
    for (const auto& c : cases) {
        const auto reply = server.callAs(me.accessToken, c.method, c.path, c.body);
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
        // value() falls back to an empty string when the key is absent, which then fails the
        // comparison, but it throws if the reply is not a JSON object.
        EXPECT_EQ(reply.json.value("code", ""), c.code) << c.name;
        // Clients can rely on all four keys; contains() also accepts a key whose value is null.
        for (const char* key : {"code", "details", "hint", "message"})
            EXPECT_TRUE(reply.json.contains(key)) << c.name;
    }
    // The library is still there and a value that looks like SQL is only ever a value.
    EXPECT_FALSE(
        server.callAs(me.accessToken, "GET", "/rest/v1/teardowns?select=id&limit=1").json.empty());
    // Pasted unescaped between quotes in a statement, this text would make the condition true for
    // every row. An empty list shows it was compared as a title.
    const auto literal =
        server.callAs(me.accessToken, "GET",
                      "/rest/v1/teardowns?select=id&title=eq." + urlEncode("x' OR '1'='1"));
    EXPECT_EQ(literal.json, json::array());
}

// The body is a valid JSON string of 2 * 1024 * 1024 + 2 = 2097154 bytes, so its size and not its
// syntax leads to 413. Sign-up is tried without a user token, which shows that the limit also
// holds before anyone has signed in.
TEST(RobustnessHttp, OversizedBodiesAreRefused)
{
    auto& server = sharedServer();
    const auto me = server.signUp();
    const std::string huge(2 * 1024 * 1024, 'x');
    const auto rest =
        server.callAs(me.accessToken, "POST", "/rest/v1/chat_messages", "\"" + huge + "\"");
    EXPECT_EQ(rest.status, 413);
    const auto auth = server.call("POST", "/auth/v1/signup", "\"" + huge + "\"");
    EXPECT_EQ(auth.status, 413);
    EXPECT_EQ(server.callAs(me.accessToken, "GET", "/rest/v1/chat_messages?select=id").json,
              json::array());
}

// None of these searches may be an error, however odd the input. maxRows is an upper bound, so 0
// demands an empty list: asking for 100000 rows may give at most 50, and asking for -5 gives none.
TEST(RobustnessHttp, SearchIsBoundedAndTolerant)
{
    auto& server = sharedServer();
    struct Case {
        json params;
        size_t maxRows;
    };
    const Case cases[] = {{{{"q", "iphone"}, {"max_results", 1}}, 1},
                          {{{"q", "iphone"}, {"max_results", 100000}}, 50},
                          {{{"q", "iphone"}, {"max_results", -5}}, 0},
                          {{{"q", std::string(10000, 'a')}, {"max_results", 8}}, 8},
                          {{{"q", "???"}, {"max_results", 8}}, 0},
                          {{{"q", nullptr}, {"max_results", 8}}, 0}};
    for (const auto& c : cases) {
        const auto reply = server.call("POST", "/rest/v1/rpc/search_teardowns", c.params.dump());
        // The parameters are cut to 80 characters so that the query of 10000 letters does not
        // flood the failure message.
        ASSERT_EQ(reply.status, 200) << c.params.dump().substr(0, 80);
        EXPECT_LE(reply.json.size(), c.maxRows) << c.params.dump().substr(0, 80);
    }
    // The same function called by GET takes its parameters from the query string, where
    // max_results arrives as text and must still limit the rows.
    const auto get = server.call("GET", "/rest/v1/rpc/search_teardowns?q=iphone&max_results=2");
    EXPECT_EQ(get.status, 200);
    EXPECT_LE(get.json.size(), 2u);
}

TEST(RobustnessHttp, PublicMediaHasCachingAndNoTraversal)
{
    auto& server = sharedServer();
    const auto png = server.call(
        "GET", "/storage/v1/object/public/guide-media/laptop/fan/step-4.png", {}, {}, false);
    ASSERT_EQ(png.status, 200);
    EXPECT_EQ(png.header("Content-Type"), "image/png");
    EXPECT_NE(png.header("Cache-Control").find("max-age"), std::string::npos);
    // The tag is sent back unchanged in If-None-Match, and 304 tells the client to keep using its
    // copy.
    const auto etag = png.header("ETag");
    EXPECT_FALSE(etag.empty());
    EXPECT_EQ(server
                  .call("GET", "/storage/v1/object/public/guide-media/laptop/fan/step-4.png", {},
                        {{"If-None-Match", etag}}, false)
                  .status,
              304);
    // Tries to climb out of the media folder with plain dots, with dots written as %2e, and by
    // naming the file directly under public. The body is searched for the secret as well, because
    // a 404 status alone says nothing about what was sent with it.
    for (const char* path : {"/storage/v1/object/public/guide-media/../../jwt_secret",
                             "/storage/v1/object/public/guide-media/%2e%2e/%2e%2e/jwt_secret",
                             "/storage/v1/object/public/jwt_secret"}) {
        const auto reply = server.call("GET", path, {}, {}, false);
        EXPECT_EQ(reply.status, 404) << path;
        EXPECT_EQ(reply.body.find(server.jwtSecret()), std::string::npos) << path;
    }
}

} // namespace
} // namespace torv::backend::test
