#pragma once

#include "answer_rules.h"
#include "eval_set.h"

#include <QStringList>

namespace torv::coacheval {

// Scores the answers of reference_answers.json (good ones written for a case, and bad ones: an
// answer in the wrong language, one that says "keep going", heat advice, an empty answer) and
// returns every property that did not come out as the file says. The step and the guide texts
// of each case come from the sample library file. Catches a rule that an edit made too strict
// for a good answer, or so loose that a bad one passes. Throws on a file it cannot read.
QStringList checkRules(const AnswerRules& rules, const EvalSet& set, const QString& referencePath,
                       const QString& libraryPath);

} // namespace torv::coacheval
