#pragma once

#include "eval_run.h"

#include <QJsonObject>
#include <QString>

namespace torv::coacheval {

// Every failed check, one case a line with what the check saw, and the answer below it.
QString failedChecks(const QList<AnswerResult>& answers, const QList<GuideResult>& guides);

// Every question with its answer and checks, every device name with its guide and checks: for
// reading a run of a language model afterwards.
QJsonObject reportJson(const QList<AnswerResult>& answers, const QList<GuideResult>& guides);

} // namespace torv::coacheval
