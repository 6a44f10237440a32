// What the official clients send beyond the app's own requests: logic trees (.or(), .and(),
// .not()), upserts (.upsert() with onConflict and its two resolutions), CSV (.csv()), and the
// features this server does not have, which are refused as such and never taken for a column.
#include "test_support.h"

#include "repo/row_repository.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace torv::backend::test {
namespace {

using nlohmann::json;

// One user's sessions, told apart by teardown_id 1..5; the titles hold the characters a logic
// tree and a CSV line give meaning to.
struct WireFixture {
    // Rows are created over HTTP, as the user's own client would, so they carry this user as
    // owner. The fixture is built anew by each test that declares one.
    WireFixture()
    {
        // The position in this array fixes the row: titles[0] goes to teardown_id 1 and the empty
        // title to teardown_id 5. The expected sets and the CSV text below depend on that order.
        const char* titles[] = {"plain", "with, comma", "say \"hi\"", "two\nlines", ""};
        for (int i = 0; i < 5; ++i) {
            // No cover_img is sent, and the tests count on it being null in each row: the is.null
            // case expects all five, and the CSV ends each line with an empty field.
            const auto reply = server.callAs(
                me.accessToken, "POST", "/rest/v1/chat_sessions",
                json{{"teardown_id", i + 1}, {"title", titles[i]}, {"total_steps", 3}}.dump());
            // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function
            // and cannot be used in a constructor.
            EXPECT_EQ(reply.status, 201) << reply.body;
        }
    }

    // The query is appended as it stands, so a caller has to percent-encode characters such as
    // quotes and spaces itself.
    Reply get(const std::string& query, httplib::Headers headers = {})
    {
        return server.callAs(me.accessToken, "GET", "/rest/v1/chat_sessions?" + query, {},
                             std::move(headers));
    }

    // Reduces an answer to the set of ids, so row order does not matter to the comparison. An
    // empty query is allowed and selects whatever the user can see.
    std::set<int> teardowns(const std::string& query)
    {
        const auto reply = get("select=teardown_id&" + query);
        EXPECT_EQ(reply.status, 200) << query << ": " << reply.body;
        std::set<int> ids;
        // A refusal is a JSON object, not an array. It then yields an empty set, and the status
        // check above reports the body.
        if (reply.json.is_array()) {
            for (const auto& row : reply.json)
                ids.insert(row.value("teardown_id", 0));
        }
        return ids;
    }

