/*
 * Turns the raw target, headers and peer address of a request into the values the routes read, and
 * gives responses their header list. The target is split before it is decoded, and the UTF-8 check
 * works on the decoded path and parameters, so it has to come after parseTarget; percentDecodePath
 * itself lets any byte through. The joined forwarding chain feeds resolveClientAddress, which
 * picks the address a request is counted against. Lookups walk the lists in order, and a missing
 * header or parameter reads as an empty string.
 */
#include "http/http_message.h"

#include "domain/postgrest_query.h"

#include <arpa/inet.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>

namespace torv::backend {

namespace {

// The sizes are compared first because strncasecmp alone would take a name for equal to a longer
// one that starts with it. It gets a length since a view need not end in a null.
bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string_view trimSpaces(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string HttpRequest::header(std::string_view name, std::size_t index) const
{
    // index goes down only on a name that matches: with index 1 the first match lowers it to 0 and
    // the second is returned.
    for (const auto& [key, value] : headers) {
        if (sameName(key, name) && index-- == 0)
            return value;
    }
    return {};
}

std::size_t HttpRequest::headerCount(std::string_view name) const
{
    std::size_t count = 0;
    for (const auto& entry : headers)
        count += sameName(entry.first, name) ? 1 : 0;
    return count;
}

// Tells a key sent with an empty value from one not sent; param() gives an empty string for both.
bool HttpRequest::hasParam(std::string_view key) const
{
    for (const auto& entry : params) {
        if (entry.first == key)
            return true;
    }
    return false;
}

// With a repeated key the first value wins. Unlike header names, keys compare with case.
std::string HttpRequest::param(std::string_view key) const
{
    for (const auto& [name, value] : params) {
        if (name == key)
            return value;
    }
    return {};
}

// Appends without looking for an earlier field of that name, so a header may be sent several
// times.
void HttpResponse::setHeader(std::string name, std::string value)
{
    headers.emplace_back(std::move(name), std::move(value));
}

void HttpResponse::setContent(std::string content, std::string_view contentType)
{
    std::erase_if(headers, [](const auto& entry) { return sameName(entry.first, "Content-Type"); });
    headers.emplace_back("Content-Type", std::string(contentType));
    body = std::move(content);
}

std::string HttpResponse::header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (sameName(key, name))
            return value;
    }
    return {};
}

namespace {

// An address written the canonical way (an IPv4-mapped IPv6 one as IPv4), so one client has one
// spelling; nothing when the text is no address.
std::optional<std::string> canonicalAddress(std::string_view text)
{
    const std::string address(text);
    unsigned char binary[sizeof(in6_addr)];
    char out[INET6_ADDRSTRLEN];
    if (::inet_pton(AF_INET, address.c_str(), binary) == 1)
        return ::inet_ntop(AF_INET, binary, out, sizeof out) ? std::optional<std::string>(out)
                                                             : std::nullopt;
    if (::inet_pton(AF_INET6, address.c_str(), binary) != 1)
        return std::nullopt;
    in6_addr v6{};
    std::memcpy(&v6, binary, sizeof v6);
    // A mapped address keeps its IPv4 part in the last 4 of its 16 bytes, hence binary + 12.
    if (IN6_IS_ADDR_V4MAPPED(&v6))
        return ::inet_ntop(AF_INET, binary + 12, out, sizeof out) ? std::optional<std::string>(out)
                                                                  : std::nullopt;
    return ::inet_ntop(AF_INET6, binary, out, sizeof out) ? std::optional<std::string>(out)
                                                          : std::nullopt;
}

} // namespace

// With a trusted peer and the chain "forged, client, proxy", proxy is trusted and becomes nearest,
// then client is not and is returned; forged is never looked at. If every hop is trusted, the
// leftmost is the answer. A peer that is not trusted is returned as given, and the chain is
// ignored.
std::string resolveClientAddress(const std::string& peer, std::string_view forwardedFor,
                                 const std::vector<std::string>& trustedProxies)
{
    std::vector<std::string> proxies;
    for (const auto& proxy : trustedProxies)
        proxies.push_back(canonicalAddress(proxy).value_or(proxy));
    const auto trusted = [&](const std::string& address) {
        return std::find(proxies.begin(), proxies.end(), address) != proxies.end();
    };
    std::string nearest = canonicalAddress(peer).value_or(peer);
    if (!trusted(nearest))
        return peer;
    std::string_view rest = forwardedFor;
    while (!trimSpaces(rest).empty()) {
        const auto comma = rest.rfind(',');
        const auto hop =
            trimSpaces(comma == std::string_view::npos ? rest : rest.substr(comma + 1));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
        const auto address = canonicalAddress(hop);
        if (!address)
            return nearest;
        if (!trusted(*address))
            return *address;
        nearest = *address;
    }
    return nearest;
}

std::string forwardedForChain(const HeaderList& headers)
{
    std::string chain;
    for (const auto& [name, value] : headers) {
        if (!sameName(name, "X-Forwarded-For"))
            continue;
        chain += (chain.empty() ? "" : ", ") + value;
    }
    return chain;
}

// An escape that is cut short or not hexadecimal stays as literal text, and '+' stays a plus.
// "a%20b%4" becomes "a b%4".
std::string percentDecodePath(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned byte = 0;
        if (text[i] == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::from_chars(text.data() + i + 1, text.data() + i + 3, byte, 16).ptr ==
                text.data() + i + 3) {
            out += static_cast<char>(byte);
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

void parseTarget(HttpRequest& req)
{
    // Only the first '?' splits, and an encoded one (%3F) stays in the path because decoding comes
    // later.
    const auto mark = req.target.find('?');
    const std::string_view target = req.target;
    req.path = percentDecodePath(target.substr(0, mark));
    req.params.clear();
    if (mark != std::string::npos)
        req.params = decodeQueryString(target.substr(mark + 1));
}

// Each lead byte sets how many bytes follow and the smallest value that length may carry. E2 82 AC
// gives 0x2, then 0x82, then 0x20AC, which passes; C0 AF gives 0x2F, below the minimum of 0x80,
// and is refused.
bool isValidUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        unsigned min = 0;
        unsigned code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the last byte of the sequence; a text that ends before it is cut off.
        if (i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are not UTF-8.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

bool requestTextIsUtf8(const HttpRequest& req)
{
    if (!isValidUtf8(req.path))
        return false;
    for (const auto& [key, value] : req.params) {
        if (!isValidUtf8(key) || !isValidUtf8(value))
            return false;
    }
    return true;
}

} // namespace torv::backend
