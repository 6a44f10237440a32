// Sign-up, sign-in, refresh, logout and user over HTTP, with the hosted service's texts and
// statuses.
#include "test_support.h"

#include "util/base64url.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace torv::backend::test {
namespace {

using nlohmann::json;
// Drives a running backend over HTTP and compares statuses, error codes, texts and token claims
// with fixed expectations. Tests with default settings use one shared server and keep apart by
// signing up their own addresses; those that change the configuration start their own server.
// Longer scenarios pass a small flow struct through ordered steps, where a token stored by one
// step is the input of a later one. This header asks for the dated error shape, with a string code
// and a message, which the checks here rely on unless they test the legacy shape.
const httplib::Headers kApiVersion{{"X-Supabase-Api-Version", "2024-01-01"}};

// Reads the claims without checking the signature, so it serves comparison only. The payload is
// the text between the first two dots: for "a.b.c" the dots are at 1 and 3, and substr(2, 1)
// yields "b". A payload that cannot be decoded becomes an empty object, so a later claim
// comparison fails instead of the helper; decoded text that is not JSON still throws.
json jwtPayload(const std::string& token)
{
    const auto first = token.find('.');
    const auto second = token.find('.', first + 1);
    return json::parse(base64UrlDecode(token.substr(first + 1, second - first - 1)).value_or("{}"));
}

TEST(AuthHttp, SignUpAnswersASessionWithAVerifiableUser)
{
    auto& server = sharedServer();
    const std::string email = server.uniqueEmail();
    // The spaces around the address must be gone in the reply, which is compared with the bare
    // address further down. The null data and captcha token stand for optional fields sent without
    // a value and must not cause a refusal. The challenge has 43 characters, the shortest PKCE
    // allows, and its method is accepted in lower case.
    const auto reply = server.call("POST", "/auth/v1/signup",
                                   json{{"email", "  " + email + " "},
                                        {"password", "correct horse"},
                                        {"data", nullptr},
                                        {"gotrue_meta_security", {{"captcha_token", nullptr}}},
                                        {"code_challenge", std::string(43, 'a')},
                                        {"code_challenge_method", "s256"}}
                                       .dump(),
                                   kApiVersion);
    // Stops the test here on failure, because the lines below index into a const JSON value, where
    // a missing key is a broken precondition and not an empty result.
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json["token_type"], "bearer");
    EXPECT_EQ(reply.json["expires_in"], 3600);
    EXPECT_FALSE(reply.json["refresh_token"].get<std::string>().empty());
    EXPECT_EQ(reply.json["user"]["email"], email);
    const auto claims = jwtPayload(reply.json["access_token"]);
    EXPECT_EQ(claims["sub"], reply.json["user"]["id"]);
    EXPECT_EQ(claims["aud"], "authenticated");
    EXPECT_EQ(claims["role"], "authenticated");
    EXPECT_EQ(claims["email"], email);
    // The lifetime inside the token has to agree with the expires_in of the reply, and its end
    // with expires_at, as a client may plan its refresh from either.
    EXPECT_EQ(claims["exp"].get<std::int64_t>() - claims["iat"].get<std::int64_t>(), 3600);
    EXPECT_EQ(claims["exp"], reply.json["expires_at"]);
    EXPECT_TRUE(claims["session_id"].is_string());

    // The profile row exists and belongs to the new user.
    const auto uid = reply.json["user"]["id"].get<std::string>();
    // Reads with the new user's own token, so the row must both exist and be visible to its owner.
    // The size is asserted before element 0 is touched.
    const auto profile =
        server.callAs(reply.json["access_token"], "GET", "/rest/v1/profiles?select=*&id=eq." + uid);
    ASSERT_EQ(profile.status, 200);
    ASSERT_EQ(profile.json.size(), 1u);
    EXPECT_EQ(profile.json[0]["email"], email);

    // Shows that the token just issued is accepted as a bearer and leads back to the same user id.
    const auto user = server.callAs(reply.json["access_token"], "GET", "/auth/v1/user");
    ASSERT_EQ(user.status, 200);
    EXPECT_EQ(user.json["id"], uid);
}

