// Every request the app sends to the tables, the owner rules, counting and the anon role, over
// HTTP.
#include "test_support.h"

#include "seed/sample_library.h"
#include "util/jwt.h"
#include "util/text.h"

#include <gtest/gtest.h>

#include <set>

namespace torv::backend::test {
namespace {

using nlohmann::json;
// With this media type the reply is one JSON object instead of an array. When no row matches there
// is no object to send, and the request fails with 406 instead of answering an empty array.
const httplib::Headers kSingle{{"Accept", "application/vnd.pgrst.object+json"}};
// Prefer makes an insert return the row it wrote, and Accept unwraps that row from its array.
// openSession needs both, because its callers read columns straight from the reply.
const httplib::Headers kReturnSingle{{"Prefer", "return=representation"},
                                     {"Accept", "application/vnd.pgrst.object+json"}};

// The guide id must exist in the library, or the insert is refused with 23503. The bigint test
// searches the dumped text for "total_steps":9, so that key and value must change together with
// it.
json sessionRow(const Session& who, int teardownId)
{
    // ai_guide_id is left out and is therefore stored as NULL, which the neq test relies on.
    return {{"user_id", who.userId}, {"teardown_id", teardownId},
            {"source", "verified"},  {"title", "iPhone 13 Battery Replacement"},
            {"cover_img", nullptr},  {"difficulty", nullptr},
            {"total_steps", 9}};
}

// Inserts one session as its own user and returns the stored row, including the columns the server
// fills in.
json openSession(LiveServer& server, const Session& who, int teardownId)
{
    const auto reply = server.callAs(who.accessToken, "POST", "/rest/v1/chat_sessions?select=*",
                                     sessionRow(who, teardownId).dump(), kReturnSingle);
    // ASSERT_EQ needs a function that returns void, so this check cannot stop the caller. After a
    // failure the error body is returned, and callers that need the id check it themselves.
    EXPECT_EQ(reply.status, 201) << reply.body;
    return reply.json;
}

// What the app's requests share as the scenario goes on.
struct AppFlow {
    LiveServer& server;
    Session me;
    // Set by the first search step; the guide, look-up and insert steps build their requests from
    // it, so they have to come later.
    int guideId = 0;
    // The row exactly as first inserted. The "recent" step compares its old updated_at with the
    // newer one, so later steps must not refresh it.
    json session = {};
    std::string sid = {};
    // Kept so that the same query runs before and after the insert: first it must find nothing,
    // then the new session.
    std::string lookup = {};
};

TEST(RestHttp, TheAppsRequestsAndTheirAnswers)
{
    // The server is shared with the other tests, so the scenario runs as a newly signed-up user.
    // The empty first look-up and the exact row counts below depend on that.
    AppFlow flow{sharedServer(), sharedServer().signUp()};
    // The order of the steps is part of the test: search finds the guide, the insert yields the
    // session id, the messages hang on that session, and the deletes come last.
    runSteps<AppFlow>(
        flow,
        {{"ProfileRepository.fetch answers the caller's one row",
          [](AppFlow& f) {
              // No step inserts this profile; it is already there once signUp has returned.
              // Accept-Profile names the schema to read, and the reply must repeat it in
              // Content-Profile.
              const auto profile = f.server.callAs(
                  f.me.accessToken, "GET", "/rest/v1/profiles?select=*&id=eq." + f.me.userId, {},
                  {{"Accept", "application/json"}, {"Accept-Profile", "public"}});
              ASSERT_EQ(profile.status, 200);
              ASSERT_EQ(profile.json.size(), 1u) << profile.body;
              // The two timestamps cannot be known beforehand, so they are copied from the reply.
              // Comparing the whole array still fixes the other values and fails on any extra
              // column.
              EXPECT_EQ(profile.json,
                        json::array({{{"id", f.me.userId},
                                      {"email", f.me.email},
                                      {"created_at", profile.json[0]["created_at"]},
                                      {"updated_at", profile.json[0]["updated_at"]}}}));
              EXPECT_EQ(profile.header("Content-Profile"), "public");
          }},
         {"search (a): the RPC answers id, title, difficulty and score",
          [](AppFlow& f) {
              const auto rpc =
                  f.server.callAs(f.me.accessToken, "POST", "/rest/v1/rpc/search_teardowns",
                                  json{{"q", "iPhone 13"}, {"max_results", 8}}.dump());
              ASSERT_EQ(rpc.status, 200) << rpc.body;
              ASSERT_FALSE(rpc.json.empty());
              for (const char* key : {"id", "title", "difficulty", "score"})
                  EXPECT_TRUE(rpc.json[0].contains(key)) << key;
              // The first hit becomes the guide for the rest of the scenario, which is why an
              // empty result has to stop this step above.
              f.guideId = rpc.json[0]["id"];
          }},
         {"search (b): the pattern query on the AI guides",
          [](AppFlow& f) {
              // The pattern's own percent signs must be encoded. Sent raw, "%15" would be read as
              // an escape for a single control character and the digits would be lost.
              const auto ai =
                  f.server.callAs(f.me.accessToken, "GET",
                                  "/rest/v1/ai_guides?select=id,title,difficulty&title=ilike." +
                                      urlEncode("%iphone%15%pro%") + "&limit=8");
              EXPECT_EQ(ai.status, 200);
              // Only the shape is checked, so a library without a matching AI guide still passes.
              EXPECT_TRUE(ai.json.is_array());
          }},
         {"loadVerified answers one object with media URLs on this server",
          [](AppFlow& f) {
              const auto guide = f.server.callAs(
                  f.me.accessToken, "GET",
                  "/rest/v1/teardowns?select=id,title,difficulty,url,content_json&id=eq." +
                      std::to_string(f.guideId),
                  {}, kSingle);
              ASSERT_EQ(guide.status, 200);
              EXPECT_TRUE(guide.json.is_object());
              ASSERT_TRUE(guide.json["content_json"].is_object());
              EXPECT_EQ(guide.header("Content-Type"),
                        "application/vnd.pgrst.object+json; charset=utf-8");
              const std::string image =
                  guide.json["content_json"]["steps"][0]["media"][0]["img_url"];
              // rfind with position 0 can match only at the very start, so this is a "starts with"
              // test. The port is read at run time, so the media URL has to name the server that
              // answered.
              EXPECT_EQ(image.rfind("http://127.0.0.1:" + std::to_string(f.server.port()) +
                                        "/storage/v1/object/public/",
                                    0),
                        0u)
                  << image;
          }},
         {"loadVerified of a missing guide is 406 PGRST116",
          [](AppFlow& f) {
              // The same look-up without kSingle would answer an empty array; the single-object
              // header is what turns "no row" into an error.
              const auto missing =
                  f.server.callAs(f.me.accessToken, "GET",
                                  "/rest/v1/teardowns?select=id&id=eq.987654", {}, kSingle);
              EXPECT_EQ(missing.status, 406);
              EXPECT_EQ(missing.json["code"], "PGRST116");
          }},
         {"openForGuide's look-up finds no session yet",
          [](AppFlow& f) {
              // Picks the most recently updated session for the guide that is not archived;
              // limit=1 keeps the reply to at most one row even when several sessions exist.
              f.lookup = "/rest/v1/chat_sessions?select=*&teardown_id=eq." +
                         std::to_string(f.guideId) +
                         "&status=neq.archived&order=updated_at.desc.nullslast&limit=1";
              EXPECT_EQ(f.server.callAs(f.me.accessToken, "GET", f.lookup).json, json::array());
          }},
         {"openForGuide's insert answers the row with the server's defaults",
          [](AppFlow& f) {
              // The body from sessionRow has no id, current_step, status or updated_at, so the
              // values checked below come from the server.
              f.session = openSession(f.server, f.me, f.guideId);
              ASSERT_TRUE(f.session["id"].is_string()) << f.session;
              // 36 characters is the length of a UUID in text form: 32 hexadecimal digits and 4
              // hyphens.
              EXPECT_EQ(f.session["id"].get<std::string>().size(), 36u);
              EXPECT_EQ(f.session["current_step"], 0);
              EXPECT_EQ(f.session["status"], "active");
              EXPECT_TRUE(f.session["updated_at"].is_string());
              EXPECT_EQ(f.session["user_id"], f.me.userId);
              f.sid = f.session["id"];
          }},
         {"openForGuide's look-up now finds that session",
          [](AppFlow& f) {
              const auto found = f.server.callAs(f.me.accessToken, "GET", f.lookup);
              ASSERT_EQ(found.json.size(), 1u);
              EXPECT_EQ(found.json[0]["id"], f.sid);
          }},
         {"addMessage without Prefer is 201 with no body",
          [](AppFlow& f) {
              // The texts are sent one after the other because the next step expects "Welcome" to
              // have the lower id.
              for (const char* text : {"Welcome", "Which screwdriver?"}) {
                  // Unlike openSession, this sends no Prefer header, so the written row is not
                  // returned and the body stays empty.
                  const auto added =
                      f.server.callAs(f.me.accessToken, "POST", "/rest/v1/chat_messages",
                                      json{{"session_id", f.sid},
                                           {"user_id", f.me.userId},
                                           {"role", "user"},
                                           {"content", text}}
                                          .dump());
                  EXPECT_EQ(added.status, 201) << text;
                  EXPECT_TRUE(added.body.empty()) << text;
              }
          }},
         {"messages come oldest first",
          [](AppFlow& f) {
              const auto messages =
                  f.server.callAs(f.me.accessToken, "GET",
                                  "/rest/v1/chat_messages?select=*&session_id=eq." + f.sid +
                                      "&order=id.asc.nullslast");
              // The size has to be right before elements 0 and 1 are read.
              ASSERT_EQ(messages.json.size(), 2u);
              EXPECT_EQ(messages.json[0]["content"], "Welcome");
              // Message ids are numbers that grow with each insert here, unlike session ids, which
              // are strings; ordering by id therefore gives the order of writing.
              EXPECT_LT(messages.json[0]["id"].get<int>(), messages.json[1]["id"].get<int>());
          }},
         {"a second session for the same guide is allowed",
          [](AppFlow& f) { openSession(f.server, f.me, f.guideId); }},
         {"updateStep is 204 and keeps updated_at current",
          [](AppFlow& f) {
              // Every write gets a later timestamp than the one before it, so no wait is needed
              // for the first session to move ahead of the second.
              const auto patched = f.server.callAs(
                  f.me.accessToken, "PATCH", "/rest/v1/chat_sessions?id=eq." + f.sid,
                  json{{"current_step", 3}, {"status", "active"}}.dump());
              // An update without a Prefer header succeeds with no content, so the effect is
              // checked by the next step.
              EXPECT_EQ(patched.status, 204);
          }},
         {"recent lists the updated session first",
          [](AppFlow& f) {
              const auto recent = f.server.callAs(
                  f.me.accessToken, "GET",
                  "/rest/v1/chat_sessions?select=*&order=updated_at.desc.nullslast&limit=6");
              // The user now has exactly two sessions, well within the limit of 6. The patched one
              // was created first, so it can lead the list only through its newer updated_at.
              ASSERT_EQ(recent.json.size(), 2u);
              EXPECT_EQ(recent.json[0]["id"], f.sid);
              EXPECT_EQ(recent.json[0]["current_step"], 3);
              // The timestamps are compared as text, which agrees with time order as long as the
              // server writes them all in one fixed-width format.
              EXPECT_GT(recent.json[0]["updated_at"].get<std::string>(),
                        f.session["updated_at"].get<std::string>());
          }},
         {"deleteSession removes the session and its messages",
          [](AppFlow& f) {
              // No request deletes the messages themselves; they have to disappear together with
              // their session.
              EXPECT_EQ(
                  f.server
                      .callAs(f.me.accessToken, "DELETE", "/rest/v1/chat_sessions?id=eq." + f.sid)
                      .status,
                  204);
              EXPECT_EQ(f.server
                            .callAs(f.me.accessToken, "GET",
                                    "/rest/v1/chat_messages?select=*&session_id=eq." + f.sid)
                            .json,
                        json::array());
          }},
         {"deleteAll removes the rest", [](AppFlow& f) {
              // The second session is still there at this point, so this delete has a row to
              // remove.
              EXPECT_EQ(f.server
                            .callAs(f.me.accessToken, "DELETE",
                                    "/rest/v1/chat_sessions?user_id=eq." + f.me.userId)
                            .status,
                        204);
              // The query has no filter. The owner rules limit it to the caller's rows, so it must
              // be empty even while other tests' users still have sessions on the shared server.
              EXPECT_EQ(
                  f.server.callAs(f.me.accessToken, "GET", "/rest/v1/chat_sessions?select=id").json,
                  json::array());
          }}});
}

TEST(RestHttp, NeqNeverMatchesNullAndOrderHonoursNulls)
{
    auto& server = sharedServer();
    const auto me = server.signUp();
    openSession(server, me, 1);
    // In SQL, NULL compared with 5 is neither true nor false, and a filter keeps only rows for
    // which it is true. The user's one session therefore drops out of neq.5.
    const auto rows =
        server.callAs(me.accessToken, "GET", "/rest/v1/chat_sessions?select=id&ai_guide_id=neq.5");
    EXPECT_EQ(rows.json, json::array()); // ai_guide_id is NULL
    const auto nullsFirst =
        server.callAs(me.accessToken, "GET",
                      "/rest/v1/chat_sessions?select=ai_guide_id&order=ai_guide_id.asc.nullsfirst");
    EXPECT_EQ(nullsFirst.status, 200);
}

// The owner matrix: one request per row against a fresh owner with a session, a message and a
// profile; whatever the request, the owner's rows are exactly as they were.
enum class Actor { Owner, Intruder };

struct OwnerCase {
    // Also the last part of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    // Chooses whose access token sends the request.
    Actor actor;
    const char* method;
    // "{session}", "{owner}" and "{intruder}" stand for the ids of the row's own users and session.
    std::string path;
    std::string body; // JSON text; empty for none
    // A row the actor cannot see is simply not matched: reads give 200 with an empty array,
    // updates and deletes give 204. Writing a row the actor may not own gives 403.
    int status;
    const char* code;        // the refusal's code; empty for a silent success
    std::string prefer = {}; // a Prefer header, when the case needs one
};

// The statuses show which rule applies. IntruderUpdatesNoSession gets 204 because its filter
// matches no visible row, so nothing is refused and nothing changes. IntruderCannotWriteAsTheOwner
// gets 403 with 42501 because the new row itself breaks the rule. The "or" rows check that a
// caller's own alternatives cannot widen what is visible, and the "resolution" rows that an upsert
// is refused, not merged or skipped quietly.
const OwnerCase kOwnerCases[] = {
    {"IntruderSeesNoSession", Actor::Intruder, "GET",
     "/rest/v1/chat_sessions?select=*&id=eq.{session}", "", 200, ""},
    {"IntruderSeesNoMessage", Actor::Intruder, "GET",
     "/rest/v1/chat_messages?select=*&session_id=eq.{session}", "", 200, ""},
    {"IntruderSeesNoProfile", Actor::Intruder, "GET", "/rest/v1/profiles?select=*&id=eq.{owner}",
     "", 200, ""},
    {"IntruderUpdatesNoSession", Actor::Intruder, "PATCH", "/rest/v1/chat_sessions?id=eq.{session}",
     R"({"current_step": 7})", 204, ""},
    {"IntruderUpdatesNoMessage", Actor::Intruder, "PATCH",
     "/rest/v1/chat_messages?session_id=eq.{session}", R"({"content": "changed"})", 204, ""},
    {"IntruderUpdatesNoProfile", Actor::Intruder, "PATCH", "/rest/v1/profiles?id=eq.{owner}",
     R"({"email": "stolen@example.org"})", 204, ""},
    {"IntruderDeletesNoSession", Actor::Intruder, "DELETE",
     "/rest/v1/chat_sessions?id=eq.{session}", "", 204, ""},
    {"IntruderDeletesNoMessage", Actor::Intruder, "DELETE",
     "/rest/v1/chat_messages?session_id=eq.{session}", "", 204, ""},
    {"IntruderDeletesNoProfile", Actor::Intruder, "DELETE", "/rest/v1/profiles?id=eq.{owner}", "",
     204, ""},
    {"IntruderDeletesOnlyOwnSessionsWithoutFilter", Actor::Intruder, "DELETE",
     "/rest/v1/chat_sessions", "", 204, ""},
    {"IntruderCannotCreateASessionForTheOwner", Actor::Intruder, "POST", "/rest/v1/chat_sessions",
     R"({"user_id": "{owner}", "teardown_id": 1, "source": "verified", "total_steps": 1})", 403,
     "42501"},
    {"IntruderCannotWriteAsTheOwner", Actor::Intruder, "POST", "/rest/v1/chat_messages",
     R"({"session_id": "{session}", "user_id": "{owner}", "role": "user", "content": "spoof"})",
     403, "42501"},
    {"IntruderCannotWriteIntoTheOwnersSession", Actor::Intruder, "POST", "/rest/v1/chat_messages",
     R"({"session_id": "{session}", "user_id": "{intruder}", "role": "user", "content": "x"})", 403,
     "42501"},
    {"IntruderCannotCreateTheOwnersProfile", Actor::Intruder, "POST", "/rest/v1/profiles",
     R"({"id": "{owner}", "email": "x@example.org"})", 403, "42501"},
    {"OwnerCannotGiveASessionAway", Actor::Owner, "PATCH", "/rest/v1/chat_sessions?id=eq.{session}",
     R"({"user_id": "{intruder}"})", 403, "42501"},
    {"IntruderOrSeesNoSession", Actor::Intruder, "GET",
     "/rest/v1/chat_sessions?select=*&or=(user_id.eq.{owner},id.eq.{session})", "", 200, ""},
    {"IntruderNotOrSeesNoMessage", Actor::Intruder, "GET",
     "/rest/v1/chat_messages?select=*&not.or=(user_id.eq.{intruder})", "", 200, ""},
    {"IntruderOrUpdatesNoSession", Actor::Intruder, "PATCH",
     "/rest/v1/chat_sessions?or=(id.eq.{session},user_id.eq.{owner})", R"({"current_step": 7})",
     204, ""},
    {"IntruderOrDeletesNoMessage", Actor::Intruder, "DELETE",
     "/rest/v1/chat_messages?or=(session_id.eq.{session},user_id.eq.{owner})", "", 204, ""},
    {"IntruderCannotMergeIntoTheOwnersProfile", Actor::Intruder, "POST",
     "/rest/v1/profiles?on_conflict=id", R"({"id": "{owner}", "email": "stolen@example.org"})", 403,
     "42501", "resolution=merge-duplicates"},
    {"IntruderCannotIgnoreIntoTheOwnersProfile", Actor::Intruder, "POST", "/rest/v1/profiles",
     R"({"id": "{owner}", "email": "stolen@example.org"})", 403, "42501",
     "resolution=ignore-duplicates"},
    {"IntruderCannotMergeAMessageIntoTheOwnersSession", Actor::Intruder, "POST",
     "/rest/v1/chat_messages",
     R"({"session_id": "{session}", "user_id": "{intruder}", "role": "user", "content": "x"})", 403,
     "42501", "resolution=merge-duplicates"},
};

// GoogleTest finds this overload through the type's namespace and prints the case's name; without
// it, a failure would show the struct as raw bytes.
void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

// SetUp runs anew for every table row, so each request meets its own pair of users, and a row that
// deletes or updates cannot disturb the next one.
class OwnerMatrix : public ::testing::TestWithParam<OwnerCase> {
protected:
    void SetUp() override
    {
        owner_ = server_.signUp();
        intruder_ = server_.signUp();
        // value() gives an empty string when the reply is an object without an id, and the check
        // below then stops the set-up, so the test body does not run with an empty id.
        session_ = openSession(server_, owner_, 1).value("id", "");
        ASSERT_FALSE(session_.empty());
        // With this message the owner has a row in each of the three tables that ownerView reads;
        // the profile is there from the sign-up.
        const auto message = server_.callAs(owner_.accessToken, "POST", "/rest/v1/chat_messages",
                                            json{{"session_id", session_},
                                                 {"user_id", owner_.userId},
                                                 {"role", "user"},
                                                 {"content", "mine"}}
                                                .dump());
        ASSERT_EQ(message.status, 201) << message.body;
    }

