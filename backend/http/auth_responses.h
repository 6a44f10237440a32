#pragma once
#include "repo/user_repository.h"
#include "service/auth_service.h"

#include <nlohmann/json.hpp>

namespace torv::backend {

// The auth service's answers in the hosted service's shapes.
nlohmann::json userJson(const UserRecord& user);
nlohmann::json answeredUserJson(const AnsweredUser& answer);
nlohmann::json sessionJson(const IssuedSession& session);
nlohmann::json signUpJson(const SignUpResult& result);

} // namespace torv::backend
