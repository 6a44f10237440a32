#pragma once
#include "domain/account_rules.h"
#include "domain/domain_error.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace torv::backend {

// The requests of the auth routes, read and checked by http/auth_request_parser.h: addresses
// trimmed and in lower case, passwords of an allowed length, PKCE challenges well formed.

// POST /signup
struct SignUpRequest {
    std::string email;
    std::string password;
    PkceChallenge pkce;
    std::string metadataText = "{}"; // "data", as stored
};

// POST /recover: the challenge is required (the link signs its follower in).
struct RecoverRequest {
    std::string email;
    PkceChallenge pkce;
};

// POST /token, by grant_type.
struct PasswordGrant {
    std::string email; // trimmed, lower case; not checked further (a sign-in only compares it)
    std::string password;
};
struct RefreshGrant {
    std::string refreshToken;
};
struct PkceGrant {
    std::string authCode;
    std::string codeVerifier;
};
using TokenRequest = std::variant<PasswordGrant, RefreshGrant, PkceGrant>;

// A field read from a request, or the refusal reading it met, raised only when the rules take the
// field. The hosted service checks some fields only in some cases (the new address and its PKCE
// challenge only when the address changes, and only after the password): the rules take them at
// those points, so a request is refused where and in the order the hosted service refuses it.
template <class T> class Checked {
public:
    Checked() = default;
    Checked(T value)
        : value_(std::move(value))
    {
    }
    Checked(DomainError refusal)
        : refusal_(std::move(refusal))
    {
    }
    const T& get() const
    {
        if (refusal_)
            throw *refusal_;
        return value_;
    }

private:
    T value_{};
    std::optional<DomainError> refusal_;
};

// PUT /user
struct UserUpdateRequest {
    std::optional<nlohmann::json> metadata; // "data": keys to set, null values remove theirs
    std::optional<std::string> password;    // of an allowed length
    Checked<std::string> email;             // the address asked for; empty when none is given
    Checked<PkceChallenge> pkce;
};

// GET /verify: a followed link.
struct VerifyLinkRequest {
    std::string token;
    std::string type;
    std::string redirectTo;
};

// POST /logout?scope=
enum class LogoutScope { Global, Local, Others };

} // namespace torv::backend
