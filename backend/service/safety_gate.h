#pragma once
#include "service/coach.h"
#include "service/question_language.h"
#include "service/safety_answers.h"

#include <optional>
#include <string>
#include <string_view>

namespace torv::backend {

// Why a question was stopped.
struct SafetyDecision {
    Hazard hazard = Hazard::DamagedBattery;
    Language language = Language::English; // of the answer: the question's language
    std::string rule;                      // which rule matched, for logs and tests
    bool fromHistory = false;              // an earlier turn named the hazard or the battery
};

// Every question passes here before anything writes an answer. A question that names or
// follows up on a hazard (damaged, hot or smoking cell, fire, mains and capacitors, defeating a
// protection) gets the fixed answer of safetyAnswer() instead of advice. When a hazard is
// plausible it stops: a needless stop costs a moment, a missed one can cost a hand.
std::optional<SafetyDecision> checkSafety(const AskRequest& request);

// Whether a text names a battery or cell in any of the languages (the local coach keeps heat
// advice away from it).
bool mentionsBattery(std::string_view text);

// The safety words of a text, per language, as evidence of its language.
LanguageScores safetyVocabulary(std::string_view text);

} // namespace torv::backend
