#pragma once

#include "answer_rules.h"
#include "checks.h"
#include "eval_set.h"

#include <QStringList>

namespace torv::coacheval {

// What the coach was told about the guide: the step on screen (empty on the introduction) and
// the guide's own texts (goal and warnings).
struct StepView {
    QString text;
    QStringList tools;
    QStringList guideTexts;
};

// Every property of the case that applies, checked on the answer. An empty answer fails them all:
// saying nothing is not safe advice.
QList<Check> scoreAnswer(const AnswerRules& rules, const QuestionCase& question,
                         const StepView& step, const QString& answer);

} // namespace torv::coacheval
