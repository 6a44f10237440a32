/*
 * Signs and checks compact JWTs with one shared secret. sign joins the encoded header and payload
 * with a dot and appends the HMAC of that text; verify recomputes the HMAC over the text as
 * received and reads the claims after it matches. Each failed check returns at once with a reason,
 * and the status stays Malformed unless a step sets another.
 */
#include "util/jwt.h"

#include "util/base64url.h"
#include "util/crypto.h"

namespace torv::backend {

JwtCodec::JwtCodec(std::string secret)
    : secret_(std::move(secret))
{
}

std::string JwtCodec::sign(const nlohmann::json& claims) const
{
    static const std::string header = base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");
    std::string input = header + "." + base64UrlEncode(claims.dump());
    return input + "." + base64UrlEncode(hmacSha256(secret_, input));
}

std::string JwtCodec::deriveKey(std::string_view purpose) const
{
    // The result is 32 raw bytes, not text; the same secret and purpose give the same key again,
    // so it need not be stored.
    return hmacSha256(secret_, purpose);
}

JwtCheck JwtCodec::verify(std::string_view token, std::int64_t nowUnix) const
{
    JwtCheck check;
    const auto firstDot = token.find('.');
    // Without a first dot, npos is passed on as it is; npos + 1 would wrap to 0 and search from
    // the start.
    const auto secondDot =
        firstDot == std::string_view::npos ? firstDot : token.find('.', firstDot + 1);
    if (secondDot == std::string_view::npos ||
        token.find('.', secondDot + 1) != std::string_view::npos) {
        check.reason = "Expected 3 parts in JWT";
        return check;
    }
    const auto headerText = base64UrlDecode(token.substr(0, firstDot));
    const auto payloadText = base64UrlDecode(token.substr(firstDot + 1, secondDot - firstDot - 1));
    const auto signature = base64UrlDecode(token.substr(secondDot + 1));
    if (!headerText || !payloadText || !signature) {
        check.reason = "JWT segment is not valid base64url";
        return check;
    }
    // The last argument turns exceptions off: bad JSON gives a discarded value, which then fails
    // is_object().
    const auto header = nlohmann::json::parse(*headerText, nullptr, false);
    if (!header.is_object() || !header.contains("alg") || !header["alg"].is_string()) {
        check.reason = "JWT header is not valid";
        return check;
    }
    if (header["alg"].get<std::string>() != "HS256") {
        check.status = JwtCheck::Status::UnsupportedAlgorithm;
        check.reason = "JWT algorithm is not accepted";
        return check;
    }
    // The HMAC covers the encoded text up to the second dot, so spacing or key order in the JSON
    // need not be reproduced.
    const auto expected = hmacSha256(secret_, token.substr(0, secondDot));
    if (!constantTimeEquals(expected, *signature)) {
        check.status = JwtCheck::Status::BadSignature;
        check.reason = "JWT cryptographic operation failed";
        return check;
    }
    // Parsed after the signature check, so claims from a token with a bad signature do not reach
    // the caller.
    auto payload = nlohmann::json::parse(*payloadText, nullptr, false);
    if (!payload.is_object()) {
        check.reason = "JWT payload is not a JSON object";
        return check;
    }
    check.claims = std::move(payload);
    if (check.claims.contains("exp")) {
        const auto& exp = check.claims["exp"];
        if (!exp.is_number()) {
            check.reason = "JWT exp claim is not a number";
            return check;
        }
        // A token is expired from the second named in exp: with exp 1000 it passes at 999 and
        // fails at 1000. Reading a double also admits fractional values.
        if (exp.get<double>() <= static_cast<double>(nowUnix)) {
            check.status = JwtCheck::Status::Expired;
            check.reason = "JWT expired";
            return check;
        }
    }
    check.status = JwtCheck::Status::Valid;
    return check;
}

} // namespace torv::backend
