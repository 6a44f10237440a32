/*
 * Converts between raw bytes and URL-safe base64 text through libsodium, without padding
 * characters. Decoding is strict: it gives an empty optional unless the whole text was consumed.
 */
#include "util/base64url.h"

#include <sodium.h>

#include <vector>

namespace torv::backend {

std::string base64UrlEncode(std::string_view bytes)
{
    const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    // The macro's length counts a terminating NUL, which the resize below cuts off again: 3 bytes
    // ask for 5 here and leave 4 characters.
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), variant);
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

std::optional<std::string> base64UrlDecode(std::string_view text)
{
    std::vector<unsigned char> out(text.size() * 3 / 4 + 3);
    size_t len = 0;
    const char* end = nullptr;
    // No characters are set to be ignored, so a space or line break stops decoding early, and the
    // comparison of end then refuses the text.
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &len, &end,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(out.data()), len);
}

} // namespace torv::backend