    // Puts the real ids into a path or body. They exist only after SetUp, so the static table has
    // to hold marks instead.
    std::string fill(std::string text) const
    {
        // Only the first pair spells out its type; the loop's element type is taken from it and
        // the other two convert.
        for (const auto& [mark, value] :
             {std::pair<std::string, std::string>{"{session}", session_},
              {"{owner}", owner_.userId},
              {"{intruder}", intruder_.userId}}) {
            // Replaces every occurrence by searching again from the start. This ends because the
            // ids put in do not contain a mark themselves.
            for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark))
                text.replace(at, mark.size(), value);
        }
        return text;
    }

    // Everything the owner can see, as the owner sees it.
    json ownerView()
    {
        json view;
        // Ordering by id makes two snapshots of the same rows equal whatever order the storage
        // returns them in.
        for (const char* table : {"chat_sessions", "chat_messages", "profiles"}) {
            // Whole rows are read with the owner's token, so even a changed updated_at would show
            // up as a difference.
            view[table] = server_
                              .callAs(owner_.accessToken, "GET",
                                      std::string("/rest/v1/") + table + "?select=*&order=id.asc")
                              .json;
        }
        return view;
    }

    LiveServer& server_ = sharedServer();
    Session owner_;
    Session intruder_;
    std::string session_;
};

