/*
 * Checks account input and hands back the form to keep: a trimmed lower-case address, a PKCE pair
 * with a lower-case method, metadata as text. Input that breaks a rule throws DomainError, so the
 * caller needs no error value to test for. Reading stored metadata is the exception: text that
 * holds no object gives an empty one.
 */
#include "domain/account_rules.h"

#include "domain/domain_error.h"
#include "util/text.h"

namespace torv::backend {

namespace {

DomainError invalid(std::string message)
{
    return DomainError(DomainError::Kind::InvalidInput, std::move(message));
}

bool plausibleEmail(const std::string& email)
{
    const auto at = email.find('@');
    if (at == std::string::npos || at == 0 || at != email.rfind('@'))
        return false;
    const auto domain = email.substr(at + 1);
    const auto dot = domain.find('.');
    if (domain.empty() || dot == std::string::npos || dot == 0 || domain.back() == '.')
        return false;
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // count as a control character; cast, it is 195 and passes.
    for (char c : email) {
        if (static_cast<unsigned char>(c) <= ' ' || c == '<' || c == '>' || c == '(' || c == ')' ||
            c == ',' || c == ';' || c == '"' || c == '\\' || c == '[' || c == ']') {
            return false;
        }
    }
    return true;
}

} // namespace

std::string checkedEmail(const std::string& raw)
{
    const std::string email = toLowerAscii(trim(raw));
    if (email.empty())
        throw invalid("An email address is required");
    if (email.size() > kMaxEmailLength || !plausibleEmail(email))
        throw invalid("Unable to validate email address: invalid format");
    return email;
}

void checkPasswordStrength(const std::string& password)
{
    if (password.size() > kMaxPasswordBytes)
        throw invalid("Password cannot be longer than 72 characters");
    if (password.size() < static_cast<size_t>(kMinPasswordLength)) {
        throw DomainError(DomainError::Kind::WeakPassword,
                          "Password should be at least " + std::to_string(kMinPasswordLength) +
                              " characters.",
                          "length");
    }
}

PkceChallenge checkedPkceChallenge(const std::string& challenge, const std::string& method)
{
    PkceChallenge pkce{challenge, toLowerAscii(method)};
    // Both empty means the client uses no PKCE and is accepted; just one of the two filled in goes
    // on and is refused below.
    if (pkce.challenge.empty() && pkce.method.empty())
        return pkce;
    bool ok = !pkce.challenge.empty() && (pkce.method == "s256" || pkce.method == "plain") &&
              pkce.challenge.size() >= 43 && pkce.challenge.size() <= 128;
    for (char c : pkce.challenge) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '~' || c == '-';
        ok = ok && allowed;
    }
    if (!ok)
        throw invalid("PKCE flow requires code_challenge_method and code_challenge");
    return pkce;
}

std::string checkedMetadataText(const nlohmann::json& metadata)
{
    auto text = metadata.dump();
    if (text.size() > kMaxMetadataBytes)
        throw invalid("User metadata is too large");
    return text;
}

nlohmann::json metadataObject(const std::string& text)
{
    // With exceptions switched off a parse error yields a discarded value, which is not an object,
    // so broken text and "[1]" both become {}.
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    return parsed.is_object() ? parsed : nlohmann::json::object();
}

} // namespace torv::backend
