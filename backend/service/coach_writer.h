#pragma once
#include "domain/guide_content.h"

#include <string>
#include <utility>
#include <vector>

namespace torv::backend {

// The guide context record the app sends with every question.
struct GuideContext {
    std::string title;
    std::string difficulty;
    std::string confidenceTier;
    std::string goal;
    int currentStep = 0; // 1-based; 0 when no step is on screen
    int totalSteps = 0;
    std::string stepText;
    std::vector<std::string> stepTools;
    std::vector<std::string> toolsNeeded;
    std::vector<std::string> warnings;
};

struct ChatTurn {
    std::string role; // "user" or "assistant"
    std::string content;
};

struct AskRequest {
    std::string question;
    std::vector<ChatTurn> history;
    GuideContext guide;
};

// Writes guides and answers questions. Implementations: the deterministic local coach and a
// client of any OpenAI-compatible chat-completions endpoint. Failures throw ApiError (function
// family).
class CoachWriter {
public:
    virtual ~CoachWriter() = default;
    virtual GuideDraft writeGuide(const std::string& deviceName) = 0;
    virtual std::string answer(const AskRequest& request) = 0;
};

} // namespace torv::backend
