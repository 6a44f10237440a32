/*
 * A label whose text is built by format(), both at construction and on each later change of step.
 */
#include "ui/common/step_counter.h"

namespace torv {

StepCounter::StepCounter(int current, int total, QWidget* parent)
    : ThemedLabel(format(current, total), makeFont(12, 700, 1.2, kMonoFamily), ColorRole::Muted, 0,
                  parent)
{
}

void StepCounter::setSteps(int current, int total) { setPlainText(format(current, total)); }

QString StepCounter::format(int current, int total)
{
    // Pads with zeros but never cuts: 3 becomes 03, and 112 stays 112.
    auto twoDigits = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("STEP ") + twoDigits(current) + QStringLiteral(" / ") + twoDigits(total);
}

} // namespace torv