TEST(AuthHttp, RefusalsCarryTheHostedTexts)
{
    auto& server = sharedServer();
    const auto taken = server.signUp();
    // A null message means that only the status and code are compared. The bodies are std::string
    // because they are built at run time from fresh addresses.
    struct Case {
        const char* name;
        std::string body;
        int status;
        const char* code;
        const char* message;
    };
    // Each row breaks one rule and keeps the other fields valid, so the answer can be tied to that
    // rule. Fresh addresses keep the password rows from ending as "already registered". The limits
    // are tested from outside: "short" has 5 characters against a minimum of 8, and 73 is one more
    // than the maximum of 72.
    const Case cases[] = {
        {"already registered", json{{"email", taken.email}, {"password", "something else"}}.dump(),
         422, "user_already_exists", "User already registered"},
        {"weak password", json{{"email", server.uniqueEmail()}, {"password", "short"}}.dump(), 422,
         "weak_password", "Password should be at least 8 characters."},
        {"no password", json{{"email", server.uniqueEmail()}, {"password", nullptr}}.dump(), 400,
         "validation_failed", "Signup requires a valid password"},
        {"no email", json{{"password", "correct horse"}}.dump(), 400, "validation_failed",
         "An email address is required"},
        {"bad email", json{{"email", "not-an-address"}, {"password", "correct horse"}}.dump(), 400,
         "validation_failed", "Unable to validate email address: invalid format"},
        {"too long",
         json{{"email", server.uniqueEmail()}, {"password", std::string(73, 'x')}}.dump(), 400,
         "validation_failed", "Password cannot be longer than 72 characters"},
        {"bad json", "{\"email\":", 400, "bad_json", nullptr},
    };
    for (const auto& c : cases) {
        const auto reply = server.call("POST", "/auth/v1/signup", c.body, kApiVersion);
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
        // The default covers a reply without the key. A code of another type would throw here, so
        // this also depends on the version header: the legacy shape carries a number under the
        // same name.
        EXPECT_EQ(reply.json.value("code", ""), c.code) << c.name;
        if (c.message) {
            EXPECT_EQ(reply.json.value("message", ""), c.message) << c.name;
        }
        EXPECT_EQ(reply.header("X-Supabase-Api-Version"), "2024-01-01") << c.name;
    }
    // A weak password is the refusal with an extra object, whose reasons list tells a client which
    // rule failed. It is sent again outside the table because the rows have no place for that
    // field.
    const auto weak = server.call(
        "POST", "/auth/v1/signup",
        json{{"email", server.uniqueEmail()}, {"password", "short"}}.dump(), kApiVersion);
    EXPECT_EQ(weak.json["weak_password"]["reasons"], json::array({"length"}));

    // Without the version header the legacy shape answers.
    const auto legacy =
        server.call("POST", "/auth/v1/signup",
                    json{{"email", taken.email}, {"password", "correct horse"}}.dump());
    EXPECT_EQ(legacy.status, 422);
    // In the legacy shape the code repeats the numeric status, while the name moves to error_code
    // and the text to msg. A client that reads one shape therefore finds nothing useful in the
    // other.
    EXPECT_EQ(legacy.json["code"], 422);
    EXPECT_EQ(legacy.json["error_code"], "user_already_exists");
    EXPECT_EQ(legacy.json["msg"], "User already registered");
    EXPECT_TRUE(legacy.header("X-Supabase-Api-Version").empty());
}

