#pragma once
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <string>

namespace torv::backend {

// Where a chat-completions endpoint is and how long each phase of a call may take.
struct ChatEndpoint {
    std::string schemeHostPort; // "http://127.0.0.1:8080"
    std::string path;           // "/v1/chat/completions"
    std::string apiKey;         // sent as a bearer token; never logged
    std::chrono::seconds connectTimeout{10};
    // Until the first byte of the reply: the engine reads the whole prompt first.
    std::chrono::seconds firstByteTimeout{60};
    // The whole call, from the first attempt to the last token.
    std::chrono::seconds totalTimeout{90};
    // The longest wait before the one retry that a 429 or 5xx answer gets.
    std::chrono::seconds longestRetryWait{10};
};

struct ChatCompletion {
    std::string text;
    bool cutAtBudget = false; // the reply went on past the budget and was stopped there
};

// Sends one chat-completions request with "stream": true and reads the reply as it is written, so
// a reply that runs on is stopped at budgetCharacters (and the engine stops writing when the
// connection closes) instead of filling the token limit. An endpoint that answers without
// streaming is read whole. A 429 or 5xx answer is tried once more after its Retry-After (or a
// second), within the total time. Failures throw DomainError: CoachTimedOut when a phase runs
// out of time, CoachFailed for anything else the provider does wrong.
ChatCompletion callChatCompletion(const ChatEndpoint& endpoint, nlohmann::json body,
                                  size_t budgetCharacters);

} // namespace torv::backend
