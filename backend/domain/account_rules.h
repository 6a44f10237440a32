#pragma once
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

namespace torv::backend {

// What an address, a password, a PKCE challenge and user metadata must be, as the hosted auth
// service has it. Refusals throw DomainError (InvalidInput, WeakPassword).

inline constexpr int kMinPasswordLength = 8;
inline constexpr size_t kMaxPasswordBytes = 72;
inline constexpr size_t kMaxEmailLength = 255;
inline constexpr size_t kMaxMetadataBytes = 16 * 1024;

// The address trimmed and in lower case; refuses an empty or implausible one.
std::string checkedEmail(const std::string& raw);
void checkPasswordStrength(const std::string& password);

// The challenge a mailed link's code is redeemed with; both empty when the client sent none.
struct PkceChallenge {
    std::string challenge;
    std::string method; // "s256" or "plain", lower case
};
// Both or neither, a known method and a challenge of 43 to 128 URL-safe characters.
PkceChallenge checkedPkceChallenge(const std::string& challenge, const std::string& method);

// The metadata as stored text; refuses more than kMaxMetadataBytes.
std::string checkedMetadataText(const nlohmann::json& metadata);
// Stored metadata text as an object (an empty one for text that holds none).
nlohmann::json metadataObject(const std::string& text);

} // namespace torv::backend
