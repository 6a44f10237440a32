#pragma once
#include "http/http_message.h"

#include <string_view>

namespace torv::backend {

// What a REST answer is written as, chosen from the request's Accept header.
enum class ResponseType { Json, SingleObject, Csv };

// The most preferred of the types this server writes (by q-value, then by order; none listed is
// JSON). Throws 406 PGRST107 when Accept lists only types it does not write.
ResponseType responseTypeOf(const HttpRequest& req);
ResponseType responseTypeOf(std::string_view accept);

} // namespace torv::backend