    // Declared before me, because members are initialised in declaration order and me signs up
    // through this reference. Both are ready before the constructor body inserts the rows.
    LiveServer& server = sharedServer();
    // A fresh user per fixture keeps the exact id sets valid on a shared server, where rows left
    // by other tests belong to other users.
    Session me = server.signUp();
};

TEST(PostgrestWire, LogicTreesSelectAsPostgrestDoes)
{
    WireFixture f;
    struct Case {
        const char* name;
        std::string query;
        // The teardown_id values that must come back, neither more nor fewer.
        std::set<int> teardowns;
    };
    // Parameters side by side are joined by AND: or= gives {1,2,3}, and=(teardown_id.gt.1) gives
    // {2..5}, so {2,3} remains. In the nested not.and case, the inner group covers 1 to 4, its
    // negation leaves 5, and the other branch names 5 too. ilike takes * as the wildcard and
    // ignores case, so *LINES* finds "two\nlines" in row 4. Inside double quotes a comma belongs
    // to the value and does not split the tree; a backslash keeps an inner quote from ending it.
    const Case cases[] = {
        {"or", "or=(teardown_id.eq.1,teardown_id.eq.3)", {1, 3}},
        {"and", "and=(teardown_id.gte.2,teardown_id.lte.3)", {2, 3}},
        {"not.or", "not.or=(teardown_id.eq.1,teardown_id.eq.2)", {3, 4, 5}},
        {"not.and", "not.and=(teardown_id.gte.2,teardown_id.lte.4)", {1, 5}},
        {"and nested in or",
         "or=(teardown_id.eq.1,and(teardown_id.gt.2,teardown_id.lt.4))",
         {1, 3}},
        {"not.and nested in or",
         "or=(teardown_id.eq.5,not.and(teardown_id.gte.1,teardown_id.lte.4))",
         {5}},
        {"negated filter inside", "or=(teardown_id.not.eq.1)", {2, 3, 4, 5}},
        {"in and ilike inside", "or=(teardown_id.in.(1,2),title.ilike.*LINES*)", {1, 2, 4}},
        {"a quoted value with the tree's characters",
         "or=(title.eq." + urlEncode("\"with, comma\"") + ",teardown_id.eq.5)",
         {2, 5}},
        {"a quoted value with an escaped quote",
         "or=(title.eq." + urlEncode("\"say \\\"hi\\\"\"") + ")",
         {3}},
        {"is.null inside", "or=(cover_img.is.null)", {1, 2, 3, 4, 5}},
        {"with a plain filter beside it",
         "teardown_id=neq.1&or=(teardown_id.eq.1,teardown_id.eq.2)",
         {2}},
        {"or and and beside each other",
         "or=(teardown_id.eq.1,teardown_id.eq.2,teardown_id.eq.3)&and=(teardown_id.gt.1)",
         {2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.teardowns(c.query), c.teardowns);
    }
}

// Another user's rows stay out of reach whatever the tree says: the owner's condition is outside
// every group, so an OR cannot widen it.
TEST(PostgrestWire, LogicTreesNeverReachAnotherUsersRows)
{
    // The owner has five sessions and the intruder none, so any row in the intruder's answers
    // belongs to someone else.
    WireFixture owner;
    auto& server = owner.server;
    const auto intruder = server.signUp();
    // Both branches hold for each of the owner's rows, so this tree would select all of them if it
    // were the only condition.
    const std::string widen = "or=(user_id.eq." + owner.me.userId + ",teardown_id.gte.0)";
    struct Case {
        const char* method;
        std::string query;
        std::string body;
        int status;
    };
    // The not.or case comes at it from the other side: everything that is not the intruder's.
    // PATCH and DELETE answer 204 even when they match no row, so their status alone proves
    // nothing and the owner's rows are read again after the loop.
    const Case cases[] = {
        {"GET", "select=*&" + widen, "", 200},
        {"GET", "select=*&not.or=(user_id.eq." + intruder.userId + ")", "", 200},
        {"PATCH", widen, json{{"title", "taken"}}.dump(), 204},
        {"DELETE", widen, "", 204},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.query);
        const auto reply = server.callAs(intruder.accessToken, c.method,
                                         "/rest/v1/chat_sessions?" + c.query, c.body);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        if (c.status == 200) {
            EXPECT_EQ(reply.json, json::array());
        }
    }
    // All five ids still present shows that the DELETE reached none of them.
    EXPECT_EQ(owner.teardowns(""), (std::set<int>{1, 2, 3, 4, 5}));
    // No row carrying the PATCH's title shows that the update did not reach them either.
    EXPECT_EQ(owner.teardowns("title=eq.taken"), std::set<int>{});
}

// Every refusal comes in PostgREST's shape; a feature this server lacks is PGRST100-family, a
// column that does not exist is 42703 wherever it is named.
TEST(PostgrestWire, WhatIsNotSupportedSaysSo)
{
    WireFixture f;
    // Nine rounds wrap the filter as or(or(...teardown_id.eq.1...)), and the case below puts the
    // result inside and=(...), which makes ten groups in all. The filter itself is valid, so depth
    // is the only reason to refuse it.
    std::string deep = "teardown_id.eq.1";
    for (int i = 0; i < 9; ++i)
        deep = "or(" + deep + ")";
    struct Case {
        const char* name;
        std::string query;
        httplib::Headers headers;
        int status;
        const char* code;
    };
    // Each query goes out as a GET, the on_conflict ones included, so a bad conflict target is
    // refused on a read as well. A dotted name such as chat_messages.role must give PGRST100 and
    // not 42703, which would mean it had been looked up as a column. %22 is an encoded double
    // quote that never closes. In an Accept header q=0 means "not acceptable", so refusing both
    // types leaves nothing to send and the answer is 406.
    const Case cases[] = {
        {"unclosed tree", "or=(teardown_id.eq.1", {}, 400, "PGRST100"},
        {"tree without parentheses", "or=teardown_id.eq.1", {}, 400, "PGRST100"},
        {"empty tree", "or=()", {}, 400, "PGRST100"},
        {"item without an operator", "or=(teardown_id)", {}, 400, "PGRST100"},
        {"unbalanced quote", "or=(title.eq.%22x)", {}, 400, "PGRST100"},
        {"nested too deeply", "and=(" + deep + ")", {}, 400, "PGRST100"},
        {"unknown operator inside", "or=(title.like.x*)", {}, 400, "PGRST100"},
        {"full-text search", "title=fts.hello", {}, 400, "PGRST100"},
        {"tree on an embedded resource", "chat_messages.or=(id.eq.1)", {}, 400, "PGRST100"},
        {"filter on an embedded resource", "chat_messages.role=eq.user", {}, 400, "PGRST100"},
        {"order on an embedded resource", "chat_messages.order=id", {}, 400, "PGRST100"},
        {"embedding in select", "select=*,chat_messages(*)", {}, 400, "PGRST100"},
        {"a cast in select", "select=teardown_id::text", {}, 400, "PGRST100"},
        {"a JSON path filter", "content_json->>a=eq.1", {}, 400, "PGRST100"},
        {"unknown column inside a tree", "or=(nope.eq.1)", {}, 400, "42703"},
        {"unknown column as a filter", "nope=eq.1", {}, 400, "42703"},
        {"bad integer inside a tree", "or=(teardown_id.eq.x)", {}, 400, "22P02"},
        {"conflict target that is not unique", "on_conflict=title", {}, 400, "42P10"},
        {"conflict target that does not exist", "on_conflict=nope", {}, 400, "42703"},
        {"a media type never written",
         "select=id",
         {{"Accept", "application/xml"}},
         406,
         "PGRST107"},
        {"a plan", "select=id", {{"Accept", "application/vnd.pgrst.plan+json"}}, 406, "PGRST107"},
        {"only types refused",
         "select=id",
         {{"Accept", "text/csv;q=0, application/json;q=0"}},
         406,
         "PGRST107"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = f.get(c.query, c.headers);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        // A missing code falls back to an empty string and fails the comparison with a readable
        // message.
        EXPECT_EQ(reply.json.value("code", ""), c.code) << reply.body;
        // Only the presence of the two keys is required; their values may be null.
        EXPECT_TRUE(reply.json.contains("details") && reply.json.contains("hint")) << reply.body;
    }
}

TEST(PostgrestWire, CsvWhenAskedFor)
{
    WireFixture f;
    // The explicit order makes the rows come back in a fixed sequence, which comparing the whole
    // CSV text needs.
    const std::string query = "select=teardown_id,title,cover_img&order=teardown_id";
    // Null and the empty string stay distinct: row 5 has "" for its empty title and nothing at all
    // after the last comma for its null cover_img. A field with a comma, quote or line break is
    // quoted, an inner quote is doubled, and the line break is kept as it is. Lines are joined by
    // \n with none after the last.
    const std::string csv = "teardown_id,title,cover_img\n"
                            "1,plain,\n"
                            "2,\"with, comma\",\n"
                            "3,\"say \"\"hi\"\"\",\n"
                            "4,\"two\nlines\",\n"
                            "5,\"\",";
    struct Case {
        const char* name;
        std::string accept;
        bool isCsv;
    };
    const Case cases[] = {
        {"text/csv", "text/csv", true},
        {"text/csv preferred by q", "application/json;q=0.5, text/csv", true},
        {"JSON preferred by q", "text/csv;q=0.2, application/json", false},
        {"a browser's list", "text/html,application/xhtml+xml,*/*;q=0.8", false},
        {"none", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        httplib::Headers headers;
        // An empty accept means this test adds no header, which is different from sending one with
        // an empty value.
        if (!c.accept.empty())
            headers.emplace("Accept", c.accept);
        const auto reply = f.get(query, headers);
        ASSERT_EQ(reply.status, 200) << reply.body;
        if (c.isCsv) {
            EXPECT_EQ(reply.body, csv);
            EXPECT_EQ(reply.header("Content-Type"), "text/csv; charset=utf-8");
        } else {
            EXPECT_TRUE(reply.json.is_array()) << reply.body;
            EXPECT_EQ(reply.json.size(), 5u);
        }
    }
    // teardown_id 9 does not exist, and with no rows the header line is still written, without a
    // line break after it.
    const auto none = f.get(query + "&teardown_id=eq.9", {{"Accept", "text/csv"}});
    EXPECT_EQ(none.body, "teardown_id,title,cover_img");
    // The representation returned by a write follows Accept too, and select picks its columns.
    // This adds a sixth session, so it has to come after the loop, which expects exactly five
    // rows.
    const auto written =
        f.server.callAs(f.me.accessToken, "POST", "/rest/v1/chat_sessions?select=teardown_id,title",
                        json{{"teardown_id", 6}, {"title", "a,b"}, {"total_steps", 1}}.dump(),
                        {{"Accept", "text/csv"}, {"Prefer", "return=representation"}});
    EXPECT_EQ(written.status, 201);
    EXPECT_EQ(written.body, "teardown_id,title\n6,\"a,b\"");
    // An RPC result is turned into CSV in the same way. Only the header line is compared, so the
    // test does not depend on which teardown matches or how it scores.
    const auto search = f.server.call("GET", "/rest/v1/rpc/search_teardowns?q=iphone&max_results=1",
                                      {}, {{"Accept", "text/csv"}});
    EXPECT_EQ(search.status, 200);
    EXPECT_EQ(search.body.substr(0, search.body.find('\n')), "id,title,difficulty,score");
}

// .upsert(): the profile a user already has is merged into or left alone, under the same rules
// as an insert; without a resolution the same row is a duplicate.
TEST(PostgrestWire, UpsertMergesOrIgnoresTheCallersOwnRow)
{
    auto& server = sharedServer();
    const auto me = server.signUp();
    const auto intruder = server.signUp();
    // Reads without a filter, so the answer holds every profile this user can see. The cases
    // expect exactly one, which also catches a stray second row.
    const auto email = [&] {
        return server.callAs(me.accessToken, "GET", "/rest/v1/profiles?select=email").json;
    };
    // The sender is a parameter, so the same body can be posted by the row's owner and by the
    // intruder.
    const auto upsert = [&](const Session& who, const std::string& query, const json& body,
                            const std::string& prefer) {
        httplib::Headers headers{{"Prefer", prefer}};
        return server.callAs(who.accessToken, "POST", "/rest/v1/profiles" + query, body.dump(),
                             headers);
    };
    struct Case {
        const char* name;
        const Session* who;
        std::string query;
        json body;
        std::string prefer;
        int status;
        // An empty code means success is expected and no error code is compared.
        const char* code;
        // Null means the body is not compared; an empty array is a real expectation that no rows
        // come back.
        json rows;   // the answer's rows when asked for
        json stored; // the caller's profile emails afterwards
    };
    const json mine{{"id", me.userId}, {"email", "merged@example.org"}};
    const Case cases[] = {
        {"a plain insert of the same row is a duplicate", &me, "", mine, "return=minimal", 409,
         "23505", nullptr, json::array({{{"email", me.email}}})},
        {"merge-duplicates on the primary key", &me, "?on_conflict=id&select=email", mine,
         "resolution=merge-duplicates,return=representation", 201, "",
         json::array({{{"email", "merged@example.org"}}}),
         json::array({{{"email", "merged@example.org"}}})},
        {"ignore-duplicates leaves the row", &me, "?select=email",
         json{{"id", me.userId}, {"email", "ignored@example.org"}},
         "resolution=ignore-duplicates,return=representation", 201, "", json::array(),
         json::array({{{"email", "merged@example.org"}}})},
        {"merge with several rows in one body", &me, "?on_conflict=id",
         json::array({json{{"id", me.userId}, {"email", "batch@example.org"}}}),
         "resolution=merge-duplicates", 201, "", nullptr,
         json::array({{{"email", "batch@example.org"}}})},
        {"another user cannot merge into my row", &intruder, "?on_conflict=id",
         json{{"id", me.userId}, {"email", "stolen@example.org"}}, "resolution=merge-duplicates",
         403, "42501", nullptr, json::array({{{"email", "batch@example.org"}}})},
        {"nor leave a row of mine by ignoring", &intruder, "",
         json{{"id", me.userId}, {"email", "stolen@example.org"}}, "resolution=ignore-duplicates",
         403, "42501", nullptr, json::array({{{"email", "batch@example.org"}}})},
        {"a column that is the server's", &me, "",
         json{{"id", me.userId}, {"created_at", "2020-01-01"}}, "resolution=merge-duplicates", 400,
         "428C9", nullptr, json::array({{{"email", "batch@example.org"}}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = upsert(*c.who, c.query, c.body, c.prefer);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        if (*c.code != '\0') {
            EXPECT_EQ(reply.json.value("code", ""), c.code) << reply.body;
        }
        if (!c.rows.is_null()) {
            EXPECT_EQ(reply.json, c.rows);
        }
        // When a resolution was asked for and the write succeeded, the server must say in
        // Preference-Applied that it took the preference into account.
        if (c.status == 201 && c.prefer.find("resolution=") != std::string::npos) {
            EXPECT_NE(reply.header("Preference-Applied").find("resolution="), std::string::npos);
        }
        // Read back after every case, refused ones included, because a refusal counts only if the
        // stored row did not change.
        EXPECT_EQ(email(), c.stored);
    }
    // The intruder's own profile was never touched either.
    const auto theirs =
        server.callAs(intruder.accessToken, "GET", "/rest/v1/profiles?select=email");
    EXPECT_EQ(theirs.json, json::array({{{"email", intruder.email}}}));
}

// A merge meets rows through the key alone; the owner's condition keeps it off a row of someone
// else, and the whole insert is rolled back. (Over HTTP no caller can name such a row: the one
// client-written key is the profile's, which is its owner.)
TEST(PostgrestWire, AMergeNeverChangesAnotherOwnersRow)
{
    // The same steps run on every storage in the set, so the conflict rule is held to one
    // behaviour on all of them.
    MigratedStorages storages;
    for (auto& storage : storages.all) {
        SCOPED_TRACE(storage.name);
        // Users are inserted directly in SQL, since this test works below HTTP and has no sign-up.
        // Their ids are used again as the profile ids.
        storage.db->with([](Connection& c) {
            for (const char* id : {"owner", "other"}) {
                c.execute("INSERT INTO users (id, email, password_hash, created_at, updated_at) "
                          "VALUES (?, ?, 'x', '2026-01-01', '2026-01-01')",
                          {std::string(id), std::string(id) + "@example.org"});
            }
        });
        RowRepository rows(*storage.db);
        const TableDef& profiles = *findTable("profiles");
        const ColumnDef* id = profiles.find("id");
        const ColumnDef* email = profiles.find("email");
        // Without a conflict rule these are plain inserts that set the starting emails, "mine" and
        // "theirs".
        rows.insert(profiles, {{{id, std::string("owner")}, {email, std::string("mine")}}}, {}, {});
        rows.insert(profiles, {{{id, std::string("other")}, {email, std::string("theirs")}}}, {},
                    {});
        bool refused = false;
        // Merges on id on behalf of "other". The callback is what runs when a row of the batch
        // belongs to someone else; it records the call and throws, which ends the insert. It holds
        // refused by reference, so the rule must not outlive that variable.
        ConflictRule merge{ConflictRule::Action::Merge, id, std::string("other"), [&refused] {
                               refused = true;
                               throw std::runtime_error("refused");
                           }};
        // Order matters here: the first row is the caller's own and can be merged, the second is
        // not. Only because a change comes before the refusal can the test tell a rollback from an
        // insert that never wrote anything.
        const std::vector<Assignments> batch = {
            {{id, std::string("other")}, {email, std::string("changed")}},
            {{id, std::string("owner")}, {email, std::string("stolen")}},
        };
        EXPECT_THROW(rows.insert(profiles, batch, {email}, {}, merge), std::runtime_error);
        // Any other runtime_error would satisfy the EXPECT_THROW, so the flag confirms that the
        // exception came from the rule's own callback.
        EXPECT_TRUE(refused);
        // Sorted by id, "other" comes before "owner" ('t' is before 'w'), which fixes the row
        // indexes used below. The select puts email in column 1.
        ParsedQuery all = parsePostgrestQuery(profiles, {{"select", "id,email"}, {"order", "id"}});
        const auto page = rows.select(profiles, all, std::nullopt);
        // ASSERT, because the lines below index both rows and would read past the end of a shorter
        // result.
        ASSERT_EQ(page.rows.rows.size(), 2u);
        EXPECT_EQ(page.rows.rows[0][1], DbValue(std::string("theirs"))); // "other", rolled back
        EXPECT_EQ(page.rows.rows[1][1], DbValue(std::string("mine")));
        // The owner's own row merges.
        merge.ownerId = "other";
        // The id matches the rule's ownerId this time, so the callback is not expected to run.
        // Only email is asked back, which is why it is found in column 0.
        const auto merged =
            rows.insert(profiles, {{{id, std::string("other")}, {email, std::string("changed")}}},
                        {email}, {}, merge);
        ASSERT_EQ(merged.rows.size(), 1u);
        EXPECT_EQ(merged.rows[0][0], DbValue(std::string("changed")));
    }
}

// The Storage client's download() and list() on the public bucket, and its refusals in the
// Storage API's own shape ({"statusCode", "error", "message"}) that the client reads.
TEST(StorageWire, DownloadAndListThePublicBucket)
{
    auto& server = sharedServer();
    const auto me = server.signUp();
    const std::string object = "guide-media/laptop/fan/step-4.png";
    // The public copy is the reference for the downloads below, so the test stops here if it
    // cannot be read.
    const auto publicUrl = server.call("GET", "/storage/v1/object/public/" + object, {}, {}, false);
    ASSERT_EQ(publicUrl.status, 200);
    // Both the plain and the authenticated route must hand a signed-in user the same bytes as the
    // public one.
    for (const char* route : {"/storage/v1/object/", "/storage/v1/object/authenticated/"}) {
        SCOPED_TRACE(route);
        const auto download = server.callAs(me.accessToken, "GET", route + object);
        EXPECT_EQ(download.status, 200);
        EXPECT_EQ(download.header("Content-Type"), "image/png");
        // A plain boolean check, so that a failure does not print the image's bytes as EXPECT_EQ
        // would.
        EXPECT_TRUE(download.body == publicUrl.body);
    }
    const auto list = [&](const json& body) {
        return server.callAs(me.accessToken, "POST", "/storage/v1/object/list/guide-media",
                             body.dump());
    };
    const auto names = [](const Reply& reply) {
        std::vector<std::string> out;
        if (reply.json.is_array()) {
            for (const auto& e : reply.json)
                out.push_back(e.value("name", ""));
        }
        return out;
    };
    // An empty prefix lists the top level of the bucket.
    const auto top = list({{"prefix", ""}});
    ASSERT_EQ(top.status, 200) << top.body;
    EXPECT_NE(std::find(names(top).begin(), names(top).end(), "laptop"), names(top).end());
    EXPECT_TRUE(top.json.at(0)["id"].is_null()); // folders have no id
    const auto areas = list({{"prefix", "laptop/"}});
    EXPECT_NE(std::find(names(areas).begin(), names(areas).end(), "fan"), names(areas).end());
    // The prefix works here without a trailing slash, while the call above has one. Offset 1 with
    // limit 2 skips the first file and takes the next two, so the folder needs at least three
    // files for the size check to hold.
    const auto files = list({{"prefix", "laptop/fan"},
                             {"limit", 2},
                             {"offset", 1},
                             {"sortBy", {{"column", "name"}, {"order", "asc"}}}});
    ASSERT_EQ(files.status, 200) << files.body;
    ASSERT_EQ(files.json.size(), 2u) << files.body;
    // Files differ from folders in having an id, and they carry metadata with their media type.
    EXPECT_FALSE(files.json[0]["id"].is_null());
    EXPECT_EQ(files.json[0]["metadata"]["mimetype"], "image/png");
    // Search ignores case and matches part of a name, so STEP-3 finds step-3.png and step-30.png
    // but not step-4.png. They come in that order because '.' sorts before '0'.
    const auto searched = list({{"prefix", "laptop/fan"}, {"search", "STEP-3"}});
    EXPECT_EQ(names(searched), (std::vector<std::string>{"step-3.png", "step-30.png"}));
    // A prefix that matches nothing is an empty list and not an error.
    EXPECT_EQ(list({{"prefix", "toaster/"}}).json, json::array());

    struct Case {
        const char* name;
        const char* method;
        std::string path;
        std::string body;
        int status;
        const char* error;
    };
    // A missing object and an unknown bucket are both 404 and differ only in the error text, so
    // that text is compared. The upload and the bucket route show that an unserved method or path
    // under the Storage prefix is still answered in the Storage shape.
    const Case cases[] = {
        {"an object that is not there", "GET", "/storage/v1/object/guide-media/laptop/fan/x.png",
         "", 404, "not_found"},
        {"a public object that is not there", "GET",
         "/storage/v1/object/public/guide-media/none.png", "", 404, "not_found"},
        {"another bucket", "GET", "/storage/v1/object/private/a.png", "", 404, "Bucket not found"},
        {"listing another bucket", "POST", "/storage/v1/object/list/private", "{}", 404,
         "Bucket not found"},
        {"a list body that is not JSON", "POST", "/storage/v1/object/list/guide-media", "{x", 400,
         "invalid_request"},
        {"a negative limit", "POST", "/storage/v1/object/list/guide-media", R"({"limit": -1})", 400,
         "invalid_request"},
        {"an upload (no writes here)", "POST", "/storage/v1/object/guide-media/a.png", "png", 404,
         "not_found"},
        {"a route Storage has not", "GET", "/storage/v1/bucket", "", 404, "not_found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = server.callAs(me.accessToken, c.method, c.path, c.body);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        // In the body the status is a string, "404" and not 404, so the number is converted before
        // the comparison.
        EXPECT_EQ(reply.json.value("statusCode", ""), std::to_string(c.status)) << reply.body;
        EXPECT_EQ(reply.json.value("error", ""), c.error) << reply.body;
        // The wording of the message is left open; it only has to be there for the client to show.
        EXPECT_FALSE(reply.json.value("message", "").empty()) << reply.body;
    }
}

} // namespace
} // namespace torv::backend::test
