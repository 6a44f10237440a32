#pragma once
#include "util/jwt.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace torv::backend {

// What the routes read of a token's claims.
struct TokenClaims {
    std::string role;
    std::string sub;
    std::string email;
    std::string sessionId;
};

struct TokenCheck {
    JwtCheck::Status status = JwtCheck::Status::Malformed;
    std::string reason;
    std::shared_ptr<const TokenClaims> claims; // set when the signature is good
    bool valid() const { return status == JwtCheck::Status::Valid; }
};

// Tokens found valid, remembered by a keyed digest (never the token itself): nearly every request
// carries the anon key, and many the same session token, as the request before, and checking the
// signature and reading the claims again each time cost more than the search behind them. Only
// valid tokens are kept, with their expiry, which is checked on every use; the cache holds at most
// `capacity` tokens (a full part of it is emptied, so a flood of fresh tokens costs only their own
// checks). The signing secret never changes while the server runs, so a valid token stays valid
// until it expires.
class TokenCache {
public:
    explicit TokenCache(const JwtCodec& jwt, std::size_t capacity = 4096);
    TokenCheck verify(std::string_view token, std::int64_t nowUnix) const;

private:
    using Digest = std::array<unsigned char, 16>;
    struct DigestHash {
        std::size_t operator()(const Digest& d) const;
    };
    struct Entry {
        std::shared_ptr<const TokenClaims> claims;
        std::optional<double> expiresAt;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<Digest, Entry, DigestHash> entries;
    };
    static constexpr std::size_t kShards = 16;

    Digest digestOf(std::string_view token) const;

    const JwtCodec& jwt_;
    std::size_t perShard_;
    std::array<unsigned char, 16> key_{};
    mutable std::array<Shard, kShards> shards_;
};

} // namespace torv::backend