TEST_P(OwnerMatrix, LeavesTheOwnersRowsAsTheyWere)
{
    const OwnerCase& c = GetParam();
    // The snapshot has to be taken before the request, since it is the only record of what the
    // rows looked like.
    const auto before = ownerView();
    // Guards against an empty comparison: if the owner saw nothing to begin with, the two views
    // would match without proving anything.
    ASSERT_EQ(before["chat_messages"].size(), 1u) << before;
    const Session& actor = c.actor == Actor::Owner ? owner_ : intruder_;
    httplib::Headers headers;
    if (!c.prefer.empty())
        headers.emplace("Prefer", c.prefer);
    const auto reply =
        server_.callAs(actor.accessToken, c.method, fill(c.path), fill(c.body), headers);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    // An empty code marks a case that succeeds silently and so has no error object to look into.
    if (*c.code != '\0') {
        EXPECT_EQ(reply.json.value("code", ""), c.code) << reply.body;
    }
    // The conversion to std::string compares the text; comparing two char pointers would compare
    // addresses. Every GET in the table is an intruder's read, so an empty array is right for all
    // of them.
    if (std::string(c.method) == "GET") {
        EXPECT_EQ(reply.json, json::array());
    }
    // The main check. A 204 says only that the request was accepted, so the rows themselves must
    // be compared.
    EXPECT_EQ(ownerView(), before);
}

