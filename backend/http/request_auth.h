#pragma once
#include "http/http_message.h"
#include "http/token_cache.h"
#include "service/caller.h"
#include "util/jwt.h"

#include <string>

namespace torv::backend {

// The gateway's API-key check and the bearer-token reading of each path family.
class RequestAuth {
public:
    explicit RequestAuth(const JwtCodec& jwt)
        : tokens_(jwt)
    {
    }

    void requireApiKey(const HttpRequest& req) const;
    Caller restCaller(const HttpRequest& req) const;
    Caller functionCaller(const HttpRequest& req) const;
    Caller serviceCaller(const HttpRequest& req) const;
    static std::string bearerToken(const HttpRequest& req);

private:
    TokenCache tokens_;
};

} // namespace torv::backend
