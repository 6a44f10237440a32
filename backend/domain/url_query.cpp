/*
 * Writes key and value pairs in form encoding and merges them into a URL that may already carry a
 * query and a fragment. withQuery cuts the URL at the first '#' and then at the first '?', drops
 * old items whose keys are being set, and appends the new pairs. Those come from encodePairs,
 * which sends both sides through formEncode.
 */
#include "domain/url_query.h"

#include <algorithm>

namespace torv::backend {

std::string formEncode(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a negative char would give an index outside kHex.
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // High half first: '/' is 0x2F and becomes %2F.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string encodePairs(const QueryPairs& pairs)
{
    std::string out;
    for (const auto& [key, value] : pairs)
        out += (out.empty() ? "" : "&") + formEncode(key) + "=" + formEncode(value);
    return out;
}

std::string withQuery(const std::string& url, const QueryPairs& pairs,
                      const std::optional<std::string>& fragment)
{
    const auto hash = url.find('#');
    std::string base = url.substr(0, hash);
    std::string oldFragment = hash == std::string::npos ? std::string() : url.substr(hash);
    const auto mark = base.find('?');
    std::string query = mark == std::string::npos ? std::string() : base.substr(mark + 1);
    base = base.substr(0, mark);
    std::string kept;
    size_t start = 0;
    while (start <= query.size() && !query.empty()) {
        const auto end = std::min(query.find('&', start), query.size());
        const auto item = query.substr(start, end - start);
        const auto key = item.substr(0, item.find('='));
        bool replaced = false;
        // Old keys are compared as written in the URL, against the encoded new key. Setting b=3 on
        // a=1&b=2 keeps a=1 and gives a=1&b=3.
        for (const auto& pair : pairs)
            replaced = replaced || formEncode(pair.first) == key;
        if (!item.empty() && !replaced)
            kept += (kept.empty() ? "" : "&") + item;
        start = end + 1;
    }
    const auto added = encodePairs(pairs);
    const std::string joined = kept + (kept.empty() || added.empty() ? "" : "&") + added;
    const std::string out = joined.empty() ? base : base + "?" + joined;
    // Without a fragment argument the old one stays, its '#' included.
    return out + (fragment ? (fragment->empty() ? std::string() : "#" + *fragment) : oldFragment);
}

} // namespace torv::backend