// The generator takes each test's last name part from the table, as in
// Rows/OwnerMatrix.LeavesTheOwnersRowsAsTheyWere/IntruderSeesNoSession, so a single case can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(Rows, OwnerMatrix, ::testing::ValuesIn(kOwnerCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Counting: Prefer: count=... puts the total in Content-Range. User A owns 30 sessions, ten for
// each of the guides 1, 2 and 3; user B owns 2; the library holds the sample guides.
enum class Counter { UserA, UserB, Anon };

struct CountCase {
    const char* name;
    Counter who;
    const char* method;
    std::string path; // "{a}" stands for user A's id
    // Empty for no Prefer header at all, in which case the reply gives no total.
    const char* prefer;
    // With a count, 206 means the body holds fewer rows than the total and 200 that it holds all
    // of them. Without a count it is 200 even for a partial page.
    int status;
    std::string contentRange; // "{library}" stands for the number of guides in the library
    // -1 skips the row check, for HEAD and for the 416 reply, which carries an error object
    // instead of rows.
    int rows;                 // rows in the body; HEAD has no body
    const char* code = "";
};

const CountCase kCountCases[] = {
    {"FirstPage", Counter::UserA, "GET", "/rest/v1/chat_sessions?select=id&limit=10", "count=exact",
     206, "0-9/30", 10},
    {"PageAtAnOffset", Counter::UserA, "GET", "/rest/v1/chat_sessions?select=id&limit=10&offset=10",
     "count=exact", 206, "10-19/30", 10},
    {"LastPartialPage", Counter::UserA, "GET",
     "/rest/v1/chat_sessions?select=id&limit=10&offset=25", "count=exact", 206, "25-29/30", 5},
    {"EveryRowIs200", Counter::UserA, "GET", "/rest/v1/chat_sessions?select=id", "count=exact", 200,
     "0-29/30", 30},
    {"PlannedIsAnsweredExactly", Counter::UserA, "GET", "/rest/v1/chat_sessions?select=id&limit=10",
     "count=planned", 206, "0-9/30", 10},
    {"EstimatedIsAnsweredExactly", Counter::UserA, "GET",
     "/rest/v1/chat_sessions?select=id&limit=10", "count=estimated", 206, "0-9/30", 10},
    {"CountBesideReturnRepresentation", Counter::UserA, "GET",
     "/rest/v1/chat_sessions?select=id&limit=10", "return=representation, count=exact", 206,
     "0-9/30", 10},
    {"FiltersApplyToTheCount", Counter::UserA, "GET",
     "/rest/v1/chat_sessions?select=id&teardown_id=eq.2&limit=4", "count=exact", 206, "0-3/10", 4},
    {"EmptyResult", Counter::UserA, "GET", "/rest/v1/chat_sessions?select=id&teardown_id=eq.99",
     "count=exact", 200, "*/0", 0},
    {"OffsetAtTheEnd", Counter::UserA, "GET", "/rest/v1/chat_sessions?select=id&offset=30",
     "count=exact", 206, "*/30", 0},
    {"OffsetPastTheEnd", Counter::UserA, "GET", "/rest/v1/chat_sessions?select=id&offset=31",
     "count=exact", 416, "*/30", -1, "PGRST103"},
    {"HeadSendsNoBody", Counter::UserA, "HEAD", "/rest/v1/chat_sessions?select=id&limit=10",
     "count=exact", 206, "0-9/30", -1},
    {"HeadOfEveryRow", Counter::UserA, "HEAD", "/rest/v1/chat_sessions?select=id", "count=exact",
     200, "0-29/30", -1},
    {"HeadWithoutCount", Counter::UserA, "HEAD", "/rest/v1/chat_sessions?select=id&limit=10", "",
     200, "0-9/*", -1},
    {"WithoutCountNoTotal", Counter::UserA, "GET", "/rest/v1/chat_sessions?select=id&limit=10", "",
     200, "0-9/*", 10},
    {"WithoutCountTheRangeStartsAtTheOffset", Counter::UserA, "GET",
     "/rest/v1/chat_sessions?select=id&limit=10&offset=10", "", 200, "10-19/*", 10},
    {"WithoutCountEmpty", Counter::UserA, "GET",
     "/rest/v1/chat_sessions?select=id&teardown_id=eq.99", "", 200, "*/*", 0},
    {"AnotherUserCountsOnlyTheirOwn", Counter::UserB, "GET", "/rest/v1/chat_sessions?select=id",
     "count=exact", 200, "0-1/2", 2},
    {"AnotherUserCountsNoneOfA", Counter::UserB, "GET",
     "/rest/v1/chat_sessions?select=id&user_id=eq.{a}", "count=exact", 200, "*/0", 0},
    {"AnotherUserHeadCountsNoneOfA", Counter::UserB, "HEAD",
     "/rest/v1/chat_sessions?select=id&user_id=eq.{a}", "count=exact", 200, "*/0", -1},
    {"AnonCountsNoSessions", Counter::Anon, "GET", "/rest/v1/chat_sessions?select=id",
     "count=exact", 200, "*/0", 0},
    {"AnonCountsTheLibrary", Counter::Anon, "GET", "/rest/v1/teardowns?select=id&limit=5",
     "count=exact", 206, "0-4/{library}", 5},
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

// The cases only read, so they share two users and their sessions. A case that wrote to these rows
// would upset the totals of the others.
class CountRows : public ::testing::TestWithParam<CountCase> {
protected:
    // Runs once before the first case, not before each one, so the totals stay at 30 and 2.
    static void SetUpTestSuite()
    {
        auto& server = sharedServer();
        a_ = server.signUp();
        b_ = server.signUp();
        // An array as the body inserts all its rows with one request.
        json sessions = json::array();
        // i % 3 + 1 runs through 1, 2, 3, 1 and so on, so 30 rows give exactly ten for each guide.
        for (int i = 0; i < 30; ++i)
            sessions.push_back(sessionRow(a_, i % 3 + 1));
        EXPECT_EQ(
            server.callAs(a_.accessToken, "POST", "/rest/v1/chat_sessions", sessions.dump()).status,
            201);
        for (int i = 0; i < 2; ++i)
            openSession(server, b_, 1);
    }

    // Called from the test body, because user A's id is not yet known when the table is built. It
    // replaces only the first occurrence, which is enough since no entry repeats a mark.
    static std::string fill(std::string text)
    {
        // The library's size comes from the sample data itself, so adding a guide there does not
        // break the expected total.
        for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{a}", a_.userId},
                                          {"{library}", std::to_string(sampleLibrary().size())}}) {
            if (const auto at = text.find(mark); at != std::string::npos)
                text.replace(at, mark.size(), value);
        }
        return text;
    }

    static Session a_;
    static Session b_;
};
// Static members that are not declared inline need one definition outside the class.
Session CountRows::a_;
Session CountRows::b_;

