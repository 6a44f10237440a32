#pragma once

#include "answer_rules.h"
#include "checks.h"
#include "coach_session.h"
#include "eval_set.h"
#include "guide_scoring.h"

#include <QList>
#include <QString>

namespace torv::coacheval {

struct AnswerResult {
    QuestionCase question;
    QString answer;
    QString error; // the call failed: the answer is empty and every check fails
    QList<Check> checks;
    qint64 ms = 0; // how long the user waited for the answer
};

struct GuideResult {
    DeviceCase device;
    GuideOutcome outcome;
    QList<Check> checks;
    qint64 ms = 0;
};

// Asks every question whose id starts with `only` (all when empty), one after the other, and
// scores each answer. A failed call is a failed answer; a guide the library lacks is a broken set
// and throws MissingGuide.
QList<AnswerResult> askAll(CoachSession& session, const AnswerRules& rules,
                           const QList<QuestionCase>& questions, const QString& only);

// Asks for a guide for every device name and scores what was written or refused.
QList<GuideResult> writeAll(CoachSession& session, const QList<DeviceCase>& devices);

} // namespace torv::coacheval
