#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace torv::backend {

// Base64url without padding, the encoding of JWT segments.
std::string base64UrlEncode(std::string_view bytes);
std::optional<std::string> base64UrlDecode(std::string_view text);

} // namespace torv::backend