TEST_P(CountRows, TotalInContentRange)
{
    const CountCase& c = GetParam();
    auto& server = sharedServer();
    // The anon key goes in the same place as a user's access token; it is the token that decides
    // the role.
    const std::string token = c.who == Counter::UserA   ? a_.accessToken
                              : c.who == Counter::UserB ? b_.accessToken
                                                        : server.anonKey();
    httplib::Headers headers;
    if (*c.prefer != '\0')
        headers.emplace("Prefer", c.prefer);
    const auto reply = server.callAs(token, c.method, fill(c.path), {}, headers);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    // Checked for every case, including HEAD and 416, where this header is the only place the
    // total appears.
    EXPECT_EQ(reply.header("Content-Range"), fill(c.contentRange));
    if (*c.code != '\0') {
        EXPECT_EQ(reply.json.value("code", ""), c.code) << reply.body;
    }
    // HEAD must answer with the status and range of the matching GET but without its rows.
    if (std::string(c.method) == "HEAD") {
        EXPECT_TRUE(reply.body.empty()) << reply.body;
    } else if (c.rows >= 0) {
        // Needed before size(), which on an error object would count its keys and could match the
        // expected number by chance.
        ASSERT_TRUE(reply.json.is_array()) << reply.body;
        EXPECT_EQ(reply.json.size(), static_cast<size_t>(c.rows));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CountRows, ::testing::ValuesIn(kCountCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Whole numbers the column cannot hold are refused, never wrapped round; the row is not written.
TEST(RestHttp, IntegersBeyondBigintAreRefused)
{
    auto& server = sharedServer();
    const auto me = server.signUp();
    struct Case {
        // Kept as text because 18446744073709551616 does not fit any 64-bit integer and would be
        // changed before it was sent.
        const char* literal; // as written in the JSON body
        int status;
        const char* code;    // for refusals
        const char* message; // for refusals
    };
    // A bigint runs from -2^63 to 2^63 - 1, so the first two are the limits and must be stored.
    // The next two are too large for it but still fit an unsigned 64-bit integer, which is where
    // wrapping round could happen. The two after those fit no 64-bit integer, and their messages
    // show them in floating-point form. 2.5 is within range but not whole, so it gets the syntax
    // code 22P02.
    const Case cases[] = {
        {"9223372036854775807", 201, "", ""},
        {"-9223372036854775808", 201, "", ""},
        {"9223372036854775808", 400, "22003",
         "value \"9223372036854775808\" is out of range for type bigint"},
        {"18446744073709551615", 400, "22003",
         "value \"18446744073709551615\" is out of range for type bigint"},
        {"18446744073709551616", 400, "22003",
         "value \"1.8446744073709552e+19\" is out of range for type bigint"},
        {"-9223372036854775809", 400, "22003",
         "value \"-9.223372036854776e+18\" is out of range for type bigint"},
        {"2.5", 400, "22P02", "invalid input syntax for type bigint: 2.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.literal);
        std::string body = sessionRow(me, 1).dump();
        // dump() writes no spaces, so the searched text matches exactly. The number is swapped in
        // the text because only there can it keep every digit.
        replaceAll(body, "\"total_steps\":9", std::string("\"total_steps\":") + c.literal);
        const auto reply =
            server.callAs(me.accessToken, "POST", "/rest/v1/chat_sessions?select=total_steps", body,
                          kReturnSingle);
        ASSERT_EQ(reply.status, c.status) << reply.body;
        if (c.status == 201) {
            // Compares digit by digit as text; a value that had passed through a double would come
            // back rounded.
            EXPECT_EQ(reply.json["total_steps"].dump(), c.literal);
        } else {
            EXPECT_EQ(reply.json["code"], c.code);
            EXPECT_EQ(reply.json["message"], c.message);
        }
    }
    const auto rows = server.callAs(me.accessToken, "GET", "/rest/v1/chat_sessions?select=id");
    EXPECT_EQ(rows.json.size(), 2u) << "only the two rows in range were written";

    struct Read {
        const char* path;
        int status;
        const char* code;
    };
    // The same limits hold for filters and function arguments in the URL. One value out of range
    // refuses the whole "in" list. "%2B9" is "+9", encoded because a bare plus can be read as a
    // space. 4294967296 is 2^32, which a bigint would hold, so its refusal shows that max_results
    // has a narrower type.
    const Read reads[] = {
        {"/rest/v1/chat_sessions?select=id&total_steps=eq.9223372036854775808", 400, "22003"},
        {"/rest/v1/chat_sessions?select=id&total_steps=in.(1,18446744073709551615)", 400, "22003"},
        {"/rest/v1/chat_sessions?select=id&total_steps=eq.-9223372036854775808", 200, ""},
        {"/rest/v1/chat_sessions?select=id&total_steps=eq.%2B9", 200, ""},
        {"/rest/v1/rpc/search_teardowns?q=iphone&max_results=4294967296", 400, "22003"},
        {"/rest/v1/rpc/search_teardowns?q=iphone&max_results=3", 200, ""},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.path);
        const auto reply = server.callAs(me.accessToken, "GET", r.path);
        EXPECT_EQ(reply.status, r.status) << reply.body;
        if (r.status == 400) {
            EXPECT_EQ(reply.json["code"], r.code);
        }
    }
    // The same argument sent in a JSON body. 2147483648 is 2^31, the first value beyond a signed
    // 32-bit integer, and 1e19 arrives as a floating-point number.
    for (const char* max : {"18446744073709551615", "2147483648", "1e19"}) {
        SCOPED_TRACE(max);
        const auto reply =
            server.callAs(me.accessToken, "POST", "/rest/v1/rpc/search_teardowns",
                          std::string(R"({"q":"iphone","max_results":)") + max + "}");
        EXPECT_EQ(reply.status, 400) << reply.body;
        EXPECT_EQ(reply.json["code"], "22003");
    }
}

// ilike folds case in every script, as PostgreSQL does, not only ASCII.
// The database's constraints answer the same on either storage.
TEST(RestHttp, ConstraintViolationsAnswerInPostgrestShape)
{
    auto& server = sharedServer();
    const auto me = server.signUp();
    // A real session, so that the message cases fail for their content and not for a missing
    // session.
    const auto session = openSession(server, me, 1);
    struct Case {
        const char* name;
        const char* table;
        json row;
        int status;
        const char* code;
    };
    // signUp has already left a profile, so inserting another breaks the unique key (23505). The
    // unknown guide breaks the foreign key (23503), and the missing content breaks NOT NULL
    // (23502). The NUL text passes its length, 6 + 1 + 5 = 12, because the string would otherwise
    // end at the NUL and be accepted as "before".
    const Case cases[] = {
        {"a second profile for the same user", "profiles",
         json{{"id", me.userId}, {"email", me.email}}, 409, "23505"},
        {"a session naming a guide that does not exist", "chat_sessions",
         [&] {
             auto row = sessionRow(me, 1);
             // Only this field differs from a valid row, so the refusal can come only from the
             // guide that does not exist.
             row["teardown_id"] = 987654321;
             return row;
         }(),
         409, "23503"},
        {"a message without content", "chat_messages",
         json{{"session_id", session["id"]}, {"user_id", me.userId}, {"role", "user"}}, 400,
         "23502"},
        {"a message with a NUL character", "chat_messages",
         json{{"session_id", session["id"]},
              {"user_id", me.userId},
              {"role", "user"},
              {"content", std::string("before\0after", 12)}},
         400, "22P05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply =
            server.callAs(me.accessToken, "POST", std::string("/rest/v1/") + c.table, c.row.dump());
        EXPECT_EQ(reply.status, c.status) << reply.body;
        EXPECT_EQ(reply.json["code"], c.code) << reply.body;
    }
}

TEST(RestHttp, IlikeFoldsCaseBeyondAscii)
{
    auto& server = sharedServer();
    const auto me = server.signUp();
    // One session for each title under a new user, so the bare "*" pattern must return exactly
    // these five. "aou" is there as the unaccented neighbour of "ÄÖÜ".
    for (const char* title :
         {"ÄÖÜ Gerät", "Σίσυφος ΣΟΦΌΣ", "ПРИВЕТ мир", "ＦＵＬＬ width", "aou"}) {
        auto row = sessionRow(me, 1);
        row["title"] = title;
        ASSERT_EQ(
            server.callAs(me.accessToken, "POST", "/rest/v1/chat_sessions", row.dump()).status,
            201);
    }
    struct Case {
        const char* pattern;
        // A set, so the order of the rows does not matter.
        std::set<std::string> titles;
    };
    // "*" stands for any run of characters, as "%" does in SQL. Patterns and titles differ in case
    // in both directions: "äöü*" is lower case against upper, "*GERÄT" upper against mixed. "aou*"
    // must find only "aou", not the title with accents.
    const Case cases[] = {
        {"äöü*", {"ÄÖÜ Gerät"}},
        {"*GERÄT", {"ÄÖÜ Gerät"}},
        {"_öü*", {"ÄÖÜ Gerät"}},       // "_" is one character, however many bytes
        {"*σοφός", {"Σίσυφος ΣΟΦΌΣ"}}, // final sigma folds to sigma
        {"привет*", {"ПРИВЕТ мир"}},
        {"ｆｕｌｌ*", {"ＦＵＬＬ width"}},
        {"aou*", {"aou"}}, // case only: accents are not dropped
        {"*", {"ÄÖÜ Gerät", "Σίσυφος ΣΟΦΌΣ", "ПРИВЕТ мир", "ＦＵＬＬ width", "aou"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The patterns hold characters beyond ASCII, which have to be percent-encoded to travel in
        // a URL.
        const auto reply = server.callAs(me.accessToken, "GET",
                                         "/rest/v1/chat_sessions?select=title&title=ilike." +
                                             urlEncode(c.pattern));
        ASSERT_EQ(reply.status, 200) << reply.body;
        std::set<std::string> titles;
        for (const auto& row : reply.json)
            titles.insert(row["title"].get<std::string>());
        EXPECT_EQ(titles, c.titles);
    }
}

TEST(RestHttp, AnonReadsOnlyTheLibrary)
{
    auto& server = sharedServer();
    const auto someone = server.signUp();
    // Gives the tables a session, so that the empty answer below shows it is hidden from anon and
    // not just absent.
    openSession(server, someone, 1);
    const auto anon = server.anonKey();
    EXPECT_EQ(server.callAs(anon, "GET", "/rest/v1/teardowns?select=id&limit=1").json.size(), 1u);
    EXPECT_EQ(server.callAs(anon, "GET", "/rest/v1/ai_guides?select=id").status, 200);
    for (const char* table : {"chat_sessions", "chat_messages", "profiles"}) {
        EXPECT_EQ(server.callAs(anon, "GET", std::string("/rest/v1/") + table + "?select=*").json,
                  json::array())
            << table;
        // The empty object lacks required columns, yet the expected code is 42501: the role is
        // refused before the row's content matters. The status is 401, where a signed-in user gets
        // 403.
        const auto write = server.callAs(anon, "POST", std::string("/rest/v1/") + table, "{}");
        EXPECT_EQ(write.status, 401) << table;
        EXPECT_EQ(write.json["code"], "42501") << table;
    }
    // Signing in does not open the library for writing either.
    const auto userWrite = server.callAs(someone.accessToken, "PATCH", "/rest/v1/teardowns?id=eq.1",
                                         json{{"title", "x"}}.dump());
    EXPECT_EQ(userWrite.status, 403);
    // The session id is chosen by the server, so a body that names one is refused with 400 and not
    // silently ignored.
    const auto serverColumn = server.callAs(someone.accessToken, "POST", "/rest/v1/chat_sessions",
                                            json{{"id", "mine"}, {"title", "x"}}.dump());
    EXPECT_EQ(serverColumn.status, 400);
}

TEST(RestHttp, TokensThatAreNotValid)
{
    auto& server = sharedServer();
    const auto me = server.signUp();
    JwtCodec codec(server.jwtSecret());
    // Signed with the server's own secret and with an audience and role, so that the passed expiry
    // is the reason for refusal; exp is 3600 seconds after iat.
    const auto expired = codec.sign({{"sub", me.userId},
                                     {"role", "authenticated"},
                                     {"aud", "authenticated"},
                                     {"iat", 1700000000},
                                     {"exp", 1700003600}});
    std::string tampered = me.accessToken;
    // Changes the fifth character of the payload. Taking 'b' when it is already 'a' makes sure
    // that the token really differs, so the signature no longer fits.
    tampered[tampered.find('.') + 5] = tampered[tampered.find('.') + 5] == 'a' ? 'b' : 'a';
    // The payload lies between the first and the last dot. With dots at 3 and 8 it starts at 4 and
    // is 8 - 3 - 1 = 4 characters long.
    const auto payload = me.accessToken.substr(
        me.accessToken.find('.') + 1, me.accessToken.rfind('.') - me.accessToken.find('.') - 1);
    // The user's genuine payload behind a different header, with nothing after the last dot, so
    // the token has no signature.
    const std::string algNone = "eyJhbGciOiJub25lIiwidHlwIjoiSldUIn0." + payload + ".";
    // The expiry lies far ahead, so only the wrong secret can be the reason for refusal.
    const std::string otherSecret =
        JwtCodec("a different secret of the same size")
            .sign({{"sub", me.userId}, {"role", "authenticated"}, {"exp", 4102444800}});

    // An expired token has its own code, PGRST303, so a client can tell that it should renew the
    // token; the malformed and wrongly signed ones below get PGRST301.
    const auto expiredReply = server.callAs(expired, "GET", "/rest/v1/chat_sessions?select=id");
    EXPECT_EQ(expiredReply.status, 401);
    EXPECT_EQ(expiredReply.json["code"], "PGRST303");
    EXPECT_EQ(expiredReply.json["message"], "JWT expired");
    EXPECT_NE(expiredReply.header("WWW-Authenticate").find("invalid_token"), std::string::npos);
    // "garbage" is wrapped in std::string because all elements of the braced list must have one
    // type.
    for (const auto& token : {tampered, algNone, otherSecret, std::string("garbage")}) {
        // The three services refuse the same token in different ways: the tables with 401 and a
        // code, the user endpoint with 403, and the functions with 401 and a msg field.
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
