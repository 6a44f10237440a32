#include "domain/redirect_url.h"

#include <charconv>
#include <vector>

namespace torv::backend {

namespace {

constexpr size_t kMaxUrlLength = 2048;

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerCopy(std::string_view text)
{
    std::string out(text);
    for (auto& c : out)
        c = lower(c);
    return out;
}

bool containsNoCase(std::string_view text, std::string_view needle)
{
    return lowerCopy(text).find(needle) != std::string::npos;
}

// Printable ASCII without a backslash: a browser reads these bytes as they stand (it turns "\"
// into "/" for http and https, and rewrites what is not ASCII).
bool plainText(std::string_view text)
{
    if (text.size() > kMaxUrlLength)
        return false;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f || c == '\\')
            return false;
    }
    return true;
}

bool specialScheme(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

std::string defaultPort(const std::string& scheme)
{
    if (scheme == "http")
        return "80";
    if (scheme == "https")
        return "443";
    return {};
}

struct Pieces {
    std::string scheme;
    std::string_view host;
    std::string_view port;
    bool hasPort = false;
    std::string_view path;
    std::string_view query;
    std::string_view fragment;
};

// scheme "://" authority [path] ["?" query] ["#" fragment], without judging the pieces yet.
std::optional<Pieces> split(std::string_view text)
{
    Pieces p;
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(text[0]))
        return std::nullopt;
    for (char c : text.substr(0, colon)) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    }
    p.scheme = lowerCopy(text.substr(0, colon));
    if (text.substr(colon + 1, 2) != "//")
        return std::nullopt;
    std::string_view rest = text.substr(colon + 3);
    const auto authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
    std::string_view authority = rest.substr(0, authorityEnd);
    rest.remove_prefix(authorityEnd);
    // User info sends the browser to the host after "@"; escapes in a host are decoded first.
    if (authority.find_first_of("@%") != std::string_view::npos)
        return std::nullopt;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        p.host = authority.substr(0, close + 1);
        authority.remove_prefix(close + 1);
        if (!authority.empty() && authority.front() != ':')
            return std::nullopt;
    } else {
        p.host = authority.substr(0, authority.find(':'));
        authority.remove_prefix(p.host.size());
    }
    if (!authority.empty()) {
        p.hasPort = true;
        p.port = authority.substr(1);
    }
    const auto pathEnd = std::min(rest.find_first_of("?#"), rest.size());
    p.path = rest.substr(0, pathEnd);
    rest.remove_prefix(pathEnd);
    if (!rest.empty() && rest.front() == '?') {
        const auto hash = std::min(rest.find('#'), rest.size());
        p.query = rest.substr(1, hash - 1);
        rest.remove_prefix(hash);
    }
    if (!rest.empty())
        p.fragment = rest.substr(1);
    return p;
}

// Host labels of letters, digits, "-" and "_" (and "*" in a pattern), none empty; or an IPv6
// literal.
std::optional<std::string> checkedHost(std::string_view host, bool pattern)
{
    if (host.empty())
        return std::nullopt;
    if (host.front() == '[') {
        for (char c : host.substr(1, host.size() - 2)) {
            if (!isDigit(c) && !(lower(c) >= 'a' && lower(c) <= 'f') && c != ':' && c != '.')
                return std::nullopt;
        }
        return host.size() > 2 ? std::optional(lowerCopy(host)) : std::nullopt;
    }
    size_t labelLength = 0;
    for (size_t i = 0; i < host.size(); ++i) {
        const char c = host[i];
        if (c == '.') {
            if (labelLength == 0)
                return std::nullopt;
            labelLength = 0;
            continue;
        }
        const bool star = pattern && c == '*';
        if (!isAlpha(c) && !isDigit(c) && c != '-' && c != '_' && !star)
            return std::nullopt;
        // "**" would read as "any text" to an operator; in a host it cannot mean that.
        if (star && i + 1 < host.size() && host[i + 1] == '*')
            return std::nullopt;
        ++labelLength;
    }
    if (labelLength == 0)
        return std::nullopt;
    return lowerCopy(host);
}

