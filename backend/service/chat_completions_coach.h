#pragma once
#include "service/chat_completion_call.h"
#include "service/coach.h"

#include <nlohmann/json.hpp>

#include <string>

namespace torv::backend {

struct ChatCompletionsSettings {
    std::string baseUrl; // e.g. "http://127.0.0.1:8080/v1"; "/chat/completions" is appended
    std::string model;
    std::string apiKey; // never logged
    // A whole answer (a guide gets 5/3 of it); the reading of the prompt at most 60 s of it.
    int timeoutSeconds = 90;
};

// A writer backed by any OpenAI-compatible chat-completions endpoint. Provider failures become
// function errors with a non-2xx status (502, or 504 on a time-out).
class ChatCompletionsCoach : public Coach {
public:
    explicit ChatCompletionsCoach(ChatCompletionsSettings settings);
    GuideDraft writeGuide(const GuideRequest& request) override;
    std::string answer(const AskRequest& request) override;
    CoachAbout about() const override { return {"provider", settings_.model, {}}; }

private:
    // A null responseFormat asks for plain text; the reply stops at budgetCharacters.
    ChatCompletion complete(const nlohmann::json& messages, double temperature, int maxTokens,
                            size_t budgetCharacters,
                            const nlohmann::json& responseFormat = nullptr);
    ChatCompletionsSettings settings_;
    ChatEndpoint endpoint_;
};

// Reads the provider key from a file that only its owner may read, else from TORV_COACH_API_KEY.
std::string loadCoachApiKey(const std::string& keyFile);

} // namespace torv::backend