// When a request has several faults, the one answered is the one the hosted service meets first:
// unreadable JSON, then the token, then the fields in the order the rules take them. Fields the
// rules need only in some cases (a new address's PKCE challenge) are not refused otherwise.
TEST(AuthHttp, OfSeveralFaultsTheFirstCheckedIsAnswered)
{
    auto& server = sharedServer();
    const auto account = server.signUp();
    const auto other = server.signUp();
    // An empty code goes with a row that is expected to succeed. The signedIn flag decides whether
    // the account's token is sent, which lets a row make the missing token one of its faults.
    struct Case {
        const char* name;
        const char* method;
        std::string path;
        bool signedIn;
        std::string body;
        int status;
        const char* code;
    };
    const std::string bad = "not-an-address";
    // The expected answer shows which check ran first. "{" without a token gives 400 and not 401,
    // so parsing precedes the token; "[]" parses but is no object, and gives 401, so the token
    // precedes the fields. The row with the account's own address succeeds despite its broken
    // challenge, as no new address is involved. It relies on the earlier signed-in rows being
    // refused, since they must leave the address and password unchanged.
    const Case cases[] = {
        {"unreadable JSON before the token", "PUT", "/auth/v1/user", false, "{", 400, "bad_json"},
        {"the token before the fields", "PUT", "/auth/v1/user", false, "[]", 401,
         "no_authorization"},
        {"the old password before an address of another type", "PUT", "/auth/v1/user", true,
         json{{"password", "correct horse"}, {"email", 42}}.dump(), 422, "same_password"},
        {"an address of another type", "PUT", "/auth/v1/user", true, json{{"email", 42}}.dump(),
         400, "bad_json"},
        {"a taken address before a broken challenge", "PUT", "/auth/v1/user", true,
         json{{"email", other.email}, {"code_challenge", 5}}.dump(), 422, "email_exists"},
        {"a broken challenge without a new address", "PUT", "/auth/v1/user", true,
         json{{"email", account.email}, {"code_challenge", 5}, {"data", {{"k", "v"}}}}.dump(), 200,
         ""},
        {"a weak password before the address", "POST", "/auth/v1/signup", false,
         json{{"email", bad}, {"password", "short"}}.dump(), 422, "weak_password"},
        {"a broken challenge before the address", "POST", "/auth/v1/signup", false,
         json{{"email", bad}, {"password", "correct horse"}, {"code_challenge", "x"}}.dump(), 400,
         "validation_failed"},
        {"an unknown grant before the body", "POST", "/auth/v1/token?grant_type=magic", false, "{",
         400, "invalid_credentials"},
        {"the logout scope before the token", "POST", "/auth/v1/logout?scope=all", false, "", 400,
         "validation_failed"},
    };
    for (const auto& c : cases) {
        const auto reply =
            c.signedIn ? server.callAs(account.accessToken, c.method, c.path, c.body, kApiVersion)
                       : server.call(c.method, c.path, c.body, kApiVersion);
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
        // The successful row passes because its reply has no code and the default "" equals the
        // expected text.
        EXPECT_EQ(reply.json.value("code", ""), c.code) << c.name;
    }
}

TEST(AuthHttp, PasswordSignIn)
{
    auto& server = sharedServer();
    const auto account = server.signUp();
    const auto ok = server.call(
        "POST", "/auth/v1/token?grant_type=password",
        json{{"email", account.email}, {"password", "correct horse"}}.dump(), kApiVersion);
    ASSERT_EQ(ok.status, 200) << ok.body;
    EXPECT_EQ(ok.json["user"]["id"], account.userId);
    // A second sign-in gets a refresh token of its own instead of being handed the one from
    // sign-up.
    EXPECT_NE(ok.json["refresh_token"], account.refreshToken);

    // A wrong password and an unknown address must get the same status, code and text; a
    // difference would tell a caller which addresses have accounts.
    for (const auto& body :
         {json{{"email", account.email}, {"password", "wrong password"}},
          json{{"email", server.uniqueEmail()}, {"password", "correct horse"}}}) {
        const auto bad =
            server.call("POST", "/auth/v1/token?grant_type=password", body.dump(), kApiVersion);
        EXPECT_EQ(bad.status, 400);
        EXPECT_EQ(bad.json["code"], "invalid_credentials");
        EXPECT_EQ(bad.json["message"], "Invalid login credentials");
    }
    const auto grant = server.call("POST", "/auth/v1/token?grant_type=magic", "{}", kApiVersion);
    EXPECT_EQ(grant.status, 400);
    // An empty object is a readable body, so this reaches the field check, unlike the unknown
    // grant above, which is refused for its grant type.
    const auto missing =
        server.call("POST", "/auth/v1/token?grant_type=password", "{}", kApiVersion);
    EXPECT_EQ(missing.json["message"], "missing email or phone");
}

