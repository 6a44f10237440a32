#pragma once
#include "service/coach.h"

#include <nlohmann/json.hpp>

#include <string>
#include <variant>

namespace torv::backend {

// {"type": "generate_guide", "device_name": ...}: the name with its spaces collapsed.
struct GenerateGuideRequest {
    std::string deviceName;
};

// {"type": "coach_info"}
struct CoachInfoRequest {};

// The body of the edge function "chat"; an ask carries the question, the last messages and the
// guide on screen (AskRequest, without the related guides the server adds).
using ChatRequest = std::variant<GenerateGuideRequest, AskRequest, CoachInfoRequest>;

// Refusals throw DomainError (MalformedRequest, InvalidInput) naming the field.
ChatRequest parseChatRequest(const nlohmann::json& body);

} // namespace torv::backend