// The port as a browser writes it back: no leading zeros, nothing for the scheme's default.
std::optional<std::string> checkedPort(const Pieces& p, bool pattern)
{
    if (!p.hasPort)
        return std::string();
    if (pattern && p.port == "*")
        return std::string("*");
    if (p.port.empty() || p.port.size() > 5)
        return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(p.port.data(), p.port.data() + p.port.size(), value);
    if (error != std::errc() || end != p.port.data() + p.port.size() || value > 65535)
        return std::nullopt;
    const std::string text = std::to_string(value);
    return text == defaultPort(p.scheme) ? std::string() : text;
}

// A browser resolves "." and ".." segments (also written "%2e") and some servers decode "%2f" and
// "%5c" into separators: a path with any of them is not taken at its word.
bool plainPath(std::string_view path)
{
    if (containsNoCase(path, "%2f") || containsNoCase(path, "%5c"))
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        const std::string segment = lowerCopy(path.substr(start, end - start));
        // The segment with every "%2e" read as ".".
        std::string read;
        for (size_t i = 0; i < segment.size(); ++i) {
            const bool escapedDot = segment.compare(i, 3, "%2e") == 0;
            read.push_back(escapedDot ? '.' : segment[i]);
            i += escapedDot ? 2 : 0;
        }
        if (read == "." || read == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string normalPath(const std::string& scheme, std::string_view path)
{
    if (path.empty() && specialScheme(scheme))
        return "/";
    return std::string(path);
}

// "*" matches any text without separator; with doubleStar, "**" matches any text at all.
bool glob(std::string_view pattern, std::string_view text, char separator, bool doubleStar)
{
    while (!pattern.empty()) {
        if (pattern.front() != '*') {
            if (text.empty() || pattern.front() != text.front())
                return false;
            pattern.remove_prefix(1);
            text.remove_prefix(1);
            continue;
        }
        const bool any = doubleStar && pattern.substr(0, 2) == "**";
        pattern.remove_prefix(any ? 2 : 1);
        for (size_t i = 0;; ++i) {
            if (glob(pattern, text.substr(i), separator, doubleStar))
                return true;
            if (i == text.size() || (!any && text[i] == separator))
                return false;
        }
    }
    return text.empty();
}

} // namespace

std::optional<RedirectUrl> RedirectUrl::parse(std::string_view url)
{
    if (!plainText(url))
        return std::nullopt;
    const auto p = split(url);
    if (!p)
        return std::nullopt;
    auto host = checkedHost(p->host, false);
    auto port = checkedPort(*p, false);
    if (!host || !port || !plainPath(p->path))
        return std::nullopt;
    return RedirectUrl{p->scheme,
                       std::move(*host),
                       std::move(*port),
                       normalPath(p->scheme, p->path),
                       std::string(p->query),
                       std::string(p->fragment)};
}

std::optional<RedirectPattern> RedirectPattern::parse(std::string_view text)
{
    if (!plainText(text))
        return std::nullopt;
    const auto p = split(text);
    // A query or fragment in a pattern would suggest they are matched; they are not.
    if (!p || p->scheme.find('*') != std::string::npos || text.find_first_of("?#") != text.npos)
        return std::nullopt;
    auto host = checkedHost(p->host, true);
    auto port = checkedPort(*p, true);
    if (!host || !port)
        return std::nullopt;
    RedirectPattern out;
    out.scheme_ = p->scheme;
    out.host_ = std::move(*host);
    out.port_ = std::move(*port);
    out.path_ = normalPath(p->scheme, p->path);
    return out;
}

RedirectPattern RedirectPattern::under(const RedirectUrl& site)
{
    RedirectPattern out;
    out.scheme_ = site.scheme;
    out.host_ = site.host;
    out.port_ = site.port;
    std::string path = site.path;
    // The site's own text is literal: a "*" in it is no wildcard.
    std::erase(path, '*');
    if (path.empty() || path.back() != '/')
        path += '/';
    out.path_ = path + "**";
    return out;
}

bool RedirectPattern::admits(const RedirectUrl& url) const
{
    if (url.scheme != scheme_ || (port_ != "*" && url.port != port_))
        return false;
    if (!glob(host_, url.host, '.', false))
        return false;
    // The origin's own root ("https://site" or "https://site/") is under it too.
    const bool root =
        path_.size() > 2 && path_.ends_with("/**") && url.path == path_.substr(0, path_.size() - 3);
    return root || glob(path_, url.path, '/', true);
}

} // namespace torv::backend
