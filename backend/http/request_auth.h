#pragma once
#include "service/caller.h"
#include "util/jwt.h"

#include <httplib.h>

#include <string>

namespace torv::backend {

// The gateway's API-key check and the bearer-token reading of each path family.
class RequestAuth {
public:
    explicit RequestAuth(const JwtCodec& jwt)
        : jwt_(jwt)
    {
    }

    void requireApiKey(const httplib::Request& req) const;
    Caller restCaller(const httplib::Request& req) const;
    Caller functionCaller(const httplib::Request& req) const;
    Caller serviceCaller(const httplib::Request& req) const;
    static std::string bearerToken(const httplib::Request& req);

private:
    const JwtCodec& jwt_;
};

} // namespace torv::backend
