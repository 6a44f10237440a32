// The router's path patterns.
#include "http/router.h"

#include <gtest/gtest.h>

#include <regex>

namespace torv::backend {
namespace {

// The router matches its patterns as the regular expressions they are written as would, for
// every route the server has and paths around them.
TEST(Router, MatchesAsTheRegularExpressions)
{
    // Each pattern gets a router of its own below, so overlapping ones do not compete: a public
    // object path also fits the general object pattern, with "public" as its first group.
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
    // Every path is tried against every pattern and std::regex supplies the expected result, so a
    // new entry in either list needs no answer written by hand. The near misses matter most: a
    // trailing slash, an empty last segment, a stray newline.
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
        Router router;
        std::vector<std::string> seen;
        // The first entry of matches is the whole path, so seen is filled on a match even when the
        // pattern has no group. The emptiness check below relies on that.
        router.get(pattern, [&seen](const HttpRequest& req, HttpResponse&) { seen = req.matches; });
        const std::regex expression(pattern);
        for (const auto& path : paths) {
            SCOPED_TRACE(path);
            HttpRequest req;
            req.method = "GET";
            req.path = path;
            HttpResponse res;
            // Without this, the result of an earlier path would pass for a match of the current
            // one.
            seen.clear();
            EXPECT_FALSE(router.runsInline(req));
            router.dispatch(req, res);
            std::smatch match;
            const bool expected = std::regex_match(path, match, expression);
            EXPECT_EQ(!seen.empty(), expected);
            if (expected) {
                // Compares the whole match and then each group in order. For
                // "/releases/app-1.2.tar.gz" that is the full path followed by "app-1.2.tar.gz".
                EXPECT_EQ(seen, std::vector<std::string>(match.begin(), match.end()));
                EXPECT_EQ(res.status, 200);
            } else {
                EXPECT_EQ(res.status, 404);
            }
        }
    }
    // Patterns outside the supported subset are refused when registered, instead of matching
    // differently from the regular expression. An unescaped dot stands for any character, so
    // taking it literally would miss "/aXjson". A greedy group with text after it needs
    // backtracking: "/a/x/b/b" has to give "x/b".
    Router strict;
    EXPECT_THROW(strict.get(R"(/a/(?:b/)?(.+))", {}), std::invalid_argument);
    EXPECT_THROW(strict.get(R"(/a/(.+)/b)", {}), std::invalid_argument);
    EXPECT_THROW(strict.get(R"(/a.json)", {}), std::invalid_argument);
}

} // namespace
} // namespace torv::backend