TEST(AuthHttp, RepeatedFailuresAreSlowedDown)
{
    auto& server = sharedServer();
    const auto account = server.signUp();
    const auto wrong = json{{"email", account.email}, {"password", "wrong password"}}.dump();
    // Five failures are answered normally. The sixth request meets the limit, so the loop count
    // has to follow the number of free failures.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(
            server.call("POST", "/auth/v1/token?grant_type=password", wrong, kApiVersion).status,
            400);
    }
    // The right password is sent on purpose: it still gets 429, so the limit is applied before a
    // correct password can help.
    const auto limited = server.call(
        "POST", "/auth/v1/token?grant_type=password",
        json{{"email", account.email}, {"password", "correct horse"}}.dump(), kApiVersion);
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.json["code"], "over_request_rate_limit");
    // Other addresses are not affected.
    const auto other = server.signUp();
    EXPECT_EQ(server
                  .call("POST", "/auth/v1/token?grant_type=password",
                        json{{"email", other.email}, {"password", "correct horse"}}.dump(),
                        kApiVersion)
                  .status,
              200);
}

// A server behind a proxy on loopback: the test is the proxy and writes the chain it would.
struct ProxiedServer {
    LiveServer server{config()};
    static ServerConfig config()
    {
        auto c = LiveServer::defaultConfig();
        c.trustedProxies = {"127.0.0.1"};
        return c;
    }
    // Returns only the status, as the callers just tell 200, 400 and 429 apart. The shared header
    // set is copied first, so the chain of one call does not leak into the next.
    int signIn(const std::string& email, const std::string& password, const std::string& chain)
    {
        httplib::Headers headers = kApiVersion;
        headers.emplace("X-Forwarded-For", chain);
        return server
            .call("POST", "/auth/v1/token?grant_type=password",
                  json{{"email", email}, {"password", password}}.dump(), headers)
            .status;
    }
};

// Each wrong password comes with a made-up address in front of the chain, as a client may send.
TEST(AuthHttp, AForgedForwardedForDoesNotBuyGuesses)
{
    ProxiedServer p;
    const auto account = p.server.signUp();
    int refused = 0;
    int firstRefusal = -1;
    for (int i = 0; i < 300; ++i) {
        const std::string forged =
            "198.18." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
        // What the client sent, then the hop the proxy appended: the client's real address.
        const int status =
            p.signIn(account.email, "wrong password", forged + ", 127.0.0.1, 203.0.113.50");
        if (status == 429) {
            ++refused;
            if (firstRefusal < 0)
                firstRefusal = i;
        }
    }
    // Attempts 0 to 4 are free, so the first refusal has index 5, and the 295 attempts from 5 to
    // 299 are all refused. The exact count also needs the wait to outlast the loop; a single guess
    // let through in between would lower it.
    EXPECT_EQ(firstRefusal, 5) << "the five free failures of the real client, then a wait";
    EXPECT_EQ(refused, 295);
}

// A guesser with many real addresses: each stays under its own budgets, the address's count
// across all of them slows him, and the owner still gets in.
TEST(AuthHttp, GuessingFromManyClientsIsSlowedWithoutLockingTheOwnerOut)
{
    ProxiedServer p;
    const auto account = p.server.signUp();
    const std::string home = "192.0.2.10";
    // Must come before the guesses: this success is what sets the home client apart from the
    // unknown client tried at the end, which sends the same correct password and is refused.
    ASSERT_EQ(p.signIn(account.email, "correct horse", home), 200) << "the owner, earlier";
    int refused = 0;
    for (int i = 0; i < 60; ++i) {
        const std::string client = "198.51.100." + std::to_string(i + 1);
        if (p.signIn(account.email, "wrong password", client) == 429)
            ++refused;
    }
    // With twenty free failures at most 40 of the 60 guesses can be refused. Asking for 35 leaves
    // room for up to five that get through when a wait runs out during the loop.
    EXPECT_GE(refused, 35) << "past twenty failures the address waits between guesses";
    EXPECT_EQ(p.signIn(account.email, "correct horse", home), 200)
        << "the owner's own client is not held back";
    EXPECT_EQ(p.signIn(account.email, "correct horse", "203.0.113.77"), 429)
        << "a client the address never used waits its turn";
    const auto other = p.server.signUp();
    // Uses a client that has just guessed wrongly at the first account, so neither that client nor
    // the server as a whole is blocked.
    EXPECT_EQ(p.signIn(other.email, "correct horse", "198.51.100.1"), 200)
        << "other addresses are not affected";
}

