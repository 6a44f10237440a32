// Confirmation links by mail, the verify redirect and the code exchange, over real HTTP against a
// server that requires confirmation and writes its mail into a directory.
#include "test_support.h"

#include "db/database.h"
#include "domain/redirect_url.h"
#include "server_config.h"
#include "util/base64url.h"
#include "util/crypto.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace torv::backend::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
// Refusals to requests that send this header are read from "code" in the JSON body; those to
// requests without it, such as a followed link, are read from "error_code". A test that adds or
// drops the header has to read the other key.
const httplib::Headers kApiVersion{{"X-Supabase-Api-Version", "2024-01-01"}};
// The target signUp() and requestRecovery() use unless told otherwise. It has no query, so a
// Location passed through withoutQuery() can be compared with it directly.
const std::string kCallback = "torvane://auth-callback";

// The S256 transform of PKCE: the raw digest bytes, not their hex text, are encoded as base64url.
// The server repeats this on the verifier at the exchange and compares the results, so both sides
// have to agree byte for byte.
std::string challengeOf(const std::string& verifier)
{
    return base64UrlEncode(sha256Raw(verifier));
}

// Undoes form encoding one character at a time: a plus becomes a space and a percent with two hex
// digits becomes one byte. It runs on a single name or value after the splitting, so an escaped
// '&' or '=' cannot be taken for a separator.
std::string formDecode(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            // Plus stands for a space in form encoding only; a real plus arrives as %2B and takes
            // the branch below.
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size()) {
            // The bound i + 2 < size makes sure two characters follow the percent; a cut-off
            // escape at the end is copied as it stands. In "a%3Ab" the percent is at 1, "3A" gives
            // 58, a colon, and i moves to 3 so that the loop goes on with 'b' at 4.
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The value of key in the query (or the fragment) of url.
std::optional<std::string> urlParam(const std::string& url, const std::string& key,
                                    bool fragment = false)
{
    // The first '#' ends the query, so its position is needed for both parts: as the start of the
    // fragment and as the limit of the query.
    const auto hash = url.find('#');
    std::string part;
    if (fragment) {
        if (hash == std::string::npos)
            return std::nullopt;
        part = url.substr(hash + 1);
    } else {
        const auto mark = url.find('?');
        // A question mark behind the '#' belongs to the fragment and opens no query; such a URL
        // has no query parameters here.
        if (mark == std::string::npos || (hash != std::string::npos && mark > hash))
            return std::nullopt;
        // Takes what lies between the two marks. For "a?x=1#y" mark is 1 and hash is 5, so three
        // characters from position 2 give "x=1"; without a '#' the rest of the string is taken.
        part =
            url.substr(mark + 1, hash == std::string::npos ? std::string::npos : hash - mark - 1);
    }
    std::istringstream items(part);
    std::string item;
    while (std::getline(items, item, '&')) {
        const auto eq = item.find('=');
        // With no '=' in the item, substr(0, npos) is the whole item, so a bare key matches and
        // yields an empty string. That keeps "present but empty" apart from "absent", which is
        // nullopt. When a key is repeated, the first one counts.
        if (formDecode(item.substr(0, eq)) == key)
            return eq == std::string::npos ? std::string() : formDecode(item.substr(eq + 1));
    }
    return std::nullopt;
}

// Cuts at whichever of the two marks comes first and returns the whole URL when there is neither,
// since substr accepts npos as a length.
std::string withoutQuery(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

// One file of the mail directory as mailsTo() reads it: the path, which also gives the order, the
// raw text with headers, and the verify link found in that text.
struct Mail {
    fs::path file;
    std::string text;
    std::string link;
};

// A server that requires confirmation and writes its mail into a directory of its own.
struct LinkServer {
    // Has to stay declared before server. Members are built in this order, so the directory exists
    // when configFor() takes its path, and they are destroyed in reverse, so the server is gone
    // before its mail directory is.
    TempDir mailDir;
    // Applies to the default constructor. The constructor with an allow-list names server in its
    // initializer list, which replaces this initializer, so one server is started in either case.
    LiveServer server{configFor(mailDir.path)};

    LinkServer() = default;
    explicit LinkServer(std::vector<std::string> redirectAllow)
        : server(configFor(mailDir.path, std::move(redirectAllow)))
    {
    }

    // Static because it runs while server is still being constructed, and because a test that
    // needs further settings can take this config, change it and start a LiveServer by itself. An
    // empty allow leaves the default list in place instead of clearing it.
    static ServerConfig configFor(const fs::path& mail, std::vector<std::string> allow = {})
    {
        auto config = LiveServer::defaultConfig();
        config.requireEmailConfirmation = true;
        config.seed = "none";
        config.mailDir = mail.string();
        if (!allow.empty())
            config.redirectAllow = std::move(allow);
        return config;
    }

    // Built from the port of the running server. It serves as the landing place for refused
    // redirect targets, as the start of the links looked for in mails and as the prefix follow()
    // strips.
    std::string siteUrl() const { return "http://127.0.0.1:" + std::to_string(server.port()); }

    // An empty verifier leaves both challenge fields out, which makes this a sign-up outside the
    // code flow. With the method "plain" the verifier itself is the challenge; with any other it
    // is hashed first. The password is the same for every caller, so later sign-ins can rely on
    // it.
    Reply signUp(const std::string& email, const std::string& verifier,
                 const std::string& redirectTo = kCallback, const std::string& method = "s256")
    {
        json body{{"email", email}, {"password", "correct horse"}, {"data", nullptr}};
        if (!verifier.empty()) {
            body["code_challenge"] = method == "plain" ? verifier : challengeOf(verifier);
            body["code_challenge_method"] = method;
        }
        // The target is encoded because it may hold '&', '#' or '?' of its own, which would
        // otherwise end the parameter. An empty target sends no parameter at all rather than an
        // empty one.
        const std::string query = redirectTo.empty() ? "" : "?redirect_to=" + urlEncode(redirectTo);
        return server.call("POST", "/auth/v1/signup" + query, body.dump(), kApiVersion);
    }

    // Reads the whole directory anew on each call, so the result shows what has been written up to
    // now. Mails to other addresses are skipped, which lets one server serve many accounts in a
    // test.
    std::vector<Mail> mailsTo(const std::string& email) const
    {
        std::vector<Mail> mails;
        for (const auto& entry : fs::directory_iterator(mailDir.path)) {
            // Binary mode keeps the line ends as they are in the file; the searches for "\r\n"
            // here and in the tests depend on that.
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            Mail mail{entry.path(), text.str(), {}};
            // The line end is part of the search so that an address is not found in a longer one
            // that begins with it, as a name ending in ".co" would be in one ending in ".com".
            if (mail.text.find("To: " + email + "\r\n") == std::string::npos)
                continue;
            mail.link = verifyLinkIn(mail.text, siteUrl());
            mails.push_back(std::move(mail));
        }
        // A directory iterator promises no order, so the mails are sorted by path. Callers treat
        // the last as the newest, which requires file names that sort in the order of sending.
        std::sort(mails.begin(), mails.end(),
                  [](const Mail& a, const Mail& b) { return a.file < b.file; });
        return mails;
    }

    // The link of the newest mail, or an empty string when none was sent. follow() cannot take
    // that empty string, so a caller has to know that a mail exists.
    std::string linkTo(const std::string& email) const
    {
        const auto mails = mailsTo(email);
        return mails.empty() ? std::string() : mails.back().link;
    }

    // Follows a link the way a browser would, without following the redirect.
    Reply follow(const std::string& link)
    {
        // The call takes a path, so the scheme, host and port are cut off; substr throws if the
        // link is shorter than that prefix. The final false keeps the client from following the
        // redirect, which leaves the 303 and its Location for the test to examine.
        return server.call("GET", link.substr(siteUrl().size()), {}, {}, false);
    }

    // Sends both fields even when they are empty, so the refusals for empty values can be provoked
    // through the same helper.
    Reply exchange(const std::string& code, const std::string& verifier)
    {
        return server.call("POST", "/auth/v1/token?grant_type=pkce",
                           json{{"auth_code", code}, {"code_verifier", verifier}}.dump(),
                           kApiVersion);
    }

    void sql(const std::string& statement) { server.sql(statement); }

    // As if every address's last mail had gone a minute ago.
    void passMailInterval()
    {
        // Moves the start of each counting window back by 60,000 ms instead of waiting. No row is
        // singled out, so the mail limit ends for every address known to the server, not just the
        // one a test works with.
        sql("UPDATE auth_request_counts SET window_start_ms = window_start_ms - 60000");
    }
};

// Checks the redirect of a refused link. The error is expected in the fragment in any case;
// inQuery says whether the query has to repeat it, as it does for a code-flow token, or has to be
// free of it.
void expectLinkError(const Reply& reply, bool inQuery)
{
    EXPECT_EQ(reply.status, 303) << reply.body;
    const auto location = reply.header("Location");
    for (bool fragment : {false, true}) {
        SCOPED_TRACE(fragment ? "fragment" : "query");
        if (!fragment && !inQuery) {
            EXPECT_FALSE(urlParam(location, "error").has_value()) << location;
            continue;
        }
        // urlParam() returns an optional, so a parameter that is absent compares unequal to the
        // text and fails the check instead of passing as empty.
        EXPECT_EQ(urlParam(location, "error", fragment), "access_denied") << location;
        EXPECT_EQ(urlParam(location, "error_code", fragment), "otp_expired");
        EXPECT_EQ(urlParam(location, "error_description", fragment),
                  "Email link is invalid or has expired");
    }
    // A refusal must not hand out a code beside the error, since the app could redeem it.
    EXPECT_FALSE(urlParam(location, "code").has_value());
}

// What the steps of the first test pass on to each other. The step lambdas capture nothing, so
// whatever a later step needs is stored here: the links by the two sign-up steps, the code by the
// step that follows the link. The server is held by reference and has to outlive the flow.
struct Flow {
    LinkServer& s;
    std::string email;
    std::string verifier;
    std::string firstLink;
    std::string link;
    std::string code;
};

// The steps build on one another and cannot be reordered: a code exists once the link has been
// followed, the wrong verifier has to be tried before the right one uses the code up, and the
// checks that code and link work once need both to be spent.
TEST(AuthLinks, ConfirmationLinkHandsACodeOnlyTheVerifierRedeems)
{
    LinkServer s;
    // 56 random bytes become 75 base64url characters without padding, within the 43 to 128 that
    // PKCE allows for a verifier.
    Flow flow{s, s.server.uniqueEmail(), base64UrlEncode(randomBytes(56)), {}, {}, {}};
    runSteps<Flow>(
        flow,
        {{"sign-up answers a user and writes one private mail",
          [](Flow& f) {
              const auto reply = f.s.signUp(f.email, f.verifier);
              ASSERT_EQ(reply.status, 200) << reply.body;
              // The address is still unconfirmed, so the answer describes a user and must not
              // contain a session.
              EXPECT_FALSE(reply.json.contains("access_token"));
              const auto mails = f.s.mailsTo(f.email);
              ASSERT_EQ(mails.size(), 1u);
              const auto& mail = mails.front();
              EXPECT_EQ(mail.file.extension(), ".eml");
              struct stat st {};
              ASSERT_EQ(::stat(mail.file.c_str(), &st), 0);
              // The mask removes the file type bits from st_mode. Only the owner may read or write
              // the file, because it holds a link that confirms the account.
              EXPECT_EQ(st.st_mode & 0777, 0600u);
              EXPECT_NE(mail.text.find("\r\nSubject: Confirm Your Signup\r\n"), std::string::npos);
              EXPECT_NE(mail.text.find("\r\n\r\n"), std::string::npos) << "header and body";
              ASSERT_FALSE(mail.link.empty()) << mail.text;
              EXPECT_EQ(urlParam(mail.link, "type"), "signup");
              EXPECT_EQ(urlParam(mail.link, "redirect_to"), kCallback);
              // rfind with position 0 looks at the very start, so it tests for a prefix; a link
              // without a token yields npos and fails. The prefix marks a token of the code flow,
              // and with it a refusal that also puts its error in the query.
              EXPECT_EQ(urlParam(mail.link, "token").value_or("").rfind("pkce_", 0), 0u);
              f.firstLink = mail.link;
          }},
         {"signing up again sends a new link and ends the first",
          [](Flow& f) {
              // Without this the second sign-up would fall into the same minute as the first and
              // be answered with 429 instead of a mail.
              f.s.passMailInterval();
              ASSERT_EQ(f.s.signUp(f.email, f.verifier).status, 200);
              const auto mails = f.s.mailsTo(f.email);
              ASSERT_EQ(mails.size(), 2u);
              EXPECT_NE(mails[0].file, mails[1].file);
              f.link = mails[1].link;
              EXPECT_NE(f.link, f.firstLink);
              // The first link has never been followed, so its refusal shows that the newer mail
              // replaced it and not that it was used up.
              expectLinkError(f.s.follow(f.firstLink), true);
          }},
         {"the link confirms and redirects with a code",
          [](Flow& f) {
              const auto reply = f.s.follow(f.link);
              ASSERT_EQ(reply.status, 303) << reply.body;
              const auto location = reply.header("Location");
              EXPECT_EQ(withoutQuery(location), kCallback);
              f.code = urlParam(location, "code").value_or("");
              EXPECT_FALSE(f.code.empty()) << location;
              // Tokens in a fragment would be usable by whoever receives the redirect. A code is
              // worth nothing without the verifier, which never left the client that signed up.
              EXPECT_EQ(location.find('#'), std::string::npos) << "no tokens in a fragment";
          }},
         {"the address is confirmed: the password signs in",
          [](Flow& f) {
              // Signing in by password needs no code. It works as soon as the link has been
              // followed, even though the code is still waiting to be redeemed.
              const auto reply = f.s.server.call(
                  "POST", "/auth/v1/token?grant_type=password",
                  json{{"email", f.email}, {"password", "correct horse"}}.dump(), kApiVersion);
              EXPECT_EQ(reply.status, 200) << reply.body;
          }},
         {"a wrong verifier is refused and leaves the code usable",
          [](Flow& f) {
              // One extra character changes the whole digest. The failed attempt must leave the
              // code in place, since the next step redeems the same one.
              const auto reply = f.s.exchange(f.code, f.verifier + "x");
              EXPECT_EQ(reply.status, 400);
              EXPECT_EQ(reply.json["code"], "bad_code_verifier");
              EXPECT_EQ(reply.json["message"],
                        "code challenge does not match previously saved code verifier");
          }},
         {"the verifier redeems the code for a session",
          [](Flow& f) {
              const auto reply = f.s.exchange(f.code, f.verifier);
              ASSERT_EQ(reply.status, 200) << reply.body;
              EXPECT_EQ(reply.json["token_type"], "bearer");
              EXPECT_EQ(reply.json["user"]["email"], f.email);
              EXPECT_TRUE(reply.json["user"].contains("email_confirmed_at"));
              // Uses the new token for a request of its own, so the session has to exist on the
              // server and not just in the answer.
              const auto user =
                  f.s.server.callAs(reply.json["access_token"], "GET", "/auth/v1/user");
              EXPECT_EQ(user.status, 200);
          }},
         {"the code works once",
          [](Flow& f) {
              const auto reply = f.s.exchange(f.code, f.verifier);
              // 404 rather than 400: the verifier is right this time, but the state it belonged to
              // went with the first exchange.
              EXPECT_EQ(reply.status, 404);
              EXPECT_EQ(reply.json["code"], "flow_state_not_found");
              EXPECT_EQ(reply.json["message"], "invalid flow state, no valid flow state found");
          }},
         {"the link works once", [](Flow& f) { expectLinkError(f.s.follow(f.link), true); }}});
}

TEST(AuthLinks, VerifyRefusals)
{
    LinkServer s;
    const std::string verifier = base64UrlEncode(randomBytes(56));
    // Signs up and returns the link just mailed. It uses EXPECT because the ASSERT macros return
    // without a value and so cannot stand in a lambda that returns a string.
    auto linkFor = [&](const std::string& email) {
        EXPECT_EQ(s.signUp(email, verifier).status, 200);
        return s.linkTo(email);
    };
    const std::string expiredEmail = s.server.uniqueEmail();
    const std::string expired = linkFor(expiredEmail);
    // 86,401 seconds are 24 * 60 * 60 + 1, so the link becomes one second older than a day. The
    // subquery limits the change to this one user, and the column counts seconds, unlike the
    // millisecond windows of the request counts.
    s.sql("UPDATE auth_flow_states SET created_at = created_at - 86401 WHERE user_id = (SELECT id "
          "FROM users WHERE email = '" +
          expiredEmail + "')");
    const std::string valid = linkFor(s.server.uniqueEmail());
    const std::string token = urlParam(valid, "token").value_or("");
    // A redirect target is given in every case, so that a refusal answered with 303 has a place to
    // land that the loop can compare.
    const std::string base = "/auth/v1/verify?redirect_to=" + urlEncode(kCallback);

    struct Case {
        const char* name;
        std::string path;
        int status;
        bool errorInQuery; // 303 only: a code-flow token puts the error in the query too
    };
    // The two unknown tokens differ just in the "pkce_" prefix, and that alone decides whether the
    // query carries the error. Two further cases use the token of the valid link, once with the
    // wrong type and once with none; neither may use it up, as the end of the test checks.
    const Case cases[] = {
        {"unknown code-flow token", base + "&type=signup&token=pkce_" + std::string(64, 'a'), 303,
         true},
        {"a token of the other flow", base + "&type=signup&token=" + std::string(64, 'a'), 303,
         false},
        {"another link type", base + "&type=recovery&token=" + token, 303, true},
        {"expired link", expired.substr(s.siteUrl().size()), 303, true},
        {"no token", base + "&type=signup", 400, false},
        {"no type", base + "&token=" + token, 400, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = s.server.call("GET", c.path, {}, {}, false);
        // Two kinds of refusal: a request that is complete but has no matching live link is
        // redirected to the app with the error, while one that lacks a parameter gets a 400 with a
        // JSON body and no redirect.
        if (c.status == 303) {
            expectLinkError(reply, c.errorInQuery);
            EXPECT_EQ(withoutQuery(reply.header("Location")), kCallback);
        } else {
            EXPECT_EQ(reply.status, c.status);
            EXPECT_EQ(reply.json["error_code"], "validation_failed") << reply.body;
        }
    }
    SCOPED_TRACE("the refused requests left the valid link working");
    // Has to come last, because following the link spends it.
    EXPECT_EQ(urlParam(s.follow(valid).header("Location"), "code").value_or("").empty(), false);
}

TEST(AuthLinks, RedirectTargetsOutsideTheAllowListLandOnTheSite)
{
    LinkServer s;
    const std::string site = s.siteUrl();
    struct Case {
        const char* name;
        std::string redirectTo;
        std::string lands; // empty: on the site itself
    };
    // A wildcard in an app link stops at a dot or a slash, so a bare word is admitted while a host
    // name or a path is not. Targets on the server's own site are matched by whole host and port,
    // so a longer host that begins with the same characters falls outside.
    const Case cases[] = {
        {"the app's callback", kCallback, kCallback},
        {"any app link without a dot or slash", "torvane://elsewhere", "torvane://elsewhere"},
        {"an app link with a path", "torvane://auth-callback/x", ""},
        {"an app link naming a host", "torvane://evil.example", ""},
        {"another site", "https://evil.example/torvane://auth-callback", ""},
        {"another scheme", "javascript:alert(1)", ""},
        {"a page of the server itself", site + "/welcome", site + "/welcome"},
        {"a host that only starts like the server", site + ".evil.example", ""},
        {"white space", "torvane://auth callback", ""},
        {"overlong", "torvane://" + std::string(3000, 'a'), ""},
        {"none", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new address for each case keeps the limit of one mail a minute out of the way and
        // leaves linkTo() exactly one mail to find.
        const std::string email = s.server.uniqueEmail();
        ASSERT_EQ(s.signUp(email, "v" + std::string(50, 'x'), c.redirectTo).status, 200);
        const auto link = s.linkTo(email);
        const std::string lands = c.lands.empty() ? site : c.lands;
        // A target that is not admitted does not fail the sign-up, which was answered with 200. It
        // is replaced by the site before the mail is written, so the link itself already names the
        // place where it will land.
        EXPECT_EQ(urlParam(link, "redirect_to"), lands);
        // The verify route checks again: a link edited by hand does not get further.
        const auto edited = s.server.call(
            "GET",
            "/auth/v1/verify?type=signup&token=" + urlParam(link, "token").value_or("") +
                "&redirect_to=" + urlEncode(c.redirectTo),
            {}, {}, false);
        // This is the first use of the token, so the redirect carries a code in its query;
        // withoutQuery() removes it before the comparison.
        EXPECT_EQ(withoutQuery(edited.header("Location")), lands);
    }
}

// The patterns of a site that lets its web pages receive links too.
const std::vector<std::string> kWebAllowList{"torvane://*", "https://*.example.com/**"};

// Tests parsing and matching directly, without a server. A URL is admitted when one of three
// patterns matches: the app scheme, a single label below the example domain, or the fixed site
// address standing in for the server's own.
TEST(AuthLinks, RedirectMatchingReadsTheUrlAsABrowserDoes)
{
    std::vector<RedirectPattern> patterns;
    // The dereference needs a parse that succeeds. Both texts are also in the accepted rows of the
    // pattern test below.
    for (const auto& text : kWebAllowList)
        patterns.push_back(*RedirectPattern::parse(text));
    const auto site = RedirectUrl::parse("http://127.0.0.1:54321");
    ASSERT_TRUE(site.has_value());
    // The site is not part of the configured list and is added as a pattern made from its URL. It
    // binds the port as well, which is why the same address on another port is refused.
    patterns.push_back(RedirectPattern::under(*site));
    struct Case {
        const char* name;
        std::string url;
        bool admitted;
    };
    // Many of the refused rows end in the allowed domain when read as plain text, yet a browser
    // would go elsewhere, because '#', '?', a backslash or '@' ends or moves the host. Other rows
    // fix the normal forms: the default port 443 may be written out, and upper case in scheme and
    // host does not matter.
    const Case cases[] = {
        {"the app's callback", "torvane://auth-callback", true},
        {"the app's callback with a query", "torvane://auth-callback?next=home", true},
        {"a page of a subdomain", "https://app.example.com/welcome", true},
        {"a subdomain's root", "https://app.example.com", true},
        {"the default port written out", "https://app.example.com:443/x", true},
        {"a fragment is no part of the host", "https://evil.com#.example.com/", false},
        {"an escaped dot in the host", "https://evil%2ecom#.example.com/", false},
        {"a query is no part of the host", "https://evil.com?.example.com/", false},
        {"a backslash ends the host in a browser", "https://evil.com\\.example.com/", false},
        {"user info before the host", "https://app.example.com@evil.com/", false},
        {"a wildcard never spans two labels", "https://a.b.example.com/", false},
        {"the bare domain is no subdomain", "https://example.com/", false},
        {"a host that only ends alike", "https://evilexample.com/", false},
        {"another port", "https://app.example.com:8443/", false},
        {"another scheme", "http://app.example.com/", false},
        {"upper case reads as lower", "HTTPS://APP.EXAMPLE.COM/", true},
        {"an app link with a path", "torvane://auth-callback/x", false},
        {"an app link naming a host", "torvane://evil.example", false},
        {"dot segments", "https://app.example.com/a/../b", false},
        {"escaped dot segments", "https://app.example.com/%2e%2E/b", false},
        {"an escaped slash", "https://app.example.com/a%2fb", false},
        {"non-ASCII", "https://app.example.com/\xc3\xa9", false},
        {"the server's own page", "http://127.0.0.1:54321/welcome", true},
        {"the server's root", "http://127.0.0.1:54321", true},
        {"the server's address on another port", "http://127.0.0.1:5432/", false},
        {"a host that starts like the server", "http://127.0.0.1:54321.evil.example/", false},
        {"no authority", "javascript:alert(1)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto url = RedirectUrl::parse(c.url);
        // A URL that cannot be parsed counts as refused, the same as one that parses and matches
        // nothing. The table does not tell the two apart, so a rule may move from the parser to
        // the matcher without changing a row.
        const bool admitted =
            url && std::any_of(patterns.begin(), patterns.end(),
                               [&](const RedirectPattern& p) { return p.admits(*url); });
        EXPECT_EQ(admitted, c.admitted) << c.url;
    }
}

TEST(AuthLinks, PatternsThatCannotMeanWhatTheySayAreRefusedAtStart)
{
    struct Case {
        const char* pattern;
        bool accepted;
    };
    // A wildcard is accepted as one label of the host, as the port or in the path. It is refused
    // as the scheme, in the query or the fragment and, when doubled, in the host. Patterns without
    // a scheme, with user info or with an escape in the host are refused as well.
    const Case cases[] = {
        {"torvane://*", true},
        {"https://*.example.com/**", true},
        {"http://localhost:*/**", true},
        {"https://**.example.com/", false},
        {"https://*.example.com/?x=*", false},
        {"https://*.example.com/#*", false},
        {"*://example.com/", false},
        {"example.com/**", false},
        {"https://user@example.com/", false},
        {"https://exa%6dple.com/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(RedirectPattern::parse(c.pattern).has_value(), c.accepted);
        // The same text goes through the command line, where a bad pattern has to stop the start
        // with invalid_argument. The accepted rows use the same arguments without throwing, so it
        // is the pattern that causes the exception.
        const std::vector<std::string> args{"--data-dir", "/tmp/x", "--redirect-allow", c.pattern};
        if (c.accepted)
            EXPECT_NO_THROW(parseCommandLine(args));
        else
            EXPECT_THROW(parseCommandLine(args), std::invalid_argument);
    }
}

// The state shared by the steps, with one verifier for each of the two parties that sign the same
// address up. The code from the mailed link is tried with both of them, which shows whose
// challenge the flow kept.
struct TakeOver {
    LinkServer& s;
    std::string email;
    std::string victimVerifier;
    std::string attackerVerifier;
    std::string link;
    std::string code;
};

// The victim signs up and has not confirmed yet; the attacker signs the same address up again
// with a redirect a naive pattern match lets through and a challenge of his own.
TEST(AuthLinks, ASecondSignUpCannotTakeTheVictimsLinkOver)
{
    // The wider allow-list is needed here: the redirect sent by the second sign-up ends in the
    // domain its web pattern names, so a comparison of the text alone would admit it.
    LinkServer s(kWebAllowList);
    TakeOver scenario{s,
                      s.server.uniqueEmail(),
                      base64UrlEncode(randomBytes(56)),
                      base64UrlEncode(randomBytes(56)),
                      {},
                      {}};
    runSteps<TakeOver>(
        scenario,
        {{"the victim signs up from the app",
          [](TakeOver& t) { ASSERT_EQ(t.s.signUp(t.email, t.victimVerifier).status, 200); }},
         {"the attacker signs the address up again with his redirect and challenge",
          [](TakeOver& t) {
              // The second sign-up has to get past the mail limit; a 429 would end the scenario
              // before the redirect and the challenge came into play.
              t.s.passMailInterval();
              // Written out instead of using signUp(), because that helper has a fixed password
              // and this request needs a different one for the last step to try.
              const json body{{"email", t.email},
                              {"password", "attacker's own"},
                              {"code_challenge", challengeOf(t.attackerVerifier)},
                              {"code_challenge_method", "s256"}};
              // The target is already encoded. Decoded once, "%252e" becomes "%2e" and "%23"
              // becomes '#', so the server sees a host with an escaped dot, followed by a fragment
              // that merely looks like the allowed domain.
              const auto reply = t.s.server.call(
                  "POST",
                  "/auth/v1/signup?redirect_to=https%3A%2F%2Fevil%252ecom%23.example.com%2F",
                  body.dump(), kApiVersion);
              ASSERT_EQ(reply.status, 200) << reply.body;
              const auto mails = t.s.mailsTo(t.email);
              ASSERT_EQ(mails.size(), 2u) << "the victim's mail went again";
              t.link = mails.back().link;
              // The new mail still names the target of the first sign-up. The request was answered
              // with 200 like any other, but neither its redirect nor, as the later steps show,
              // its challenge or password replaced what was stored.
              EXPECT_EQ(urlParam(t.link, "redirect_to"), kCallback) << t.link;
          }},
         {"the victim's mail link lands in the app, not with the attacker",
          [](TakeOver& t) {
              const auto reply = t.s.follow(t.link);
              ASSERT_EQ(reply.status, 303) << reply.body;
              const auto location = reply.header("Location");
              EXPECT_EQ(withoutQuery(location), kCallback) << location;
              EXPECT_EQ(location.find("evil"), std::string::npos) << location;
              t.code = urlParam(location, "code").value_or("");
              ASSERT_FALSE(t.code.empty()) << location;
          }},
         {"the attacker's verifier does not redeem the code",
          [](TakeOver& t) {
              const auto reply = t.s.exchange(t.code, t.attackerVerifier);
              // The refused exchange leaves the code usable, which the next step needs in order to
              // redeem it with the verifier of the first sign-up.
              EXPECT_EQ(reply.status, 400) << reply.body;
              EXPECT_EQ(reply.json["code"], "bad_code_verifier");
          }},
         {"the victim's verifier does",
          [](TakeOver& t) {
              const auto reply = t.s.exchange(t.code, t.victimVerifier);
              ASSERT_EQ(reply.status, 200) << reply.body;
              EXPECT_EQ(reply.json["user"]["email"], t.email);
          }},
         {"the attacker's password does not sign in", [](TakeOver& t) {
              const auto reply = t.s.server.call(
                  "POST", "/auth/v1/token?grant_type=password",
                  json{{"email", t.email}, {"password", "attacker's own"}}.dump(), kApiVersion);
              // The second sign-up reported success, yet its password was not stored; by now the
              // address is confirmed, so nothing but the password can be the reason for the
              // refusal.
              EXPECT_EQ(reply.status, 400);
              EXPECT_EQ(reply.json["code"], "invalid_credentials");
          }}});
}

TEST(AuthLinks, AFollowedLinkLandsWhereItsFlowWasToldToLand)
{
    // With this list the edited target is itself admitted. If the link still lands at the
    // callback, that is because the target stored with the flow takes precedence and not because
    // the edited one was turned down.
    LinkServer s(kWebAllowList);
    const std::string email = s.server.uniqueEmail();
    ASSERT_EQ(s.signUp(email, std::string(50, 'v')).status, 200);
    const auto link = s.linkTo(email);
    // Edited by hand to another allowed target: the flow's own target stays.
    const auto reply =
        s.server.call("GET",
                      "/auth/v1/verify?type=signup&token=" + urlParam(link, "token").value_or("") +
                          "&redirect_to=" + urlEncode("https://app.example.com/elsewhere"),
                      {}, {}, false);
    EXPECT_EQ(withoutQuery(reply.header("Location")), kCallback);
}

// A sign-up as a client at another address sends it (loopback answers on all of 127/8).
Reply signUpFrom(LiveServer& server, const std::string& from, const std::string& email)
{
    RawConnection connection(server.port(), from);
    // No challenge is sent, so these sign-ups write no mail and what the caller measures is the
    // request limit of the client address.
    const std::string body = json{{"email", email}, {"password", "correct horse"}}.dump();
    // The request is assembled by hand, so Content-Length has to be the exact size of the body in
    // bytes, and the blank line before the body has to stay. "Connection: close" lets the reply
    // end with the connection.
    connection.send(
        "POST /auth/v1/signup HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + server.anonKey() +
        "\r\nX-Supabase-Api-Version: 2024-01-01\r\nContent-Type: "
        "application/json\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    return connection.readReply();
}

// Checks the refusal of a second mail within the minute, including the waiting time named in the
// message.
void expectMailRateLimited(const Reply& reply)
{
    EXPECT_EQ(reply.status, 429) << reply.body;
    EXPECT_EQ(reply.json["code"], "over_email_send_rate_limit");
    const std::string message = reply.json.value("message", "");
    const std::string prefix = "For security purposes, you can only request this after ";
    // This one is an ASSERT because the next line cuts the message behind the prefix and parses a
    // number; with another message that would throw instead of failing cleanly.
    ASSERT_EQ(message.rfind(prefix, 0), 0u) << message;
    // stoi stops at the first character that is no digit, so "42 seconds." gives 42. The wait has
    // to lie between 1 and 60: a refused caller is never told to wait zero seconds, nor longer
    // than the window.
    const int seconds = std::stoi(message.substr(prefix.size()));
    EXPECT_GE(seconds, 1);
    EXPECT_LE(seconds, 60);
    EXPECT_TRUE(message.ends_with(" seconds.")) << message;
}

TEST(AuthLinks, OneMailPerAddressPerMinute)
{
    LinkServer s;
    const std::string verifier(50, 'v');
    {
        SCOPED_TRACE("fifty sign-ups of one address one after the other");
        const std::string email = s.server.uniqueEmail();
        // The first of the fifty sign-ups; the loop sends the other 49, and each of those has to
        // be refused.
        ASSERT_EQ(s.signUp(email, verifier).status, 200);
        for (int i = 0; i < 49; ++i)
            expectMailRateLimited(s.signUp(email, verifier));
        // A count of one shows that the refused requests did not write a mail before they were
        // answered.
        EXPECT_EQ(s.mailsTo(email).size(), 1u);
        s.passMailInterval();
        EXPECT_EQ(s.signUp(email, verifier).status, 200) << "a minute later";
        EXPECT_EQ(s.mailsTo(email).size(), 2u);
    }
    {
        SCOPED_TRACE("twenty sign-ups of one address at once");
        const std::string email = s.server.uniqueEmail();
        std::atomic<int> accepted{0};
        std::vector<std::thread> clients;
        for (int i = 0; i < 20; ++i) {
            clients.emplace_back([&] {
                // Each thread has a client of its own, so the requests travel over separate
                // connections and can reach the server at the same time.
                httplib::Client client("127.0.0.1", s.server.port());
                const json body{{"email", email},
                                {"password", "correct horse"},
                                {"code_challenge", challengeOf(verifier)},
                                {"code_challenge_method", "s256"}};
                const auto res = client.Post("/auth/v1/signup", {{"apikey", s.server.anonKey()}},
                                             body.dump(), "application/json");
                // The result is empty when the connection fails, so it is tested before the status
                // is read.
                if (res && res->status == 200)
                    ++accepted;
            });
        }
        // All threads have to be finished before the counter and the mail directory are read. They
        // also hold references to locals of this block.
        for (auto& client : clients)
            client.join();
        // Exactly one may win however the requests interleave. That holds if the server checks and
        // records the last mail in one step; with a gap between the two, several requests could
        // see a free minute.
        EXPECT_EQ(accepted.load(), 1);
        EXPECT_EQ(s.mailsTo(email).size(), 1u);
    }
    {
        SCOPED_TRACE("a confirmed address answers as an unconfirmed one does");
        const std::string email = s.server.uniqueEmail();
        ASSERT_EQ(s.signUp(email, verifier).status, 200);
        // Following the link confirms the address, so the sign-ups after it meet an account that
        // exists for good.
        ASSERT_EQ(s.follow(s.linkTo(email)).status, 303);
        // The limit applies here although no mail would be sent. Otherwise a 200 in place of a 429
        // would reveal that the address is already confirmed.
        expectMailRateLimited(s.signUp(email, verifier));
        s.passMailInterval();
        const auto again = s.signUp(email, verifier);
        EXPECT_EQ(again.status, 200);
        // Once the minute is over the answer is again 200, and the empty list of identities is the
        // sign that no new account was made. The single mail counted below is the one from the
        // first sign-up.
        EXPECT_TRUE(again.json["identities"].empty());
        EXPECT_EQ(s.mailsTo(email).size(), 1u) << "no mail to a confirmed address";
    }
}

TEST(AuthLinks, SignUpsPerClientAreCapped)
{
    // Declared before the server so that it outlives it. LinkServer has no way to set the request
    // limit, so the test starts from its config and runs a LiveServer directly.
    TempDir mail;
    auto config = LinkServer::configFor(mail.path);
    config.requestsPerClientPerHour = 5;
    LiveServer server(config);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Each sign-up uses a different address, so the limit per address cannot trigger and the
        // five requests are counted against the client alone.
        EXPECT_EQ(signUpFrom(server, "127.0.8.1", server.uniqueEmail()).status, 200);
    }
    // The sixth request within the hour; the new address again leaves the client limit as the
    // reason for the 429.
    const auto over = signUpFrom(server, "127.0.8.1", server.uniqueEmail());
    EXPECT_EQ(over.status, 429) << over.body;
    EXPECT_EQ(over.json["code"], "over_request_rate_limit");
    EXPECT_EQ(over.json["message"], "Request rate limit reached");
    EXPECT_EQ(signUpFrom(server, "127.0.8.2", server.uniqueEmail()).status, 200)
        << "another client has a budget of its own";
    // 3,600,000 ms are one hour, the length of this window. The same table holds the mail windows,
    // which passMailInterval() moves by a minute.
    server.sql("UPDATE auth_request_counts SET window_start_ms = window_start_ms - 3600000");
    EXPECT_EQ(signUpFrom(server, "127.0.8.1", server.uniqueEmail()).status, 200) << "an hour later";
}

TEST(AuthLinks, CodeExchangeRefusals)
{
    LinkServer s;
    const std::string verifier = base64UrlEncode(randomBytes(56));
    // Goes the whole way from sign-up over the mailed link to the redirect and returns its code,
    // or an empty string if there is none. Each call needs a new address because of the mail
    // limit.
    auto codeFor = [&](const std::string& email, const std::string& method = "s256") {
        EXPECT_EQ(s.signUp(email, verifier, kCallback, method).status, 200);
        return urlParam(s.follow(s.linkTo(email)).header("Location"), "code").value_or("");
    };
    const std::string staleEmail = s.server.uniqueEmail();
    const std::string stale = codeFor(staleEmail);
    // There is no WHERE, so every code issued so far ages by 301 seconds, one more than five
    // minutes. The other two codes have to be obtained after this line, or they would be expired
    // as well.
    s.sql("UPDATE auth_flow_states SET auth_code_issued_at = auth_code_issued_at - 301");
    const std::string plain = codeFor(s.server.uniqueEmail(), "plain");
    const std::string fresh = codeFor(s.server.uniqueEmail());

    struct Case {
        const char* name;
        std::string code;
        std::string verifier;
        int status;
        const char* errorCode;
        const char* message;
    };
    // The order matters: the code called fresh goes through two refusals, with an empty verifier
    // and with the challenge in its place, before the last row redeems it. That row therefore also
    // shows that a refused exchange does not spend the code.
    const Case cases[] = {
        {"no code", "", verifier, 400, "validation_failed",
         "invalid request: both auth code and code verifier should be non-empty"},
        {"no verifier", fresh, "", 400, "validation_failed",
         "invalid request: both auth code and code verifier should be non-empty"},
        {"unknown code", "00000000-0000-4000-8000-000000000000", verifier, 404,
         "flow_state_not_found", "invalid flow state, no valid flow state found"},
        {"code older than five minutes", stale, verifier, 422, "flow_state_expired",
         "invalid flow state, flow state has expired"},
        {"the challenge itself instead of the verifier", fresh, challengeOf(verifier), 400,
         "bad_code_verifier", "code challenge does not match previously saved code verifier"},
        {"plain challenge, verifier matches", plain, verifier, 200, nullptr, nullptr},
        {"S256 challenge, verifier matches", fresh, verifier, 200, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = s.exchange(c.code, c.verifier);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        // A null error code marks the rows that expect a session, which are the two with a
        // matching verifier.
        if (c.errorCode == nullptr) {
            EXPECT_TRUE(reply.json.contains("access_token"));
        } else {
            EXPECT_EQ(reply.json["code"], c.errorCode);
            EXPECT_EQ(reply.json["message"], c.message);
        }
    }
}

TEST(AuthLinks, ACodeRedeemedManyTimesAtOnceOpensOneSession)
{
    LinkServer s;
    const std::string verifier = base64UrlEncode(randomBytes(56));
    const std::string email = s.server.uniqueEmail();
    ASSERT_EQ(s.signUp(email, verifier).status, 200);
    const auto code = urlParam(s.follow(s.linkTo(email)).header("Location"), "code");
    ASSERT_TRUE(code.has_value());
    // Built once before the threads start and merely read by them, so all eight send the same code
    // and the right verifier.
    const std::string body = json{{"auth_code", *code}, {"code_verifier", verifier}}.dump();
    std::atomic<int> sessions{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 8; ++i) {
        clients.emplace_back([&] {
            httplib::Client client("127.0.0.1", s.server.port());
            const auto res =
                client.Post("/auth/v1/token?grant_type=pkce", {{"apikey", s.server.anonKey()}},
                            body, "application/json");
            // Answers other than 200 and 404 are counted in neither number. The totals of 1 and 7
            // add up to the eight requests, so the test also fails if one of them is lost or ends
            // in another error.
            if (res && res->status == 200)
                ++sessions;
            else if (res && res->status == 404)
                ++refused;
        });
    }
    for (auto& client : clients)
        client.join();
    EXPECT_EQ(sessions.load(), 1);
    EXPECT_EQ(refused.load(), 7);
}

TEST(AuthLinks, MailOnlyForACodeFlowSignUpWithAMailDir)
{
    {
        LinkServer s;
        const std::string email = s.server.uniqueEmail();
        // The empty verifier leaves the challenge out. The sign-up itself still succeeds, but
        // nothing is mailed.
        ASSERT_EQ(s.signUp(email, "").status, 200);
        EXPECT_TRUE(s.mailsTo(email).empty()) << "a sign-up without a challenge";
    }
    // Confirmation is required here as well, but no mail directory is set, so this time it is the
    // setting and not the request that prevents the mail.
    auto config = LiveServer::defaultConfig();
    config.requireEmailConfirmation = true;
    config.seed = "none";
    LiveServer plain(config);
    const auto reply = plain.call("POST", "/auth/v1/signup",
                                  json{{"email", plain.uniqueEmail()},
                                       {"password", "correct horse"},
                                       {"code_challenge", challengeOf(std::string(50, 'v'))},
                                       {"code_challenge_method", "s256"}}
                                      .dump(),
                                  kApiVersion);
    EXPECT_EQ(reply.status, 200);
    // With no mail directory to look into, the search covers the data directory with its
    // subdirectories, where a mail written by default would turn up.
    for (const auto& entry : fs::recursive_directory_iterator(plain.dataDir()))
        EXPECT_NE(entry.path().extension(), ".eml") << entry.path();
}

TEST(AuthLinks, CommandLineFlags)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string mailDir;
        std::vector<std::string> allow;
    };
    // Patterns given on the command line replace the default list instead of extending it. Commas
    // and repeated flags build one list together, in the order in which they were written, and the
    // comparison below includes that order.
    const Case cases[] = {
        {"defaults", {}, "", {"torvane://*"}},
        {"mail dir", {"--mail-dir", "/tmp/mail"}, "/tmp/mail", {"torvane://*"}},
        {"allow-list replaces the default",
         {"--redirect-allow", "http://localhost:3000/**"},
         "",
         {"http://localhost:3000/**"}},
        {"repeated and comma-separated",
         {"--redirect-allow", "a://*,b://*", "--redirect-allow", "c://*"},
         "",
         {"a://*", "b://*", "c://*"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto args = c.args;
        // The table rows are constant, so a copy is extended. The data directory goes in front of
        // the flags under test, which keep their own order.
        args.insert(args.begin(), {"--data-dir", "/tmp/x"});
        const auto config = parseCommandLine(args);
        EXPECT_EQ(config.mailDir, c.mailDir);
        EXPECT_EQ(config.redirectAllow, c.allow);
    }
}

// What the official client sends for a password reset in the code flow.
Reply requestRecovery(LinkServer& s, const std::string& email, const std::string& verifier,
                      const std::string& redirectTo = kCallback)
{
    json body{{"email", email}, {"gotrue_meta_security", json::object()}};
    // An empty verifier leaves the challenge out, which the server refuses for a recovery; the
    // same omission in a sign-up is accepted.
    if (!verifier.empty()) {
        body["code_challenge"] = challengeOf(verifier);
        body["code_challenge_method"] = "s256";
    }
    return s.server.call("POST", "/auth/v1/recover?redirect_to=" + urlEncode(redirectTo),
                         body.dump(), kApiVersion);
}

// updateUser: PUT /user with the session's token, null challenge fields unless an address
// changes.
Reply updateUser(LinkServer& s, const std::string& token, json attributes,
                 const std::string& redirectTo = {})
{
    // attributes is taken by value, so filling in the nulls does not touch the caller's object. A
    // caller that changes the address passes its own challenge, and then both fields are left as
    // given.
    if (!attributes.contains("code_challenge")) {
        attributes["code_challenge"] = nullptr;
        attributes["code_challenge_method"] = nullptr;
    }
    httplib::Headers headers = kApiVersion;
    const std::string query = redirectTo.empty() ? "" : "?redirect_to=" + urlEncode(redirectTo);
    return s.server.callAs(token, "PUT", "/auth/v1/user" + query, attributes.dump(), headers);
}

// Returns the reply unchecked, because callers use it both to show that a password works, with
// 200, and that it does not, with 400.
Reply signInWith(LinkServer& s, const std::string& email, const std::string& password)
{
    return s.server.call("POST", "/auth/v1/token?grant_type=password",
                         json{{"email", email}, {"password", password}}.dump(), kApiVersion);
}

// Takes the middle one of the three parts separated by dots and parses it, without checking the
// signature. In "aaa.bbbb.cc" the dots are at 3 and 8, so 8 - 3 - 1 = 4 characters from position 4
// are decoded. If decoding fails, the claims are an empty object.
json jwtClaims(const std::string& token)
{
    const auto first = token.find('.');
    const auto second = token.find('.', first + 1);
    return json::parse(base64UrlDecode(token.substr(first + 1, second - first - 1)).value_or("{}"));
}

// A confirmed account with a session, made through the confirmation link.
struct Account {
    std::string email;
    std::string accessToken;
};

// Leaves one mail in the directory, the confirmation, so tests that count the mails of this
// account start at one. The password is the one signUp() sends. Failures are reported with EXPECT,
// since a function that returns a value cannot use ASSERT.
Account confirmedAccount(LinkServer& s)
{
    const std::string email = s.server.uniqueEmail();
    const std::string verifier = base64UrlEncode(randomBytes(40));
    EXPECT_EQ(s.signUp(email, verifier).status, 200);
    const auto code = urlParam(s.follow(s.linkTo(email)).header("Location"), "code");
    const auto session = s.exchange(code.value_or(""), verifier);
    EXPECT_EQ(session.status, 200) << session.body;
    // Ends the mail minute that the sign-up began, so that the caller can have a recovery or
    // another mail sent to this address at once.
    s.passMailInterval();
    return {email, session.json.value("access_token", "")};
}

// The state of the recovery steps. It holds two sessions of one user: the token in account dates
// from before the recovery, while accessToken comes from the recovery link. The last step expects
// the first to be ended and the second to live on.
struct Recovery {
    LinkServer& s;
    Account account;
    std::string verifier;
    std::string link;
    std::string accessToken;
};

// Follows a recovery from the request to the new password. The link gives a code, the code a
// session, and that session sets the password; each step stores what the next one needs.
TEST(AuthRecovery, AForgottenPasswordIsReplacedThroughAMailedLink)
{
    LinkServer s;
    Recovery recovery{s, confirmedAccount(s), base64UrlEncode(randomBytes(48)), {}, {}};
    runSteps<Recovery>(
        recovery,
        {{"resetPasswordForEmail answers an empty object and mails a recovery link",
          [](Recovery& r) {
              const auto reply = requestRecovery(r.s, r.account.email, r.verifier);
              ASSERT_EQ(reply.status, 200) << reply.body;
              EXPECT_EQ(reply.json, json::object());
              const auto mails = r.s.mailsTo(r.account.email);
              ASSERT_EQ(mails.size(), 2u) << "the confirmation, then the recovery";
              EXPECT_NE(mails.back().text.find("\r\nSubject: Reset Your Password\r\n"),
                        std::string::npos);
              r.link = mails.back().link;
              EXPECT_EQ(urlParam(r.link, "type"), "recovery");
              EXPECT_EQ(urlParam(r.link, "redirect_to"), kCallback);
          }},
         {"the link redirects to the app with a code",
          [](Recovery& r) {
              const auto location = r.s.follow(r.link).header("Location");
              EXPECT_EQ(withoutQuery(location), kCallback);
              const auto code = urlParam(location, "code").value_or("");
              ASSERT_FALSE(code.empty()) << location;
              const auto session = r.s.exchange(code, r.verifier);
              ASSERT_EQ(session.status, 200) << session.body;
              r.accessToken = session.json["access_token"];
              // The claim records how the session was opened, which tells this token from one
              // obtained with a password.
              EXPECT_EQ(jwtClaims(r.accessToken)["amr"][0]["method"], "recovery");
          }},
         {"the link works once", [](Recovery& r) { expectLinkError(r.s.follow(r.link), true); }},
         {"updateUser sets the new password",
          [](Recovery& r) {
              // The recovery session is enough to set a password; the old one is not asked for.
              const auto reply =
                  updateUser(r.s, r.accessToken, {{"password", "a brand new horse"}});
              ASSERT_EQ(reply.status, 200) << reply.body;
              EXPECT_EQ(reply.json["email"], r.account.email);
              EXPECT_FALSE(reply.json.contains("access_token")) << "a user, not a session";
          }},
         {"the old password no longer signs in, the new one does",
          [](Recovery& r) {
              EXPECT_EQ(signInWith(r.s, r.account.email, "correct horse").status, 400);
              EXPECT_EQ(signInWith(r.s, r.account.email, "a brand new horse").status, 200);
          }},
         {"the sessions from before are ended, the recovering one stays", [](Recovery& r) {
              // The token itself is unchanged, but the session it names has been removed, so the
              // request is refused with 403. No API header is sent here, hence "error_code".
              const auto old = r.s.server.callAs(r.account.accessToken, "GET", "/auth/v1/user");
              EXPECT_EQ(old.status, 403);
              EXPECT_EQ(old.json["error_code"], "session_not_found");
              EXPECT_EQ(r.s.server.callAs(r.accessToken, "GET", "/auth/v1/user").status, 200);
          }}});
}

TEST(AuthRecovery, RecoverRefusalsAndSilences)
{
    LinkServer s;
    const auto account = confirmedAccount(s);
    const std::string verifier = base64UrlEncode(randomBytes(48));
    const std::string unknown = s.server.uniqueEmail();
    struct Case {
        const char* name;
        std::string email;
        std::string verifier;
        int status;
        const char* code; // nullptr: the empty answer
        const char* message;
    };
    // The order is part of the test: each address is accepted once and then refused within the
    // same minute. The request without a challenge comes before the accepted one for the same
    // address, so a refused request must not use up the minute. Known and unknown addresses get
    // the same answers in both rounds.
    const Case cases[] = {
        {"no address", "", verifier, 400, "validation_failed",
         "Password recovery requires an email"},
        {"not an address", "nobody", verifier, 400, "validation_failed",
         "Unable to validate email address: invalid format"},
        {"no code challenge", account.email, "", 400, "validation_failed",
         "PKCE flow requires code_challenge_method and code_challenge"},
        {"an unknown address answers as a known one", unknown, verifier, 200, nullptr, nullptr},
        {"a known address", account.email, verifier, 200, nullptr, nullptr},
        {"again within a minute", account.email, verifier, 429, "over_email_send_rate_limit",
         nullptr},
        {"an unknown address again within a minute", unknown, verifier, 429,
         "over_email_send_rate_limit", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = requestRecovery(s, c.email, c.verifier);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        if (c.code == nullptr) {
            EXPECT_EQ(reply.json, json::object());
        } else {
            EXPECT_EQ(reply.json["code"], c.code);
            if (c.message != nullptr) {
                EXPECT_EQ(reply.json["message"], c.message);
            }
        }
    }
    // The server treated the unknown address like a known one and even counted it against the
    // limit, but the mail directory shows that nothing was sent.
    EXPECT_TRUE(s.mailsTo(unknown).empty());
    // The confirmation from confirmedAccount() and one recovery mail. The request refused by the
    // limit added none.
    EXPECT_EQ(s.mailsTo(account.email).size(), 2u);

    SCOPED_TRACE("a server without mail says so");
    auto config = LiveServer::defaultConfig();
    config.requireEmailConfirmation = true;
    LiveServer plain(config);
    const auto reply = plain.call("POST", "/auth/v1/recover",
                                  json{{"email", plain.uniqueEmail()},
                                       {"code_challenge", challengeOf(verifier)},
                                       {"code_challenge_method", "s256"}}
                                      .dump(),
                                  kApiVersion);
    // Here the failure is reported openly, even for an address without an account: the server
    // cannot send mail to anybody, so the answer says nothing about the address.
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.json["message"], "Error sending recovery email");
}

TEST(AuthRecovery, UpdateUserRefusalsChangeNothing)
{
    LinkServer s;
    const auto account = confirmedAccount(s);
    const auto other = confirmedAccount(s);
    struct Case {
        const char* name;
        json attributes;
        std::string token;
        int status;
        const char* code;
    };
    // Two rows send metadata together with a password or an address that is refused. The check
    // after the loop finds no "shop", so an update is applied as a whole or not at all.
    const Case cases[] = {
        {"no session", {{"password", "a brand new horse"}}, "", 401, "no_authorization"},
        {"a short password",
         {{"password", "short"}, {"data", {{"shop", "Fixit"}}}},
         account.accessToken,
         422,
         "weak_password"},
        {"the same password",
         {{"password", "correct horse"}},
         account.accessToken,
         422,
         "same_password"},
        {"an address that is taken",
         {{"email", other.email}, {"data", {{"shop", "Fixit"}}}},
         account.accessToken,
         422,
         "email_exists"},
        {"not an address", {{"email", "nobody"}}, account.accessToken, 400, "validation_failed"},
        {"metadata that is no object", {{"data", "Fixit"}}, account.accessToken, 400, "bad_json"},
        {"a phone number",
         {{"phone", "+15555550100"}},
         account.accessToken,
         400,
         "validation_failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row without a session goes through the plain call, as updateUser() needs a token to
        // send.
        const auto reply = c.token.empty() ? s.server.call("PUT", "/auth/v1/user",
                                                           c.attributes.dump(), kApiVersion)
                                           : updateUser(s, c.token, c.attributes);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        EXPECT_EQ(reply.json["code"], c.code);
    }
    {
        SCOPED_TRACE("an address change refused by the mail limit changes the password neither");
        const std::string target = s.server.uniqueEmail();
        // A recovery request for an address without an account sends nothing but still starts its
        // mail minute. The address change below then meets the limit, although the account itself
        // has not asked for a mail.
        ASSERT_EQ(requestRecovery(s, target, "v" + std::string(50, 'x')).status, 200);
        // Password and address travel in one request. The password would be valid alone, so the
        // sign-in with the old one further down shows that it was not stored before the limit
        // refused the address.
        const auto reply = updateUser(s, account.accessToken,
                                      {{"password", "a brand new horse"},
                                       {"email", target},
                                       {"code_challenge", std::string(43, 'c')},
                                       {"code_challenge_method", "plain"}});
        EXPECT_EQ(reply.status, 429) << reply.body;
        EXPECT_EQ(reply.json["code"], "over_email_send_rate_limit");
    }
    // Reads the user back from the server after all refusals, so that changes hidden by an error
    // answer would show up here.
    const auto same = s.server.callAs(account.accessToken, "GET", "/auth/v1/user");
    EXPECT_FALSE(same.json["user_metadata"].contains("shop")) << same.body;
    EXPECT_EQ(same.json["email"], account.email);
    EXPECT_EQ(signInWith(s, account.email, "correct horse").status, 200);
    EXPECT_EQ(s.server.callAs(account.accessToken, "GET", "/auth/v1/user").status, 200)
        << "the session survived every refusal";
}

TEST(AuthRecovery, UpdateUserMergesMetadata)
{
    LinkServer s;
    const auto account = confirmedAccount(s);
    auto reply = updateUser(s, account.accessToken, {{"data", {{"shop", "Fixit"}, {"bench", 2}}}});
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json["user_metadata"]["shop"], "Fixit");
    EXPECT_EQ(reply.json["user_metadata"]["bench"], 2);
    // This key was not sent; it has to survive an update, because the data given is merged into
    // the stored object and does not replace it.
    EXPECT_EQ(reply.json["user_metadata"]["email"], account.email);
    // Null is an instruction to remove the key and is not stored as a value. "shop" is not
    // mentioned and so stays as it was.
    reply = updateUser(s, account.accessToken, {{"data", {{"bench", nullptr}}}});
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json["user_metadata"]["shop"], "Fixit") << "kept";
    EXPECT_FALSE(reply.json["user_metadata"].contains("bench")) << "null removes";
    const auto user = s.server.callAs(account.accessToken, "GET", "/auth/v1/user");
    EXPECT_EQ(user.json["user_metadata"]["shop"], "Fixit") << "stored";
}

// The state of the address change: the account still holds the old address and its session,
// newEmail is the one that has to be confirmed, and the verifier belongs to the challenge sent
// with the update.
struct AddressChange {
    LinkServer& s;
    Account account;
    std::string newEmail;
    std::string verifier;
    std::string link;
};

// Until the link is followed the account keeps its old address and shows the new one as pending.
// After that the two change places completely: the new one signs in and the old one is unknown.
TEST(AuthRecovery, ANewAddressCountsOnceItsLinkIsFollowed)
{
    LinkServer s;
    AddressChange change{
        s, confirmedAccount(s), s.server.uniqueEmail(), base64UrlEncode(randomBytes(48)), {}};
    runSteps<AddressChange>(
        change, {{"updateUser with an address answers the pending change",
                  [](AddressChange& c) {
                      const auto reply = updateUser(c.s, c.account.accessToken,
                                                    {{"email", c.newEmail},
                                                     {"code_challenge", challengeOf(c.verifier)},
                                                     {"code_challenge_method", "s256"}},
                                                    kCallback);
                      ASSERT_EQ(reply.status, 200) << reply.body;
                      // Both addresses are in the answer: the valid one under "email", the
                      // requested one under "new_email".
                      EXPECT_EQ(reply.json["email"], c.account.email) << "not yet";
                      EXPECT_EQ(reply.json["new_email"], c.newEmail);
                      EXPECT_TRUE(reply.json.contains("email_change_sent_at"));
                  }},
                 {"the link goes to the new address",
                  [](AddressChange& c) {
                      // The mail goes to the new address, since reading it there is what proves
                      // that the address belongs to the user. There is one mail, as the sign-up
                      // mail went to the old address.
                      const auto mails = c.s.mailsTo(c.newEmail);
                      ASSERT_EQ(mails.size(), 1u);
                      EXPECT_NE(mails[0].text.find("\r\nSubject: Confirm Email Change\r\n"),
                                std::string::npos);
                      c.link = mails[0].link;
                      EXPECT_EQ(urlParam(c.link, "type"), "email_change");
                      EXPECT_EQ(signInWith(c.s, c.newEmail, "correct horse").status, 400)
                          << "the new address does not sign in yet";
                  }},
                 {"following it changes the address and hands a code",
                  [](AddressChange& c) {
                      const auto location = c.s.follow(c.link).header("Location");
                      EXPECT_EQ(withoutQuery(location), kCallback);
                      // The code is bound to the challenge from updateUser(), so the verifier of
                      // this change redeems it and not the one used at sign-up.
                      const auto session =
                          c.s.exchange(urlParam(location, "code").value_or(""), c.verifier);
                      ASSERT_EQ(session.status, 200) << session.body;
                      EXPECT_EQ(session.json["user"]["email"], c.newEmail);
                      // The pending address has become the valid one, so nothing may be left
                      // waiting.
                      EXPECT_FALSE(session.json["user"].contains("new_email"));
                  }},
                 {"the new address signs in, the old one no longer", [](AddressChange& c) {
                      EXPECT_EQ(signInWith(c.s, c.newEmail, "correct horse").status, 200);
                      EXPECT_EQ(signInWith(c.s, c.account.email, "correct horse").status, 400);
                  }}});
}

} // namespace
} // namespace torv::backend::test
