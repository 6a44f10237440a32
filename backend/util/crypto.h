#pragma once
#include <string>
#include <string_view>

namespace torv::backend {

// Must run once before any other function here (libsodium initialisation).
void initCrypto();

std::string randomBytes(size_t count);
std::string randomHex(size_t byteCount);
// Lower-case letters and digits, as the refresh tokens the clients know.
std::string randomAlnum(size_t length);
std::string uuidV4();
std::string sha256Hex(std::string_view data);
std::string sha256Raw(std::string_view data);
std::string hmacSha256(std::string_view key, std::string_view data);
bool constantTimeEquals(std::string_view a, std::string_view b);

} // namespace torv::backend
