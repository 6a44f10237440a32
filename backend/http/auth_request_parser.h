#pragma once
#include "http/http_message.h"
#include "service/auth_requests.h"

#include <nlohmann/json.hpp>

#include <string>

namespace torv::backend {

// The bodies and parameters of the auth routes as typed requests. Missing keys and JSON null read
// as empty text, as the hosted service reads them; refusals throw DomainError (MalformedRequest,
// InvalidInput, WeakPassword, ...) in the order the hosted service meets them.
SignUpRequest parseSignUp(const nlohmann::json& body);
RecoverRequest parseRecover(const nlohmann::json& body);
PasswordGrant parsePasswordGrant(const nlohmann::json& body);
RefreshGrant parseRefreshGrant(const nlohmann::json& body);
PkceGrant parsePkceGrant(const nlohmann::json& body);
// POST /token: the grant named by grant_type, its body read only for a grant there is.
TokenRequest parseTokenRequest(const HttpRequest& req);
UserUpdateRequest parseUserUpdate(const nlohmann::json& body);
VerifyLinkRequest parseVerifyLink(const HttpRequest& req);
LogoutScope parseLogoutScope(const HttpRequest& req);
// POST /admin/confirm: the address to confirm, as given.
std::string parseAdminConfirm(const nlohmann::json& body);

} // namespace torv::backend
