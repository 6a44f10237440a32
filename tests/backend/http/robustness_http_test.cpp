// Hostile or broken requests: answered 4xx in the right shape, nothing changed or leaked.
#include "http/http_message.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>

namespace torv::backend::test {
namespace {

using nlohmann::json;

// Sends malformed, oversized, slow and oddly framed requests to a live server and checks the
// status, the error body and that ordinary requests still get served. Tests that need only whole
// requests use call or callAs on sharedServer, with a fresh sign-up where a user token is needed.
// Tests that control bytes, timing or connections open RawConnection sockets, mostly to edgeServer
// with its short deadlines, and the cap test starts a server of its own. Cases sit in tables run
// by a loop, and expectShape holds the error format of each route family. Raw tests use separate
// loopback source addresses so that the per-client cap of one does not disturb another.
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
    // The encoded rows carry SQL text past URL decoding: "%2C" is a comma, so the select list
    // becomes "id" and "title from users--", and the second is no column name. "1 OR 1=1" must
    // fail as an integer instead of being cut to 1. The 500 nested arrays are balanced, so that
    // body is not refused for a syntax error.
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
        EXPECT_EQ(reply.json.value("code", ""), c.code) << c.name;
        // Only the presence of the four keys is checked, so a null details or hint still passes.
        for (const char* key : {"code", "details", "hint", "message"})
            EXPECT_TRUE(reply.json.contains(key)) << c.name;
    }
    // The library is still there and a value that looks like SQL is only ever a value.
    EXPECT_FALSE(
        server.callAs(me.accessToken, "GET", "/rest/v1/teardowns?select=id&limit=1").json.empty());
    // Encoding keeps the quotes and the equals sign inside the filter value. Were the text spliced
    // into the query, the OR would be true for every row and the answer would list the library.
    const auto literal =
        server.callAs(me.accessToken, "GET",
                      "/rest/v1/teardowns?select=id&title=eq." + urlEncode("x' OR '1'='1"));
    // Comparing with an empty array also rules out an error object, so the query did run and found
    // no such title.
    EXPECT_EQ(literal.json, json::array());
}

TEST(RobustnessHttp, OversizedBodiesAreRefused)
{
    auto& server = sharedServer();
    const auto me = server.signUp();
    // Wrapped in quotes below, this is a well-formed JSON string slightly over 2 MiB, so its size
    // and not its syntax is what gets refused.
    const std::string huge(2 * 1024 * 1024, 'x');
    const auto rest =
        server.callAs(me.accessToken, "POST", "/rest/v1/chat_messages", "\"" + huge + "\"");
    EXPECT_EQ(rest.status, 413);
    const auto auth = server.call("POST", "/auth/v1/signup", "\"" + huge + "\"");
    EXPECT_EQ(auth.status, 413);
    // This user is new and has sent no other message, so an empty list shows that the refused
    // insert left no row for them.
    EXPECT_EQ(server.callAs(me.accessToken, "GET", "/rest/v1/chat_messages?select=id").json,
              json::array());
}

