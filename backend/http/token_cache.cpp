#include "http/token_cache.h"

#include <sodium.h>

#include <cstring>

namespace torv::backend {

namespace {

std::string claimText(const nlohmann::json& claims, const char* key)
{
    const auto it = claims.find(key);
    return it != claims.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

std::size_t TokenCache::DigestHash::operator()(const Digest& d) const
{
    std::size_t h = 0;
    std::memcpy(&h, d.data(), sizeof h);
    return h;
}

TokenCache::TokenCache(const JwtCodec& jwt, std::size_t capacity)
    : jwt_(jwt)
    , perShard_(std::max<std::size_t>(1, capacity / kShards))
{
    // Keyed, so that nobody can make two tokens share a digest on purpose.
    randombytes_buf(key_.data(), key_.size());
}

TokenCache::Digest TokenCache::digestOf(std::string_view token) const
{
    // SipHash with a 128-bit output: a keyed function made for short inputs, several times
    // cheaper here than a general hash, and as unforgeable without the key.
    static_assert(sizeof(Digest) == crypto_shorthash_siphashx24_BYTES);
    static_assert(sizeof(key_) == crypto_shorthash_siphashx24_KEYBYTES);
    Digest d{};
    crypto_shorthash_siphashx24(d.data(), reinterpret_cast<const unsigned char*>(token.data()),
                                token.size(), key_.data());
    return d;
}

TokenCheck TokenCache::verify(std::string_view token, std::int64_t nowUnix) const
{
    const Digest digest = digestOf(token);
    Shard& shard = shards_[digest[15] % kShards];
    {
        std::lock_guard lock(shard.mutex);
        if (const auto it = shard.entries.find(digest); it != shard.entries.end()) {
            if (!it->second.expiresAt || *it->second.expiresAt > static_cast<double>(nowUnix))
                return TokenCheck{JwtCheck::Status::Valid, {}, it->second.claims};
            shard.entries.erase(it); // expired since: checked in full below, as any other
        }
    }
    const JwtCheck check = jwt_.verify(token, nowUnix);
    TokenCheck out{check.status, check.reason, nullptr};
    if (!check.claims.is_object())
        return out;
    out.claims = std::make_shared<const TokenClaims>(
        TokenClaims{claimText(check.claims, "role"), claimText(check.claims, "sub"),
                    claimText(check.claims, "email"), claimText(check.claims, "session_id")});
    if (!check.valid())
        return out;
    Entry entry{out.claims, std::nullopt};
    if (const auto exp = check.claims.find("exp"); exp != check.claims.end() && exp->is_number())
        entry.expiresAt = exp->get<double>();
    std::lock_guard lock(shard.mutex);
    if (shard.entries.size() >= perShard_)
        shard.entries.clear();
    shard.entries.emplace(digest, std::move(entry));
    return out;
}

} // namespace torv::backend