// The refresh tokens of one account as the scenario goes on.
struct RefreshFlow {
    LiveServer& server;
    Session account;
    std::string second = {};
    std::string third = {};

    Reply refresh(const std::string& token)
    {
        return server.call("POST", "/auth/v1/token?grant_type=refresh_token",
                           json{{"refresh_token", token}}.dump(), kApiVersion);
    }
};

TEST(AuthHttp, RefreshRotatesAndDetectsReuse)
{
    // Both calls refer to the same shared server, so the account is created on the server the flow
    // then uses.
    RefreshFlow flow{sharedServer(), sharedServer().signUp()};
    // The steps depend on their order, since each works with tokens left by the one before. An
    // ASSERT inside a step returns from that lambda only, not from the test.
    runSteps<RefreshFlow>(
        flow,
        {{"a refresh answers a new token for the same user",
          [](RefreshFlow& f) {
              const auto first = f.refresh(f.account.refreshToken);
              ASSERT_EQ(first.status, 200) << first.body;
              f.second = first.json["refresh_token"];
              EXPECT_NE(f.second, f.account.refreshToken);
              EXPECT_EQ(first.json["user"]["id"], f.account.userId);
          }},
         {"a replay within the reuse interval answers the current token, not a new one",
          [](RefreshFlow& f) {
              // Sends the token that the first step already spent, as a client does when it lost
              // the reply. It must receive the stored second token again, so that both replies
              // lead to one usable token.
              const auto retry = f.refresh(f.account.refreshToken);
              ASSERT_EQ(retry.status, 200) << retry.body;
              EXPECT_EQ(retry.json["refresh_token"], f.second);
              const auto claims = jwtPayload(retry.json["access_token"]);
              EXPECT_EQ(claims["sub"], f.account.userId);
              // The access token may be a new one, but it has to stay in the session opened at
              // sign-up; otherwise a retry would split one sign-in into two sessions.
              EXPECT_EQ(claims["session_id"], jwtPayload(f.account.accessToken)["session_id"]);
          }},
         {"the current token still rotates after the replay",
          [](RefreshFlow& f) {
              // Checks that answering the replay did not use up or revoke the token it handed out.
              const auto next = f.refresh(f.second);
              ASSERT_EQ(next.status, 200) << next.body;
              f.third = next.json["refresh_token"];
              EXPECT_NE(f.third, f.second);
          }},
         {"and so does its successor",
          [](RefreshFlow& f) {
              const auto next = f.refresh(f.third);
              ASSERT_EQ(next.status, 200) << next.body;
              f.third = next.json["refresh_token"];
          }},
         {"an unknown token",
          [](RefreshFlow& f) {
              // Long enough to pass for a token, so it reaches the lookup and gets the "not found"
              // answer. The next step sends three characters, where only the status is checked.
              const auto unknown = f.refresh("abcdefghijklmnopqrstuvwxyz123456");
              EXPECT_EQ(unknown.status, 400);
              EXPECT_EQ(unknown.json["code"], "refresh_token_not_found");
              EXPECT_EQ(unknown.json["message"], "Invalid Refresh Token: Refresh Token Not Found");
          }},
         {"a token too short to be one",
          [](RefreshFlow& f) { EXPECT_EQ(f.refresh("abc").status, 400); }},
         {"no token at all", [](RefreshFlow& f) {
              const auto none = f.server.call("POST", "/auth/v1/token?grant_type=refresh_token",
                                              "{}", kApiVersion);
              EXPECT_EQ(none.status, 400);
              // A missing token is reported under "error" and not under "code", even though the
              // version header is sent.
              EXPECT_EQ(none.json["error"], "invalid_request");
          }}});
}

