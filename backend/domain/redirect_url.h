#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace torv::backend {

// An absolute URL with an authority, split the way a browser splits it. Only URLs whose parts a
// browser reads exactly as written are accepted: anything it would rewrite first (percent-escapes
// or non-ASCII in the host, a backslash, user info, dot segments in the path) is refused, so the
// parts matched here are the parts the browser will go to.
struct RedirectUrl {
    std::string scheme; // lower case
    std::string host;   // lower case; an IPv6 literal keeps its brackets
    std::string port;   // empty for none or the scheme's default
    std::string path;   // "/" for an empty path of http and https
    std::string query;  // without "?"
    std::string fragment;

    static std::optional<RedirectUrl> parse(std::string_view url);
};

// One entry of the redirect allow-list: scheme://host[:port][/path]. In the host "*" stands for
// any text within one label (it never crosses "."); in the port "*" for any port; in the path
// "*" for any text within one segment and "**" for any text. The candidate's query and fragment
// are not matched: they do not change where the browser goes.
class RedirectPattern {
public:
    // Nothing when the text is no such pattern (the caller reports it).
    static std::optional<RedirectPattern> parse(std::string_view pattern);
    // Every path under the given origin (and its path, if it has one).
    static RedirectPattern under(const RedirectUrl& site);

    bool admits(const RedirectUrl& url) const;

private:
    std::string scheme_;
    std::string host_;
    std::string port_;
    std::string path_;
};

} // namespace torv::backend