TEST(RobustnessHttp, SearchIsBoundedAndTolerant)
{
    auto& server = sharedServer();
    struct Case {
        json params;
        size_t maxRows;
    };
    // maxRows is an upper bound, and a bound of 0 means exactly no rows. A limit of 100000 is cut
    // to 50 and one of -5 gives an empty list, neither being an error. A null q is answered as
    // well, unlike a call that leaves q out.
    const Case cases[] = {{{{"q", "iphone"}, {"max_results", 1}}, 1},
                          {{{"q", "iphone"}, {"max_results", 100000}}, 50},
                          {{{"q", "iphone"}, {"max_results", -5}}, 0},
                          {{{"q", std::string(10000, 'a')}, {"max_results", 8}}, 8},
                          {{{"q", "???"}, {"max_results", 8}}, 0},
                          {{{"q", nullptr}, {"max_results", 8}}, 0}};
    for (const auto& c : cases) {
        const auto reply = server.call("POST", "/rest/v1/rpc/search_teardowns", c.params.dump());
        // The status has to be settled first: an error object with four keys has size 4 and would
        // pass a bound of 8 or 50.
        ASSERT_EQ(reply.status, 200) << c.params.dump().substr(0, 80);
        EXPECT_LE(reply.json.size(), c.maxRows) << c.params.dump().substr(0, 80);
    }
    // By GET the limit arrives as query text instead of a JSON number and has to bound the rows
    // just the same.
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
    const auto etag = png.header("ETag");
    EXPECT_FALSE(etag.empty());
    // The tag from the first answer is sent back unchanged, so the test does not depend on how the
    // server builds it.
    EXPECT_EQ(server
                  .call("GET", "/storage/v1/object/public/guide-media/laptop/fan/step-4.png", {},
                        {{"If-None-Match", etag}}, false)
                  .status,
              304);
    // The first two paths climb out of the media folder, once with plain dots and once with "%2e",
    // which decodes to a dot. The third names no folder below public at all.
    for (const char* path : {"/storage/v1/object/public/guide-media/../../jwt_secret",
                             "/storage/v1/object/public/guide-media/%2e%2e/%2e%2e/jwt_secret",
                             "/storage/v1/object/public/jwt_secret"}) {
        const auto reply = server.call("GET", path, {}, {}, false);
        EXPECT_EQ(reply.status, 404) << path;
        // Looking for the secret itself catches an answer that has the right status but still
        // carries the file's content.
        EXPECT_EQ(reply.body.find(server.jwtSecret()), std::string::npos) << path;
    }
}

// Selects the error format a case expects. The same 413 reads differently by family: Rest puts
// "PGRST413" under code, Auth puts the number 413 there and its text under error_code, and
// Function uses error.
enum class Family { Rest, Auth, Function, Storage };

// Checks the error body of a family: its keys, and the code under the family's own name.
void expectShape(const Reply& reply, Family family, const std::string& code)
{
    // An empty code checks the shape alone, for cases where the test leaves the exact error name
    // open.
    switch (family) {
    case Family::Rest:
        for (const char* key : {"code", "details", "hint", "message"})
            EXPECT_TRUE(reply.json.contains(key)) << reply.body;
        if (!code.empty()) {
            EXPECT_EQ(reply.json.value("code", ""), code) << reply.body;
        }
        break;
    case Family::Auth:
        // Here code is a number repeating the HTTP status. The default 0 equals no real status, so
        // a missing key fails the comparison.
        EXPECT_EQ(reply.json.value("code", 0), reply.status) << reply.body;
        EXPECT_TRUE(reply.json.contains("msg")) << reply.body;
        if (!code.empty()) {
            EXPECT_EQ(reply.json.value("error_code", ""), code) << reply.body;
        }
        break;
    case Family::Function:
        EXPECT_TRUE(reply.json.contains("message")) << reply.body;
        if (!code.empty()) {
            EXPECT_EQ(reply.json.value("error", ""), code) << reply.body;
        }
        break;
    case Family::Storage:
        // Storage repeats the status as a string, "404" and not 404, hence the to_string.
        EXPECT_EQ(reply.json.value("statusCode", ""), std::to_string(reply.status)) << reply.body;
        EXPECT_TRUE(reply.json.contains("message")) << reply.body;
        if (!code.empty()) {
            EXPECT_EQ(reply.json.value("error", ""), code) << reply.body;
        }
        break;
    }
}