TEST(AuthHttp, ReuseAfterTheIntervalRevokesTheFamily)
{
    auto config = LiveServer::defaultConfig();
    config.refreshReuseSeconds = 0; // every replay is past the interval
    // Needs its own server because of the changed interval, and is declared before the flow that
    // refers to it.
    LiveServer server(config);
    RefreshFlow flow{server, server.signUp()};
    runSteps<RefreshFlow>(
        flow, {{"rotate once",
                [](RefreshFlow& f) {
                    const auto first = f.refresh(f.account.refreshToken);
                    ASSERT_EQ(first.status, 200) << first.body;
                    f.second = first.json["refresh_token"];
                }},
               {"the replayed token is a reuse",
                [](RefreshFlow& f) {
                    // The same replay that is answered with 200 in the rotation test is an error
                    // here, as the interval is zero.
                    const auto reused = f.refresh(f.account.refreshToken);
                    EXPECT_EQ(reused.status, 400);
                    EXPECT_EQ(reused.json["code"], "refresh_token_already_used");
                    EXPECT_EQ(reused.json["message"], "Invalid Refresh Token: Already Used");
                }},
               {"the reuse revoked the current token too", [](RefreshFlow& f) {
                    // This token was never used, yet it answers "already used": the replay ended
                    // the whole chain of tokens, including the newest.
                    EXPECT_EQ(f.refresh(f.second).json["code"], "refresh_token_already_used");
                }}});
}

// Twenty clients sharing one stored session refresh at once (a restored backup, tabs, a retry
// storm): each must come away with a token that works, and then refresh again successfully.
TEST(AuthHttp, ConcurrentRefreshesAllHoldAValidToken)
{
    auto& server = sharedServer();
    const auto account = server.signUp();
    constexpr int kClients = 20;

    // Sends one refresh per token in parallel and returns the replies in the order of the tokens.
    // The vector is sized beforehand and each thread writes only its own element, so no lock is
    // needed and no element moves.
    auto refreshAll = [&](const std::vector<std::string>& tokens) {
        std::vector<Reply> replies(tokens.size());
        std::vector<std::thread> threads;
        for (size_t i = 0; i < tokens.size(); ++i) {
            // The index is captured by value because the loop goes on changing it while threads
            // run. The rest is captured by reference, which holds because all threads are joined
            // before the function returns.
            threads.emplace_back([&, i] {
                httplib::Client client("127.0.0.1", server.port());
                client.set_read_timeout(30, 0);
                // A connection the listener drops in the burst is tried again, as the app's
                // client does; a replay that did arrive is answered within the reuse interval.
                auto post = [&] {
                    return client.Post("/auth/v1/token?grant_type=refresh_token",
                                       httplib::Headers{{"apikey", server.anonKey()}},
                                       json{{"refresh_token", tokens[i]}}.dump(),
                                       "application/json");
                };
                auto res = post();
                // At most three attempts in all, and only when no response came back. An HTTP
                // error status counts as a response and is kept, so a refused refresh is not
                // hidden by a retry.
                for (int attempt = 1; attempt < 3 && !res; ++attempt)
                    res = post();
                if (res) {
                    replies[i].status = res->status;
                    replies[i].body = res->body;
                    // Parsing without exceptions gives a discarded value for an unreadable body.
                    // An exception leaving a thread function would end the whole test program.
                    replies[i].json = json::parse(res->body, nullptr, false);
                } else {
                    // Keeps the transport error as the body, so the status assertion below prints
                    // why this client got no answer.
                    replies[i].body = httplib::to_string(res.error());
                }
            });
        }
        for (auto& t : threads)
            t.join();
        return replies;
    };

    // All clients start with the same token. In the first round one request can rotate it and the
    // others are replays, which must be given the token that rotation produced.
    std::vector<std::string> tokens(kClients, account.refreshToken);
    for (const char* round :
         {"the same token twenty times", "each client's next refresh", "and the one after"}) {
        SCOPED_TRACE(round);
        const auto replies = refreshAll(tokens);
        std::set<std::string> distinct;
        for (size_t i = 0; i < replies.size(); ++i) {
            SCOPED_TRACE("client " + std::to_string(i));
            ASSERT_EQ(replies[i].status, 200) << replies[i].body;
            EXPECT_EQ(replies[i].json["user"]["id"], account.userId);
            // Feeds the next round with what this client received, so a token that was answered
            // but does not work shows up as a failure one round later.
            tokens[i] = replies[i].json["refresh_token"];
            distinct.insert(tokens[i]);
            EXPECT_EQ(server.callAs(replies[i].json["access_token"], "GET", "/auth/v1/user").status,
                      200);
        }
        // Everyone was answered the family's one current token.
        EXPECT_EQ(distinct.size(), 1u);
    }
}

