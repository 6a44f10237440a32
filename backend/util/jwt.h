#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace torv::backend {

struct JwtCheck {
    enum class Status { Valid, Malformed, BadSignature, UnsupportedAlgorithm, Expired };
    Status status = Status::Malformed;
    nlohmann::json claims; // set when the signature is good (also for expired tokens)
    std::string reason;
    bool valid() const { return status == Status::Valid; }
};

// HS256 only: every other "alg" (including "none") is refused.
class JwtCodec {
public:
    explicit JwtCodec(std::string secret);
    std::string sign(const nlohmann::json& claims) const;
    JwtCheck verify(std::string_view token, std::int64_t nowUnix) const;
    // A key for another purpose, derived from the signing secret (HMAC of the purpose's name), so
    // the data dir holds one secret.
    std::string deriveKey(std::string_view purpose) const;

private:
    std::string secret_;
};

} // namespace torv::backend
