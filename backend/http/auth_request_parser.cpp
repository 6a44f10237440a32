/*
 * Turns the bodies and parameters of the auth routes into typed requests and refuses bad input by
 * throwing DomainError. Apart from parseAdminConfirm, the body parsers demand an object through
 * requireObject and read their fields with textField, pkceField and metadataField. The order of
 * the checks matters, since the first one that fails decides which error comes out.
 * parseTokenRequest chooses a grant parser by query parameter, and no state is shared between
 * calls.
 */
#include "http/auth_request_parser.h"

#include "http/error_mapper.h"
#include "util/text.h"

namespace torv::backend {

namespace {

using Kind = DomainError::Kind;

DomainError invalid(std::string message)
{
    return DomainError(Kind::InvalidInput, std::move(message));
}

DomainError malformed(const std::string& what)
{
    return DomainError(Kind::MalformedRequest, "Could not parse request body as JSON: " + what);
}

void requireObject(const nlohmann::json& body)
{
    // contains() is false on an array or a number, so without this check such a body would read as
    // an object with nothing in it.
    if (!body.is_object())
        throw malformed("expected an object");
}

// Missing keys and JSON null read as empty text, like the hosted service; other types are refused.
std::string textField(const nlohmann::json& body, const char* key)
{
    if (!body.contains(key) || body[key].is_null())
        return {};
    // Tested first because get<std::string>() on a number would throw the JSON library's own error
    // instead of a DomainError.
    if (!body[key].is_string())
        throw malformed(std::string(key) + " must be a string");
    return body[key].get<std::string>();
}

// The metadata object a body's "data" gives, or nothing when it holds none.
std::optional<nlohmann::json> metadataField(const nlohmann::json& body)
{
    // An empty object is still returned as a value, so callers can tell "data": {} from a body
    // without data.
    if (!body.contains("data") || body["data"].is_null())
        return std::nullopt;
    if (!body["data"].is_object())
        throw malformed("data must be an object");
    return body["data"];
}

PkceChallenge pkceField(const nlohmann::json& body)
{
    const std::string challenge = textField(body, "code_challenge");
    const std::string method = textField(body, "code_challenge_method");
    return checkedPkceChallenge(challenge, method);
}

// The link signs its follower in: only a code that the requester's verifier redeems may come of
// it, never tokens in a URL.
void requireChallenge(const PkceChallenge& pkce)
{
    if (pkce.challenge.empty())
        throw invalid("PKCE flow requires code_challenge_method and code_challenge");
}

// Runs read and keeps either its value or the DomainError it threw, so a refusal travels inside
// the request instead of ending the parse. Other exceptions pass through.
template <class T, class Read> Checked<T> checked(Read read)
{
    try {
        return Checked<T>(read());
    } catch (const DomainError& refusal) {
        return Checked<T>(refusal);
    }
}

} // namespace

SignUpRequest parseSignUp(const nlohmann::json& body)
{
    requireObject(body);
    SignUpRequest request;
    request.password = textField(body, "password");
    if (request.password.empty())
        throw invalid("Signup requires a valid password");
    // The password is judged before the challenge and the address, so a body with a weak password
    // and a bad email is refused for the password.
    checkPasswordStrength(request.password);
    request.pkce = pkceField(body);
    request.email = checkedEmail(textField(body, "email"));
    if (const auto metadata = metadataField(body))
        request.metadataText = checkedMetadataText(*metadata);
    return request;
}

RecoverRequest parseRecover(const nlohmann::json& body)
{
    requireObject(body);
    const std::string email = textField(body, "email");
    // Tested on the trimmed text, so an email of blanks counts as missing and never reaches
    // checkedEmail.
    if (trim(email).empty())
        throw invalid("Password recovery requires an email");
    RecoverRequest request;
    request.email = checkedEmail(email);
    request.pkce = pkceField(body);
    requireChallenge(request.pkce);
    return request;
}

PasswordGrant parsePasswordGrant(const nlohmann::json& body)
{
    requireObject(body);
    const std::string email = textField(body, "email");
    const std::string phone = textField(body, "phone");
    if (!email.empty() && !phone.empty())
        throw invalid("Only an email address or phone number should be provided on login.");
    if (email.empty() && phone.empty())
        throw invalid("missing email or phone");
    // The two checks above leave exactly one field filled, so an empty email here means a phone
    // login.
    if (email.empty())
        throw invalid("Phone logins are not enabled on this server");
    PasswordGrant grant;
    // Only trimmed and lowered: the form of the address and the strength of the password are not
    // judged at sign-in.
    grant.email = toLowerAscii(trim(email));
    grant.password = textField(body, "password");
    return grant;
}

RefreshGrant parseRefreshGrant(const nlohmann::json& body)
{
    requireObject(body);
    RefreshGrant grant{textField(body, "refresh_token")};
    if (grant.refreshToken.empty())
        throw DomainError(Kind::MissingRefreshToken, "refresh_token required");
    // 12 and 256 characters are both accepted, 11 and 257 are not. An empty token has already been
    // refused with its own kind.
    if (grant.refreshToken.size() < 12 || grant.refreshToken.size() > 256)
        throw invalid("Refresh token is not valid");
    return grant;
}

PkceGrant parsePkceGrant(const nlohmann::json& body)
{
    requireObject(body);
    PkceGrant grant{textField(body, "auth_code"), textField(body, "code_verifier")};
    if (grant.authCode.empty() || grant.codeVerifier.empty())
        throw invalid("invalid request: both auth code and code verifier should be non-empty");
    return grant;
}

TokenRequest parseTokenRequest(const HttpRequest& req)
{
    const auto grant = req.param("grant_type");
    if (grant == "password")
        return parsePasswordGrant(parseJsonBody(req.body, ErrorFamily::Auth));
    if (grant == "refresh_token")
        return parseRefreshGrant(parseJsonBody(req.body, ErrorFamily::Auth));
    if (grant == "pkce")
        return parsePkceGrant(parseJsonBody(req.body, ErrorFamily::Auth));
    throw DomainError(Kind::InvalidCredentials, "unsupported_grant_type");
}

UserUpdateRequest parseUserUpdate(const nlohmann::json& body)
{
    requireObject(body);
    if (!textField(body, "phone").empty())
        throw invalid("Phone logins are not enabled on this server");
    UserUpdateRequest request;
    request.metadata = metadataField(body);
    // Absent and null leave the password unset, while an empty string counts as a given password
    // and goes through the strength check. textField alone would make the two look the same.
    if (body.contains("password") && !body["password"].is_null()) {
        request.password = textField(body, "password");
        checkPasswordStrength(*request.password);
    }
    // Refusals of the email and the challenge are stored in the request, while a weak password or
    // a phone number stops the parse at once. A blank email becomes an empty string, not a
    // refusal.
    request.email = checked<std::string>([&] {
        const std::string email = textField(body, "email");
        return trim(email).empty() ? std::string() : checkedEmail(email);
    });
    request.pkce = checked<PkceChallenge>([&] { return pkceField(body); });
    return request;
}

VerifyLinkRequest parseVerifyLink(const HttpRequest& req)
{
    VerifyLinkRequest request{req.param("token"), req.param("type"), req.param("redirect_to")};
    if (request.token.empty())
        throw invalid("Verify requires a token or a token hash");
    if (request.type.empty())
        throw invalid("Verify requires a verification type");
    return request;
}

LogoutScope parseLogoutScope(const HttpRequest& req)
{
    // Only a missing parameter means global; one that is present but empty falls through to the
    // refusal below.
    const auto scope = req.hasParam("scope") ? req.param("scope") : std::string("global");
    if (scope == "global")
        return LogoutScope::Global;
    if (scope == "local")
        return LogoutScope::Local;
    if (scope == "others")
        return LogoutScope::Others;
    throw invalid("Unsupported logout scope \"" + scope + "\"");
}

std::string parseAdminConfirm(const nlohmann::json& body)
{
    // A missing, null or non-string email gets one and the same refusal, unlike in textField.
    if (!body.is_object() || !body.contains("email") || !body["email"].is_string())
        throw invalid("An email address is required");
    return body["email"].get<std::string>();
}

} // namespace torv::backend
