#pragma once
#include "service/question_language.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace torv::backend {

// The local coach's own sentences in one language. The guide's texts (steps, tools, warnings)
// are quoted as they are; only these frame and advise. Placeholders: {n}, {total}, {where},
// {tools}, {text}, {warning}, {goal}.
struct CoachPhrases {
    std::string_view onStep;      // "On step {n} of {total}"
    std::string_view beforeStart; // "Before you start"
    std::string_view listAnd;     // the word before the last item of a list
    std::string_view stepTools;   // "{where}, the guide lists: {tools}."
    std::string_view guideTools;  // "The guide's tool list: {tools}."
    std::string_view noStepTools;
    std::string_view noTools;
    std::string_view bitTip;
    std::string_view stuck;
    std::string_view stuckGlue;
    std::string_view stuckNearBattery;
    std::string_view strippedScrew;
    std::string_view heat;
    std::string_view heatNearBattery;
    std::string_view screws;
    std::string_view connector;
    std::string_view reassembly;
    std::string_view battery;
    std::string_view guideWarns;  // "This guide warns: {warning}"
    std::string_view readWarning; // "Read the warning before you start: {warning}"
    std::string_view noAnswer;
    std::string_view stepSays; // "{where}, the guide says: {text}"
    std::string_view goal;     // "The guide's goal: {goal}"
    std::string_view askDetail;
};

const CoachPhrases& coachPhrases(Language language);

// The phrase with each "{name}" replaced by its value.
std::string fillPhrase(std::string_view phrase,
                       std::initializer_list<std::pair<std::string_view, std::string>> values);

} // namespace torv::backend