// One account signed in twice: "account" signs out locally, "other" is the second session.
struct LogoutFlow {
    LiveServer& server;
    Session account;
    std::string otherToken = {};
};

TEST(AuthHttp, LogoutScopesAndBearerChecks)
{
    // The order of the steps matters: the refusals come first, while the account's session is
    // still alive, then the local sign-out, then the checks on both sessions.
    LogoutFlow flow{sharedServer(), sharedServer().signUp()};
    runSteps<LogoutFlow>(
        flow,
        {{"a second sign-in opens another session",
          [](LogoutFlow& f) {
              const auto other = f.server.call(
                  "POST", "/auth/v1/token?grant_type=password",
                  json{{"email", f.account.email}, {"password", "correct horse"}}.dump(),
                  kApiVersion);
              ASSERT_EQ(other.status, 200);
              f.otherToken = other.json["access_token"];
          }},
         {"no bearer is 401",
          [](LogoutFlow& f) {
              const auto noBearer =
                  f.server.call("POST", "/auth/v1/logout?scope=local", "{}", kApiVersion);
              EXPECT_EQ(noBearer.status, 401);
              EXPECT_EQ(noBearer.json["code"], "no_authorization");
          }},
         {"a bearer that is no token is 403",
          [](LogoutFlow& f) {
              // Has the three dotted parts of a JWT but no valid content. It gets 403, while a
              // request without a bearer gets 401, so a client can tell the two cases apart.
              const auto badBearer =
                  f.server.callAs("not.a.jwt", "POST", "/auth/v1/logout", "{}", kApiVersion);
              EXPECT_EQ(badBearer.status, 403);
              EXPECT_EQ(badBearer.json["code"], "bad_jwt");
          }},
         {"an unknown scope is 400",
          [](LogoutFlow& f) {
              // The token is still good at this point, so the 400 can only come from the scope.
              EXPECT_EQ(f.server
                            .callAs(f.account.accessToken, "POST", "/auth/v1/logout?scope=everyone",
                                    "{}", kApiVersion)
                            .status,
                        400);
          }},
         {"a local sign-out is 204",
          [](LogoutFlow& f) {
              EXPECT_EQ(f.server
                            .callAs(f.account.accessToken, "POST", "/auth/v1/logout?scope=local",
                                    "{}", kApiVersion)
                            .status,
                        204);
          }},
         {"the signed-out session is gone",
          [](LogoutFlow& f) {
              // The access token has not reached its expiry, so the refusal shows that the session
              // itself is looked up on each such request. The refresh token of the same session
              // must fail too, or the client could simply sign itself back in.
              const auto gone =
                  f.server.callAs(f.account.accessToken, "GET", "/auth/v1/user", {}, kApiVersion);
              EXPECT_EQ(gone.status, 403);
              EXPECT_EQ(gone.json["code"], "session_not_found");
              EXPECT_EQ(f.server
                            .call("POST", "/auth/v1/token?grant_type=refresh_token",
                                  json{{"refresh_token", f.account.refreshToken}}.dump(),
                                  kApiVersion)
                            .status,
                        400);
          }},
         {"the other session is untouched by a local sign-out",
          [](LogoutFlow& f) {
              EXPECT_EQ(f.server.callAs(f.otherToken, "GET", "/auth/v1/user").status, 200);
          }},
         {"a global sign-out ends the other session", [](LogoutFlow& f) {
              // Sent without a scope, unlike the local sign-out. The follow-up with the same token
              // must then be refused.
              EXPECT_EQ(f.server.callAs(f.otherToken, "POST", "/auth/v1/logout", "{}").status, 204);
              EXPECT_EQ(f.server.callAs(f.otherToken, "GET", "/auth/v1/user").status, 403);
          }}});
}

