#pragma once
#include <string>

namespace torv::backend {

// Who is asking, taken from the verified bearer token (the anon key when there is no session).
struct Caller {
    enum class Role { Anon, Authenticated, ServiceRole };
    Role role = Role::Anon;
    std::string userId;
    std::string email;
    std::string sessionId;
    bool isUser() const { return role == Role::Authenticated && !userId.empty(); }
};

} // namespace torv::backend
