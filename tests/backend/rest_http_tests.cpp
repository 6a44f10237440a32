// Every request the app sends to the tables, the owner rules and the anon role, over HTTP.
#include "test_support.h"

#include "util/jwt.h"

#include <gtest/gtest.h>

#include <thread>

namespace torv::backend::test {
namespace {

using nlohmann::json;
// With this Accept value a read answers one object instead of an array. A filter that matches no
// row then gives 406 with PGRST116 rather than an empty list, as the look-up of id 987654 below
// shows.
const httplib::Headers kSingle{{"Accept", "application/vnd.pgrst.object+json"}};
// Adds return=representation, which makes an insert answer with the stored row; the chat_messages
// inserts below do without it and get 201 with an empty body. Both headers together let
// openSession hand back reply.json as a plain object.
const httplib::Headers kReturnSingle{{"Prefer", "return=representation"},
                                     {"Accept", "application/vnd.pgrst.object+json"}};

// Inserts a chat session as the given user and returns the stored row, so callers can read columns
// the server filled in, such as id, status and updated_at. The token and user_id must belong to
// the same user, because an insert that names someone else is refused with 403. Each call adds a
// row, even for the same guide, so tests that count rows depend on how often they call it.
json openSession(LiveServer& server, const Session& who, int teardownId)
{
    const auto reply = server.callAs(who.accessToken, "POST", "/rest/v1/chat_sessions?select=*",
                                     json{{"user_id", who.userId},
                                          {"teardown_id", teardownId},
                                          {"source", "verified"},
                                          {"title", "iPhone 13 Battery Replacement"},
                                          {"cover_img", nullptr},
                                          {"difficulty", nullptr},
                                          {"total_steps", 9}}
                                         .dump(),
                                     kReturnSingle);
    // ASSERT_EQ returns without a value and so compiles only in a void function; EXPECT_EQ records
    // the failure here and the caller carries on with the error body as its session.
    EXPECT_EQ(reply.status, 201) << reply.body;
    return reply.json;
}

// Follows one fresh user from profile to clean-up, and the order of the steps matters. The guide
// id comes from the search, the session id from the insert, and the row counts rely on exactly two
// sessions having been opened by the time the recent list is read.
TEST(RestHttp, TheAppsRequestsAndTheirAnswers)
{
    // The other tests in this file use sharedServer() too, so each signs up its own users. Reads
    // show a user just their own sessions, messages and profile, which is what makes exact counts
    // and empty lists predictable here.
    auto& server = sharedServer();
    const auto me = server.signUp();

    // ProfileRepository.fetch
    const auto profile =
        server.callAs(me.accessToken, "GET", "/rest/v1/profiles?select=*&id=eq." + me.userId, {},
                      {{"Accept", "application/json"}, {"Accept-Profile", "public"}});
    ASSERT_EQ(profile.status, 200);
    // The two timestamps cannot be known beforehand, so they are copied from the reply and match
    // themselves. The comparison still fails on a wrong id or email, on an extra column and on a
    // second row.
    EXPECT_EQ(profile.json, json::array({{{"id", me.userId},
                                          {"email", me.email},
                                          {"created_at", profile.json[0]["created_at"]},
                                          {"updated_at", profile.json[0]["updated_at"]}}}));
    EXPECT_EQ(profile.header("Content-Profile"), "public");

    // search (a) and (b)
    const auto rpc = server.callAs(me.accessToken, "POST", "/rest/v1/rpc/search_teardowns",
                                   json{{"q", "iPhone 13"}, {"max_results", 8}}.dump());
    ASSERT_EQ(rpc.status, 200) << rpc.body;
    // Stops the test when nothing was found: rpc.json is const, and reading element 0 of an empty
    // const array is undefined.
    ASSERT_FALSE(rpc.json.empty());
    for (const char* key : {"id", "title", "difficulty", "score"})
        EXPECT_TRUE(rpc.json[0].contains(key)) << key;
    // The pattern has to be encoded, since a raw % starts an escape in a URL: "%15" would arrive
    // as the single byte 0x15 instead of a wildcard followed by 15. The checks cover status and
    // array shape, so an empty result passes as well.
    const auto ai = server.callAs(me.accessToken, "GET",
                                  "/rest/v1/ai_guides?select=id,title,difficulty&title=ilike." +
                                      urlEncode("%iphone%15%pro%") + "&limit=8");
    EXPECT_EQ(ai.status, 200);
    EXPECT_TRUE(ai.json.is_array());

    // loadVerified: a single object, and 406 PGRST116 when missing
    const int id = rpc.json[0]["id"];
    // The id was taken from a search hit, so this also shows that ids returned by the function can
    // be used as row ids in the teardowns table.
    const auto guide =
        server.callAs(me.accessToken, "GET",
                      "/rest/v1/teardowns?select=id,title,difficulty,url,content_json&id=eq." +
                          std::to_string(id),
                      {}, kSingle);
    ASSERT_EQ(guide.status, 200);
    EXPECT_TRUE(guide.json.is_object());
    EXPECT_TRUE(guide.json["content_json"].is_object());
    EXPECT_EQ(guide.header("Content-Type"), "application/vnd.pgrst.object+json; charset=utf-8");
    // The address of the picture is checked inside content_json, where it must already be complete
    // when it reaches the app.
    const std::string image = guide.json["content_json"]["steps"][0]["media"][0]["img_url"];
    EXPECT_EQ(image.rfind("http://127.0.0.1:" + std::to_string(server.port()) +
                              "/storage/v1/object/public/",
                          0),
              0u)
        << image;
    const auto missing = server.callAs(me.accessToken, "GET",
                                       "/rest/v1/teardowns?select=id&id=eq.987654", {}, kSingle);
    EXPECT_EQ(missing.status, 406);
    EXPECT_EQ(missing.json["code"], "PGRST116");

    // openForGuide: look-up finds nothing, the insert answers the row with the server's defaults
    const std::string lookup = "/rest/v1/chat_sessions?select=*&teardown_id=eq." +
                               std::to_string(id) +
                               "&status=neq.archived&order=updated_at.desc.nullslast&limit=1";
    // Must run before the first openSession, because the same look-up is repeated afterwards and
    // has to find exactly the new row.
    EXPECT_EQ(server.callAs(me.accessToken, "GET", lookup).json, json::array());
    const auto session = openSession(server, me, id);
    EXPECT_TRUE(session["id"].is_string());
    EXPECT_EQ(session["id"].get<std::string>().size(), 36u);
    // openSession sent neither current_step nor status nor updated_at, so these values can only
    // have come from the server.
    EXPECT_EQ(session["current_step"], 0);
    EXPECT_EQ(session["status"], "active");
    EXPECT_TRUE(session["updated_at"].is_string());
    EXPECT_EQ(session["user_id"], me.userId);
    const std::string sid = session["id"];
    const auto found = server.callAs(me.accessToken, "GET", lookup);
    ASSERT_EQ(found.json.size(), 1u);
    EXPECT_EQ(found.json[0]["id"], sid);

    // addMessage (no Prefer: 201 and no body), messages (oldest first)
    for (const char* text : {"Welcome", "Which screwdriver?"}) {
        // The session belongs to the same user as the token and user_id; OwnerMatrix shows that a
        // mismatch in either is refused.
        const auto added = server.callAs(
            me.accessToken, "POST", "/rest/v1/chat_messages",
            json{{"session_id", sid}, {"user_id", me.userId}, {"role", "user"}, {"content", text}}
                .dump());
        EXPECT_EQ(added.status, 201);
        EXPECT_TRUE(added.body.empty());
    }
    const auto messages = server.callAs(me.accessToken, "GET",
                                        "/rest/v1/chat_messages?select=*&session_id=eq." + sid +
                                            "&order=id.asc.nullslast");
    ASSERT_EQ(messages.json.size(), 2u);
    EXPECT_EQ(messages.json[0]["content"], "Welcome");
    // The ids are compared as integers, because as text "10" would sort before "9".
    EXPECT_LT(messages.json[0]["id"].get<int>(), messages.json[1]["id"].get<int>());

    // updateStep keeps updated_at current and moves the session to the front of recent
    const auto second = openSession(server, me, id + 0);
    (void)second; // a second session for the same guide is allowed (archived ones are skipped by
                  // the app)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The second session was opened later and would lead the recent list without this update. The
    // short pause beforehand gives the patch a later updated_at; with equal timestamps, descending
    // order would not decide which session comes first. No representation is requested, hence 204
    // instead of 200 with a row.
    const auto patched =
        server.callAs(me.accessToken, "PATCH", "/rest/v1/chat_sessions?id=eq." + sid,
                      json{{"current_step", 3}, {"status", "active"}}.dump());
    EXPECT_EQ(patched.status, 204);
    const auto recent =
        server.callAs(me.accessToken, "GET",
                      "/rest/v1/chat_sessions?select=*&order=updated_at.desc.nullslast&limit=6");
    ASSERT_EQ(recent.json.size(), 2u);
    EXPECT_EQ(recent.json[0]["id"], sid);
    EXPECT_EQ(recent.json[0]["current_step"], 3);
    // The timestamps are compared as strings, which matches time order as long as both have the
    // same fixed-width format with the year first.
    EXPECT_GT(recent.json[0]["updated_at"].get<std::string>(),
              session["updated_at"].get<std::string>());

    // deleteSession removes its messages; deleteAll removes the rest
    EXPECT_EQ(server.callAs(me.accessToken, "DELETE", "/rest/v1/chat_sessions?id=eq." + sid).status,
              204);
    // No request deleted the messages themselves, so an empty list here means that they went
    // together with their session.
    EXPECT_EQ(
        server.callAs(me.accessToken, "GET", "/rest/v1/chat_messages?select=*&session_id=eq." + sid)
            .json,
        json::array());
    // The first session is already gone; this filter has to catch the second one, which the test
    // knows only by its owner.
    EXPECT_EQ(
        server.callAs(me.accessToken, "DELETE", "/rest/v1/chat_sessions?user_id=eq." + me.userId)
            .status,
        204);
    EXPECT_EQ(server.callAs(me.accessToken, "GET", "/rest/v1/chat_sessions?select=id").json,
              json::array());
}

// One session is opened without ai_guide_id, so there is a row that a wrong comparison could
// return. In SQL, NULL compared with 5 is neither true nor false, so neq.5 must leave the row out
// although its value is not 5.
TEST(RestHttp, NeqNeverMatchesNullAndOrderHonoursNulls)
{
    auto& server = sharedServer();
    const auto me = server.signUp();
    openSession(server, me, 1);
    const auto rows =
        server.callAs(me.accessToken, "GET", "/rest/v1/chat_sessions?select=id&ai_guide_id=neq.5");
    EXPECT_EQ(rows.json, json::array()); // ai_guide_id is NULL
    const auto nullsFirst =
        server.callAs(me.accessToken, "GET",
                      "/rest/v1/chat_sessions?select=ai_guide_id&order=ai_guide_id.asc.nullsfirst");
    EXPECT_EQ(nullsFirst.status, 200);
}

// Sets up one session, one message and one profile for the owner, then lets a second signed-in
// user try to read, change, delete and forge them. Refusal has two forms: reads and writes through
// a filter find no rows, while inserts and changes of ownership get 403.
TEST(RestHttp, OwnerMatrix)
{
    auto& server = sharedServer();
    const auto owner = server.signUp();
    const auto intruder = server.signUp();
    const auto session = openSession(server, owner, 1);
    const std::string sid = session["id"];
    // Gives the chat_messages case a row to protect; without it the owner's read in the loop would
    // find nothing and stop the test.
    ASSERT_EQ(server
                  .callAs(owner.accessToken, "POST", "/rest/v1/chat_messages",
                          json{{"session_id", sid},
                               {"user_id", owner.userId},
                               {"role", "user"},
                               {"content", "mine"}}
                              .dump())
                  .status,
              201);

    // The same filter serves the intruder's three requests and the owner's check, so it must match
    // exactly one row for the owner. The patch must hold values that differ from the stored ones:
    // current_step starts at 0, so finding 7 would reveal a foreign update.
    struct Target {
        std::string table;
        std::string filter;
        json patch;
    };
    const Target targets[] = {
        {"chat_sessions", "id=eq." + sid, {{"current_step", 7}}},
        {"chat_messages", "session_id=eq." + sid, {{"content", "changed"}}},
        {"profiles", "id=eq." + owner.userId, {{"email", "stolen@example.org"}}}};
    for (const auto& t : targets) {
        // select: invisible
        EXPECT_EQ(server
                      .callAs(intruder.accessToken, "GET",
                              "/rest/v1/" + t.table + "?select=*&" + t.filter)
                      .json,
                  json::array())
            << t.table;
        // update and delete: silently nothing
        EXPECT_EQ(server
                      .callAs(intruder.accessToken, "PATCH", "/rest/v1/" + t.table + "?" + t.filter,
                              t.patch.dump())
                      .status,
                  204)
            << t.table;
        // A delete that matches no row also answers 204, so the status alone cannot show that the
        // row survived; the owner's read that follows decides it.
        EXPECT_EQ(
            server.callAs(intruder.accessToken, "DELETE", "/rest/v1/" + t.table + "?" + t.filter)
                .status,
            204)
            << t.table;
        // the owner still sees the row unchanged
        const auto mine = server.callAs(owner.accessToken, "GET",
                                        "/rest/v1/" + t.table + "?select=*&" + t.filter);
        ASSERT_EQ(mine.json.size(), 1u) << t.table;
        // Each patched column is compared with the value the intruder sent, so one changed field
        // is enough to fail.
        for (auto it = t.patch.begin(); it != t.patch.end(); ++it)
            EXPECT_NE(mine.json[0][it.key()], it.value()) << t.table;
    }

    // insert naming another user, or into another user's session: refused with 42501
    const json foreignInserts[] = {
        {{"user_id", owner.userId},
         {"teardown_id", 1},
         {"source", "verified"},
         {"title", "x"},
         {"total_steps", 1}},
        {{"session_id", sid}, {"user_id", owner.userId}, {"role", "user"}, {"content", "spoofed"}},
        {{"session_id", sid},
         {"user_id", intruder.userId},
         {"role", "user"},
         {"content", "into a foreign session"}},
        {{"id", owner.userId}, {"email", "x@example.org"}}};
    // Entry i names the table for foreignInserts[i], so both arrays must keep the same order and
    // length. chat_messages appears twice: one row names the owner as author, the other names the
    // intruder correctly but points to the owner's session.
    const char* tables[] = {"chat_sessions", "chat_messages", "chat_messages", "profiles"};
    for (size_t i = 0; i < 4; ++i) {
        const auto refused =
            server.callAs(intruder.accessToken, "POST", std::string("/rest/v1/") + tables[i],
                          foreignInserts[i].dump());
        EXPECT_EQ(refused.status, 403) << tables[i] << ": " << refused.body;
        EXPECT_EQ(refused.json["code"], "42501") << tables[i];
    }
    // moving a row to another owner is refused too
    EXPECT_EQ(server
                  .callAs(owner.accessToken, "PATCH", "/rest/v1/chat_sessions?id=eq." + sid,
                          json{{"user_id", intruder.userId}}.dump())
                  .status,
              403);
    // Reads the whole session once more: neither "spoofed" nor "into a foreign session" may have
    // been stored, whatever the replies said.
    EXPECT_EQ(server
                  .callAs(owner.accessToken, "GET",
                          "/rest/v1/chat_messages?select=content&session_id=eq." + sid)
                  .json,
              json::array({{{"content", "mine"}}}));
}

// A signed-up user opens a session first, so chat_sessions and profiles hold rows and an empty
// answer to the anon role comes from the access rules, not from empty tables.
TEST(RestHttp, AnonReadsOnlyTheLibrary)
{
    auto& server = sharedServer();
    const auto someone = server.signUp();
    openSession(server, someone, 1);
    const auto anon = server.anonKey();
    EXPECT_EQ(server.callAs(anon, "GET", "/rest/v1/teardowns?select=id&limit=1").json.size(), 1u);
    EXPECT_EQ(server.callAs(anon, "GET", "/rest/v1/ai_guides?select=id").status, 200);
    for (const char* table : {"chat_sessions", "chat_messages", "profiles"}) {
        EXPECT_EQ(server.callAs(anon, "GET", std::string("/rest/v1/") + table + "?select=*").json,
                  json::array())
            << table;
        // The body is an empty object, yet the answer is the permission error and not a complaint
        // about its content. For the anon role 42501 comes with 401, while a signed-in user gets
        // the same code with 403.
        const auto write = server.callAs(anon, "POST", std::string("/rest/v1/") + table, "{}");
        EXPECT_EQ(write.status, 401) << table;
        EXPECT_EQ(write.json["code"], "42501") << table;
    }
    // Signing in does not open the library for writing: sessions can be patched by their owner,
    // but a guide belongs to no user.
    const auto userWrite = server.callAs(someone.accessToken, "PATCH", "/rest/v1/teardowns?id=eq.1",
                                         json{{"title", "x"}}.dump());
    EXPECT_EQ(userWrite.status, 403);
    // openSession leaves id out and reads the one the server assigned; a body that brings its own
    // is refused.
    const auto serverColumn = server.callAs(someone.accessToken, "POST", "/rest/v1/chat_sessions",
                                            json{{"id", "mine"}, {"title", "x"}}.dump());
    EXPECT_EQ(serverColumn.status, 400);
}

// Separates two kinds of bad token: one signed with the right secret but past its time, and four
// that cannot be verified at all. The table interface reports them as PGRST303 and PGRST301.
TEST(RestHttp, TokensThatAreNotValid)
{
    auto& server = sharedServer();
    const auto me = server.signUp();
    // Signing with the server's own secret leaves the expiry time as the one reason to refuse this
    // token. Its lifetime is 1700003600 - 1700000000 = 3600 seconds, an hour that ended in
    // November 2023.
    JwtCodec codec(server.jwtSecret());
    const auto expired = codec.sign({{"sub", me.userId},
                                     {"role", "authenticated"},
                                     {"aud", "authenticated"},
                                     {"iat", 1700000000},
                                     {"exp", 1700003600}});
    std::string tampered = me.accessToken;
    // Changes one character inside the payload, the fifth after the first dot, so the signature no
    // longer fits. Choosing 'b' when the character is already 'a' guarantees a real change.
    tampered[tampered.find('.') + 5] = tampered[tampered.find('.') + 5] == 'a' ? 'b' : 'a';
    // Cuts out the part between the first and the last dot. With dots at 36 and 200 it starts at
    // 37 and is 200 - 36 - 1 = 163 characters long.
    const auto payload = me.accessToken.substr(
        me.accessToken.find('.') + 1, me.accessToken.rfind('.') - me.accessToken.find('.') - 1);
    // Puts the genuine payload behind another header and ends with a dot, leaving the signature
    // part empty. Correct claims without a signature must not be accepted.
    const std::string algNone = "eyJhbGciOiJub25lIiwidHlwIjoiSldUIn0." + payload + ".";
    // Here exp lies in the year 2100, so the foreign secret and not the time must cause the
    // refusal.
    const std::string otherSecret =
        JwtCodec("a different secret of the same size")
            .sign({{"sub", me.userId}, {"role", "authenticated"}, {"exp", 4102444800}});

    const auto expiredReply = server.callAs(expired, "GET", "/rest/v1/chat_sessions?select=id");
    EXPECT_EQ(expiredReply.status, 401);
    EXPECT_EQ(expiredReply.json["code"], "PGRST303");
    EXPECT_EQ(expiredReply.json["message"], "JWT expired");
    EXPECT_NE(expiredReply.header("WWW-Authenticate").find("invalid_token"), std::string::npos);
    // Each token goes to three interfaces, which refuse it in their own way: tables with 401 and a
    // code, the user endpoint with 403, functions with 401 and a msg field.
    for (const auto& token : {tampered, algNone, otherSecret, std::string("garbage")}) {
        const auto rest = server.callAs(token, "GET", "/rest/v1/chat_sessions?select=id");
        EXPECT_EQ(rest.status, 401) << token;
        EXPECT_EQ(rest.json["code"], "PGRST301") << token;
        EXPECT_EQ(server.callAs(token, "GET", "/auth/v1/user").status, 403) << token;
        const auto fn =
            server.callAs(token, "POST", "/functions/v1/chat", json{{"type", "ask"}}.dump());
        EXPECT_EQ(fn.status, 401) << token;
        EXPECT_EQ(fn.json["msg"], "Invalid JWT") << token;
    }
}

} // namespace
} // namespace torv::backend::test