TEST(AuthHttp, GatewayRequiresTheApiKey)
{
    auto& server = sharedServer();
    // The last argument keeps the helper from adding the API key itself, which is why the same
    // call is answered with 401 here.
    const auto none = server.call("GET", "/rest/v1/teardowns?select=id", {}, {}, false);
    EXPECT_EQ(none.status, 401);
    EXPECT_EQ(none.json["message"], "No API key found in request");
    const auto wrong =
        server.call("POST", "/auth/v1/signup", "{}", {{"apikey", "nonsense"}}, false);
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(wrong.json["message"], "Invalid API key");
    const auto account = server.signUp();
    // A user's access token is not an API key.
    EXPECT_EQ(server
                  .call("GET", "/rest/v1/teardowns?select=id", {},
                        {{"apikey", account.accessToken}}, false)
                  .status,
              401);
}

// An address on a server that asks for confirmation.
struct ConfirmationFlow {
    LiveServer& server;
    std::string email;
    std::string body;
};

TEST(AuthHttp, EmailConfirmationFlow)
{
    // Settings are complete before the server is created from them. It has to be a separate
    // server, because sign-up here returns no session and tests that need one at once could not
    // share it.
    auto config = LiveServer::defaultConfig();
    config.requireEmailConfirmation = true;
    config.seed = "none";
    LiveServer server(config);
    const std::string email = server.uniqueEmail();
    ConfirmationFlow flow{server, email,
                          json{{"email", email}, {"password", "correct horse"}}.dump()};
    runSteps<ConfirmationFlow>(
        flow,
        {{"sign-up answers a user without a session",
          [](ConfirmationFlow& f) {
              const auto signUp = f.server.call("POST", "/auth/v1/signup", f.body, kApiVersion);
              ASSERT_EQ(signUp.status, 200);
              EXPECT_FALSE(signUp.json.contains("access_token"));
              EXPECT_TRUE(signUp.json.contains("confirmation_sent_at"));
              // One identity marks a newly created user. The last step expects an empty list for
              // an address that is already confirmed.
              EXPECT_EQ(signUp.json["identities"].size(), 1u);
          }},
         {"sign-in before confirming is refused",
          [](ConfirmationFlow& f) {
              const auto early =
                  f.server.call("POST", "/auth/v1/token?grant_type=password", f.body, kApiVersion);
              EXPECT_EQ(early.status, 400);
              EXPECT_EQ(early.json["message"], "Email not confirmed");
          }},
         {"the anon key cannot confirm",
          [](ConfirmationFlow& f) {
              // The anon key is a valid key but lacks the role for this endpoint, hence 403. The
              // next step sends the same body with the service key, so only the role differs.
              EXPECT_EQ(f.server
                            .call("POST", "/auth/v1/admin/confirm", json{{"email", f.email}}.dump(),
                                  {{"Authorization", "Bearer " + f.server.anonKey()}})
                            .status,
                        403);
          }},
         {"the service role confirms",
          [](ConfirmationFlow& f) {
              EXPECT_EQ(f.server
                            .call("POST", "/auth/v1/admin/confirm", json{{"email", f.email}}.dump(),
                                  {{"Authorization", "Bearer " + f.server.serviceKey()}})
                            .status,
                        200);
          }},
         {"sign-in after confirming",
          [](ConfirmationFlow& f) {
              EXPECT_EQ(
                  f.server.call("POST", "/auth/v1/token?grant_type=password", f.body, kApiVersion)
                      .status,
                  200);
          }},
         {"signing up again does not reveal the confirmed address", [](ConfirmationFlow& f) {
              // Past the one-mail-a-minute window of the address, which answers 429 to both.
              f.server.sql("UPDATE auth_request_counts SET window_start_ms = window_start_ms - "
                           "60000");
              const auto again = f.server.call("POST", "/auth/v1/signup", f.body, kApiVersion);
              // Without confirmation a taken address is refused with 422, as tested above. Here
              // the answer is 200 without a session, like a first sign-up.
              EXPECT_EQ(again.status, 200);
              EXPECT_FALSE(again.json.contains("access_token"));
              EXPECT_TRUE(again.json["identities"].empty());
          }}});
}

} // namespace
} // namespace torv::backend::test
