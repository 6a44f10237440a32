#pragma once
#include "service/coach.h"
#include "service/term_matcher.h"

#include <string_view>
#include <vector>

namespace torv::backend {

// The kind of help a question asks the local coach for.
enum class QuestionIntent {
    Tool,
    Stuck,
    HeatAdhesive,
    Battery,
    Screws,
    Connector,
    Reassembly,
    General // nothing the coach has a fixed answer for
};

// The intent of a question in any of the coach's languages; words that only mention a tool
// ("...dented it with the pick") do not make a tool question.
QuestionIntent classifyQuestion(std::string_view question);

// The language of the coach's answer: the question's, judged by its short words and by the
// repair words of the coach's and the safety gate's tables, else the user's earlier turns.
Language coachLanguage(std::string_view question, const std::vector<ChatTurn>& history);

// Whether a question leans on the one before ("and then?", "what about it?"): a follow-up
// keeps the subject of the previous turn when it names none of its own.
bool isFollowUp(std::string_view question);

} // namespace torv::backend
