#pragma once
#include "domain/device_kind.h"
#include "domain/guide_content.h"

#include <cstdint>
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

// A verified guide of the library that the server found for the device's family and hands to the
// writer to work from.
struct ResearchSource {
    std::int64_t id = 0;
    std::string title;
    std::string url;        // where it was published
    std::string image;      // its first step's photo
    std::string site;       // the host of url
    bool sameModel = false; // its title names every model word of the device
    GuideDraft guide;       // its content
};

struct AskRequest {
    std::string question;
    std::vector<ChatTurn> history;
    GuideContext guide;
    // The library's verified guides closest to the guide's device, for the writer to answer from.
    std::vector<ResearchSource> related;
};

// What a guide is written for: the device, what the server found it to be, and the published
// guides of its family the server found.
struct GuideRequest {
    std::string deviceName;
    const DeviceKind* kind = nullptr; // never null
    std::vector<ResearchSource> sources;
};

// What the coach runs on, for the app to show.
struct CoachAbout {
    std::string kind;    // "built_in", "local_model" (an engine the server runs), "provider"
    std::string model;   // the model's name; empty for the built-in coach
    std::string license; // the model's licence where it is known
};

// Writes guides and answers questions. Implementations: the deterministic built-in coach, a
// client of any OpenAI-compatible chat-completions endpoint, and the model this server runs
// (ModelCoach, through that client). Failures throw DomainError (CoachUnavailable, CoachFailed,
// CoachTimedOut, GuideRejected, UnusableGuide).
class Coach {
public:
    virtual ~Coach() = default;
    // The server sets the guide's title, tier, outline and previews itself and checks the rest;
    // sourcesUsed names the sources the guide was written from.
    virtual GuideDraft writeGuide(const GuideRequest& request) = 0;
    virtual std::string answer(const AskRequest& request) = 0;
    virtual CoachAbout about() const = 0;
};

} // namespace torv::backend