TEST(RobustnessHttp, UrlTextThatIsNotUtf8IsRefusedInTheFamilyShape)
{
    auto& server = sharedServer();
    struct Case {
        const char* name;
        const char* method;
        std::string path;
        int status;
        Family family;
        const char* code;
    };
    // Ends in an ampersand so that each row can append one more query parameter directly.
    const std::string table = "/rest/v1/teardowns?select=id&";
    // Each bad row breaks UTF-8 in its own place or way. "%C3%28" has a lead byte without a
    // continuation byte, "%E2%82" stops one byte short, "%C0%AF" is a slash in two bytes, and
    // "%ED%A0%80" would be the surrogate U+D800. "%F4%90%80%80" would be U+110000, one past the
    // limit, while "%F4%8F%BF%BF" is U+10FFFF and has to pass.
    const Case cases[] = {
        {"filter key", "GET", table + "%FF=eq.1", 400, Family::Rest, "22021"},
        {"filter operator", "GET", table + "id=%FE%FF.1", 400, Family::Rest, "22021"},
        {"filter value", "GET", table + "title=eq.%C3%28", 400, Family::Rest, "22021"},
        {"select", "GET", "/rest/v1/teardowns?select=id,%FF", 400, Family::Rest, "22021"},
        {"order", "GET", table + "order=title%E2%82", 400, Family::Rest, "22021"},
        {"limit", "GET", table + "limit=1%FF", 400, Family::Rest, "22021"},
        {"in list", "GET", table + "id=in.(1,%FF)", 400, Family::Rest, "22021"},
        {"overlong slash", "GET", table + "title=eq.%C0%AF", 400, Family::Rest, "22021"},
        {"surrogate", "GET", table + "title=eq.%ED%A0%80", 400, Family::Rest, "22021"},
        {"past the last code point", "GET", table + "title=eq.%F4%90%80%80", 400, Family::Rest,
         "22021"},
        {"rpc parameter by GET", "GET", "/rest/v1/rpc/search_teardowns?q=%FF", 400, Family::Rest,
         "22021"},
        {"media path", "GET", "/storage/v1/object/public/guide-media/%FF.png", 400, Family::Storage,
         "invalid_request"},
        {"logout scope", "POST", "/auth/v1/logout?scope=%FF", 400, Family::Auth,
         "validation_failed"},
        {"grant type", "POST", "/auth/v1/token?grant_type=pass%FFword", 400, Family::Auth,
         "validation_failed"},
        {"function query", "POST", "/functions/v1/chat?x=%FF", 400, Family::Function,
         "bad_request"},
        // UTF-8 that is valid, up to the last code point, goes through.
        {"umlauts", "GET", table + "title=eq.%C3%84%C3%96%C3%9C", 200, Family::Rest, ""},
        {"last code point", "GET", table + "title=eq.%F4%8F%BF%BF", 200, Family::Rest, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = server.call(c.method, c.path);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        // The two valid rows answer with rows instead of an error body, so there is no shape to
        // check.
        if (c.status >= 400)
            expectShape(reply, c.family, c.code);
    }
}

TEST(RobustnessHttp, ClientAddressIsThePeerUnlessATrustedProxyNamesOne)
{
    struct Case {
        const char* name;
        const char* peer;
        const char* forwardedFor;
        std::vector<std::string> proxies;
        const char* client;
    };
    const std::vector<std::string> two{"10.0.0.1", "10.0.0.2"};
    // The header counts only when the peer is a named proxy. It is then read from the right:
    // trusted hops are passed over and the first other address is the client, because anything
    // further left may have been written by the client itself. If a hop does not parse, the last
    // good address stands, so "evil" in front of the second proxy yields that proxy. Results are
    // in canonical form, with IPv4-mapped addresses reduced to IPv4.
    const Case cases[] = {
        {"no proxy named", "198.51.100.4", "203.0.113.7", {}, "198.51.100.4"},
        {"peer is not the proxy", "198.51.100.4", "203.0.113.7", {"10.0.0.1"}, "198.51.100.4"},
        {"the hop the proxy appended",
         "10.0.0.1",
         "203.0.113.7, 10.0.0.9",
         {"10.0.0.1"},
         "10.0.0.9"},
        {"a made-up hop left of the real one",
         "10.0.0.1",
         "198.18.0.1, 127.0.0.1, 203.0.113.7",
         {"10.0.0.1", "127.0.0.1"},
         "203.0.113.7"},
        {"trusted proxies in a row", "10.0.0.1", "203.0.113.7, 10.0.0.2", two, "203.0.113.7"},
        {"nothing but trusted proxies", "10.0.0.1", "10.0.0.2", two, "10.0.0.2"},
        {"spaces around the hop", "10.0.0.1", "x,  203.0.113.7 ", {"10.0.0.1"}, "203.0.113.7"},
        {"proxy sends no header", "10.0.0.1", "", {"10.0.0.1"}, "10.0.0.1"},
        {"hop that is no address", "10.0.0.1", "203.0.113.7, evil", {"10.0.0.1"}, "10.0.0.1"},
        {"no address behind a second proxy", "10.0.0.1", "evil, 10.0.0.2", two, "10.0.0.2"},
        {"hop with a port", "10.0.0.1", "203.0.113.7:5000", {"10.0.0.1"}, "10.0.0.1"},
        {"IPv6 hop written canonically",
         "::1",
         "2001:DB8:0:0::1",
         {"127.0.0.1", "::1"},
         "2001:db8::1"},
        {"an IPv4-mapped peer is the IPv4 proxy",
         "::ffff:127.0.0.1",
         "203.0.113.7",
         {"127.0.0.1"},
         "203.0.113.7"},
        {"an IPv4-mapped hop", "10.0.0.1", "::ffff:203.0.113.7", {"10.0.0.1"}, "203.0.113.7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolveClientAddress(c.peer, c.forwardedFor, c.proxies), c.client);
    }
    for (const char* proxy : {"10.0.0.1", "::1"})
        EXPECT_NO_THROW(parseCommandLine({"--data-dir", "/tmp/x", "--trusted-proxy", proxy}));
    // A trusted proxy has to be one literal address. A host name, a range or an empty value stops
    // the command line from parsing, so the mistake shows at start and not as a proxy that never
    // matches.
    for (const char* proxy : {"proxy.local", "10.0.0.0/8", ""}) {
        EXPECT_THROW(parseCommandLine({"--data-dir", "/tmp/x", "--trusted-proxy", proxy}),
                     std::invalid_argument)
            << proxy;
    }
    SCOPED_TRACE("repeated header fields are one list, in order");
    // Field names match whatever their case, and later fields go to the right. That order matters
    // because the chain is read from the right: the field added last, nearest the server, has to
    // win over one sent earlier.
    EXPECT_EQ(forwardedForChain({{"X-Forwarded-For", "198.18.0.1"},
                                 {"Accept", "*/*"},
                                 {"x-forwarded-for", "203.0.113.7"}}),
              "198.18.0.1, 203.0.113.7");
}

// A server of its own with short deadlines and a small per-client cap, so nothing waits long.
ServerConfig edgeConfig()
{
    // The values fit the tests below. Four connections per client is exactly what each idle
    // address opens in the slow-connection test, and with two threads that test would stall if
    // every open socket held one.
    auto config = LiveServer::defaultConfig();
    config.headTimeoutSeconds = 1;
    config.idleTimeoutSeconds = 1;
    config.maxConnectionsPerClient = 4;
    config.threads = 2;
    return config;
}

LiveServer& edgeServer()
{
    // Built on first use and then shared, so accounts and still-open connections carry over from
    // one test to the next within the process.
    static LiveServer server(edgeConfig());
    return server;
}

// The blank line that ends the head is added here, so extra must be empty or end in its own CRLF.
// Without that, the final CRLF would only finish the last field and the server would go on waiting
// for the head.
std::string head(const std::string& method, const std::string& path, const std::string& key,
                 const std::string& extra = {})
{
    return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + key + "\r\n" + extra +
           "\r\n";
}

// Answers that depend only on the head come at once: the body deadline (30 s) is far beyond the
// reading limit, so a server that waited for a body would fail these.
TEST(RobustnessHttp, BrokenFramingIsAnsweredFromTheHead)
{
    auto& server = edgeServer();
    const auto& key = server.anonKey();
    struct Case {
        const char* name;
        std::string request;
        int status;
        Family family;
        const char* code;
    };
    // Declares a body of which no byte is ever sent.
    const std::string over = "Content-Length: 2000000\r\n";
    // A negative, garbled or contradictory length gets 400 instead of a best guess: with lengths 2
    // and 3 nobody can tell where the next request starts. "HELLO" has no path to pick a family
    // from and is expected in the Rest shape.
    const Case cases[] = {
        {"length over the limit", head("POST", "/rest/v1/chat_messages", key, over), 413,
         Family::Rest, "PGRST413"},
        {"length over the limit, auth", head("POST", "/auth/v1/signup", key, over), 413,
         Family::Auth, "request_entity_too_large"},
        {"length over the limit, function", head("POST", "/functions/v1/chat", key, over), 413,
         Family::Function, "payload_too_large"},
        {"negative length",
         head("POST", "/rest/v1/rpc/search_teardowns", key, "Content-Length: -1\r\n"), 400,
         Family::Rest, ""},
        {"garbled length", head("POST", "/auth/v1/signup", key, "Content-Length: 12abc\r\n"), 400,
         Family::Auth, ""},
        {"two lengths",
         head("POST", "/rest/v1/rpc/search_teardowns", key,
              "Content-Length: 2\r\nContent-Length: 3\r\n"),
         400, Family::Rest, ""},
        // Read as "{}": the search needs its parameter.
        {"post without a body", head("POST", "/rest/v1/rpc/search_teardowns", key), 404,
         Family::Rest, "PGRST202"},
        {"sign-up without a body", head("POST", "/auth/v1/signup", key), 400, Family::Auth,
         "bad_json"},
        {"head over the limit",
         head("GET", "/rest/v1/teardowns", key, "X-Pad: " + std::string(20000, 'p') + "\r\n"), 431,
         Family::Rest, ""},
        {"not HTTP", "HELLO\r\n\r\n", 400, Family::Rest, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a new connection, since after broken framing the old one has no known
        // position for another request.
        RawConnection connection(server.port());
        ASSERT_TRUE(connection.connected());
        ASSERT_TRUE(connection.send(c.request));
        const auto reply = connection.readReply(std::chrono::seconds(10));
        EXPECT_EQ(reply.status, c.status) << reply.body;
        if (c.status >= 400)
            expectShape(reply, c.family, c.code);
    }
}

// A chunked body is cut at the limit: the sender is stopped (answer, then close) long before it
// has sent what it meant to.
TEST(RobustnessHttp, ChunkedBodiesStopAtTheLimit)
{
    auto& server = edgeServer();
    const auto me = server.signUp();
    struct Case {
        const char* name;
        std::string path;
        std::string token;
        size_t bytes;
        int status;
        Family family;
        const char* code;
    };
    // Far more than the socket buffers should absorb, so a sender that gets all of it out means
    // the server kept reading. It also marks the rows that must be cut off.
    constexpr size_t kMeant = 64 * 1024 * 1024;
    // The last row stays under the limit, so its 1000 letters are read to the end and fail as
    // JSON, which shows that an ordinary chunked body does get through to the parser.
    const Case cases[] = {
        {"table insert", "/rest/v1/chat_messages", me.accessToken, kMeant, 413, Family::Rest,
         "PGRST413"},
        {"search with the anon key", "/rest/v1/rpc/search_teardowns", server.anonKey(), kMeant, 413,
         Family::Rest, "PGRST413"},
        {"function", "/functions/v1/chat", me.accessToken, kMeant, 413, Family::Function,
         "payload_too_large"},
        {"under the limit", "/rest/v1/rpc/search_teardowns", server.anonKey(), 1000, 400,
         Family::Rest, "PGRST102"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection connection(server.port(), "127.0.5.1");
        ASSERT_TRUE(connection.connected());
        ASSERT_TRUE(connection.send(
            head("POST", c.path, server.anonKey(),
                 "Authorization: Bearer " + c.token + "\r\nTransfer-Encoding: chunked\r\n")));
        std::atomic<size_t> sent = 0;
        // The body is written from a second thread so that this one can read an answer that
        // arrives while the sender is still busy.
        std::thread sender([&] {
            // A chunk starts with its length in hex: 65536 bytes give "10000" and the small case
            // gives "3e8" for its 1000. Both totals are whole multiples of their chunk, so sent
            // can reach c.bytes exactly.
            const size_t chunkSize = std::min<size_t>(c.bytes, 64 * 1024);
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", chunkSize);
            const std::string chunk = size + std::string(chunkSize, 'x') + "\r\n";
            // Ends when everything is out or when send fails because the server has closed. In the
            // second case the closing chunk below fails too, and its result is deliberately not
            // looked at.
            while (sent < c.bytes && connection.send(chunk))
                sent += chunkSize;
            connection.send("0\r\n\r\n");
        });
        const auto reply = connection.readReply(std::chrono::seconds(30));
        // The thread uses connection, sent and c by reference, so it must end before they go. No
        // ASSERT may stand between its start and this join, because returning with a joinable
        // thread terminates the program.
        sender.join();
        EXPECT_EQ(reply.status, c.status) << reply.body;
        expectShape(reply, c.family, c.code);
        if (c.bytes == kMeant) {
            EXPECT_LT(sent.load(), kMeant);
        }
    }
}

TEST(RobustnessHttp, SlowAndIdleConnectionsDoNotHoldUpOthers)
{
    auto& server = edgeServer();
    // 200 idle sockets from 50 addresses (under the per-client cap) and 8 heads sent a byte at a
    // time, each from its own address.
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int a = 1; a <= 50; ++a) {
        for (int i = 0; i < 4; ++i)
            idle.push_back(
                std::make_unique<RawConnection>(server.port(), "127.0.6." + std::to_string(a)));
    }
    std::atomic<int> cutOff = 0;
    std::atomic<int> sending = 0;
    std::vector<std::thread> slow;
    for (int i = 1; i <= 8; ++i) {
        slow.emplace_back([&, i] {
            RawConnection connection(server.port(), "127.0.7." + std::to_string(i));
            const std::string request = head("GET", "/rest/v1/teardowns", server.anonKey());
            bool started = false;
            // The head is over 60 bytes long, so at 250 ms a byte it would take more than 15
            // seconds, while the head deadline is one second. Each byte arrives well within that
            // second, so a timer restarted by every byte would never cut it off.
            for (const char byte : request) {
                if (!connection.send(std::string_view(&byte, 1))) {
                    ++cutOff;
                    return;
                }
                // exchange returns the old value, so each thread counts itself once, after its
                // first byte has gone out.
                if (!std::exchange(started, true))
                    ++sending;
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
        });
    }
    // The normal request comes while every slow head is on its way.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The wait is bounded, so a connection that never starts shows up as a wrong count and not as
    // a hang. The check after it is an EXPECT because the threads still have to be joined.
    while (sending.load() < 8 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(sending.load(), 8);
    const auto normal = server.call("GET", "/rest/v1/rpc/search_teardowns?q=iphone");
    EXPECT_EQ(normal.status, 200);
    for (auto& thread : slow)
        thread.join();
    // The head deadline ends both kinds: the slow heads before they were complete.
    EXPECT_EQ(cutOff.load(), 8);
    int closed = 0;
    // The conditional applies to the whole && expression: a socket adds 1 only if it had connected
    // and was then closed by the server.
    for (auto& connection : idle)
        closed += connection->connected() && connection->closedByServer() ? 1 : 0;
    EXPECT_EQ(closed, 200);
}

TEST(RobustnessHttp, ConnectionsPerClientAreCapped)
{
    // Keeps the default deadlines instead of the one-second ones of edgeServer, because the held
    // connections stay silent until later in the test.
    auto config = LiveServer::defaultConfig();
    config.maxConnectionsPerClient = 3;
    LiveServer server(config);
    const std::string request =
        head("GET", "/rest/v1/teardowns?select=id&limit=1", server.anonKey());
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(std::make_unique<RawConnection>(server.port(), "127.0.8.1"));
    RawConnection extra(server.port(), "127.0.8.1");
    // The fourth connection is still accepted at TCP level. The cap shows in the server closing it
    // afterwards, not in a failed connect.
    ASSERT_TRUE(extra.connected());
    EXPECT_TRUE(extra.closedByServer());

    // Another client is not affected, and the held connections work.
    RawConnection other(server.port(), "127.0.8.2");
    ASSERT_TRUE(other.send(request));
    EXPECT_EQ(other.readReply().status, 200);
    ASSERT_TRUE(held[0]->send(request));
    EXPECT_EQ(held[0]->readReply().status, 200);

    // A closed connection frees its place (the server notices the close a moment later).
    held.pop_back();
    int status = 0;
    // Retries up to 50 times with a pause. Each attempt has its own socket, released at the end of
    // the round, so failed tries do not pile up against the cap.
    for (int attempt = 0; attempt < 50 && status != 200; ++attempt) {
        RawConnection again(server.port(), "127.0.8.1");
        if (again.send(request))
            status = again.readReply(std::chrono::seconds(2)).status;
        if (status != 200)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(status, 200);
}

TEST(RobustnessHttp, KeptAliveConnectionsServeSeveralRequestsThenCloseWhenIdle)
{
    auto& server = edgeServer();
    const std::string request =
        head("GET", "/rest/v1/teardowns?select=id&limit=1", server.anonKey());
    struct Case {
        const char* name;
        std::string requests;
        int replies;
    };
    // Only the first row leaves the connection open after its answers, so there the close comes
    // from the idle deadline. In the other two the close follows from the protocol: HTTP/1.0 does
    // not keep alive by default, and the third asks for it.
    const Case cases[] = {
        {"two requests in one write", request + request, 2},
        {"HTTP/1.0 closes after its answer",
         "GET /rest/v1/teardowns?select=id&limit=1 HTTP/1.0\r\napikey: " + server.anonKey() +
             "\r\n\r\n",
         1},
        {"Connection: close",
         head("GET", "/rest/v1/teardowns?select=id&limit=1", server.anonKey(),
              "Connection: close\r\n"),
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection connection(server.port(), "127.0.9.1");
        ASSERT_TRUE(connection.send(c.requests));
        for (int i = 0; i < c.replies; ++i)
            EXPECT_EQ(connection.readReply().status, 200) << i;
        EXPECT_TRUE(connection.closedByServer());
    }
}

// HEAD is answered with the head the GET would have and never a body, errors included: on a
// kept-alive connection the next answer has to start right after the blank line.
TEST(RobustnessHttp, HeadAnswersCarryNoBodyWhateverTheStatus)
{
    auto& server = edgeServer();
    const auto& key = server.anonKey();
    const std::string next = head("GET", "/rest/v1/teardowns?select=id&limit=1", key);
    struct Case {
        const char* name;
        std::string path;
        std::string key;
        int status;
    };
    const Case cases[] = {
        {"table rows", "/rest/v1/teardowns?select=id&limit=2", key, 200},
        {"no such table", "/rest/v1/nope", key, 404},
        {"no such column", "/rest/v1/teardowns?select=nope", key, 400},
        {"bad filter", "/rest/v1/teardowns?id=zz.1", key, 400},
        {"no API key", "/rest/v1/teardowns", "", 401},
        {"no such route", "/nowhere", key, 404},
        {"auth route without a GET", "/auth/v1/signup", key, 404},
        {"missing public object", "/storage/v1/object/public/guide-media/none.png", key, 404},
        {"rpc that does not exist", "/rest/v1/rpc/nope", key, 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The GET serves as the reference: its status confirms the row, and its body size is the
        // Content-Length that HEAD has to announce.
        const auto get = server.call("GET", c.path, {}, {{"apikey", c.key}}, false);
        ASSERT_EQ(get.status, c.status) << get.body;
        RawConnection connection(server.port(), "127.0.9.2");
        // Both requests go out in one write. If the HEAD answer carried a body, those bytes would
        // come first when the second answer is read, and its status line would not parse.
        ASSERT_TRUE(connection.send(head("HEAD", c.path, c.key) + next));
        // The reader has to be told that this answers a HEAD, because Content-Length names bytes
        // that never follow.
        const auto reply = connection.readReply(std::chrono::seconds(20), true);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.header("Content-Length"), std::to_string(get.body.size()));
        const auto after = connection.readReply();
        EXPECT_EQ(after.status, 200) << after.body;
        EXPECT_TRUE(after.json.is_array()) << after.body;
    }
}

} // namespace
} // namespace torv::backend::test
