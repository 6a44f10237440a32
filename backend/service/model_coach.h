#pragma once
#include "service/chat_completions_coach.h"
#include "service/coach.h"
#include "service/engine_process.h"

#include <chrono>
#include <memory>
#include <string>

namespace torv::backend {

struct ModelCoachSettings {
    std::string model;        // a GGUF file, a folder with one, or a fetched hub name
    std::string engineBinary; // empty: the engine the fetch script built
    std::string cacheDir;     // empty: torvaneCacheDir()
    std::string logFile;      // the engine's output
    int threads = 0;
    int timeoutSeconds = 90;
    // How long a question waits for an engine that is loading or starting again.
    std::chrono::milliseconds readyWait{30'000};
};

// A language model on this machine: the engine runs as a child process of the server and the
// coach speaks the OpenAI-compatible chat API to it. With no engine or no model the coach answers
// 503 coach_unavailable, saying which is missing; it never answers in the model's place.
class ModelCoach : public Coach {
public:
    explicit ModelCoach(ModelCoachSettings settings);
    ~ModelCoach() override;
    GuideDraft writeGuide(const GuideRequest& request) override;
    std::string answer(const AskRequest& request) override;
    CoachAbout about() const override { return {"local_model", modelName_, license_}; }

    // Why the coach cannot answer at all (no engine, no model); empty when it can.
    const std::string& unavailableReason() const { return unavailable_; }
    const std::string& modelName() const { return modelName_; }

private:
    ChatCompletionsCoach writer();
    ModelCoachSettings settings_;
    std::string modelName_;
    std::string license_;
    std::string unavailable_;
    std::unique_ptr<EngineProcess> engine_;
};

} // namespace torv::backend
