/*
 * Does the rounding arithmetic on amounts held as whole hundredths and prints them for
 * diagnostics. Each operation that can produce a fraction computes in double and then passes
 * through one rounding function, which also handles non-finite and out-of-range results.
 */
#include "features/invoice/models/money.h"

#include <cmath>
#include <limits>

namespace torv {

qint64 roundHalfAwayFromZero(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double rounded = std::round(value); // std::round already rounds halves away from zero
    constexpr double limit = 9223372036854775807.0; // 2^63 as a double
    // The limit is one above the largest qint64, so reaching it already saturates. Its negative is
    // exactly the smallest qint64, which is why the lower check is strict.
    if (rounded >= limit)
        return std::numeric_limits<qint64>::max();
    if (rounded < -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(rounded);
}

Money Money::fromMajor(double major) { return Money{roundHalfAwayFromZero(major * 100.0)}; }

Money operator*(Money a, double factor)
{
    if (!std::isfinite(factor))
        return Money::zero();
    return Money{roundHalfAwayFromZero(static_cast<double>(a.minor) * factor)};
}

Money Money::percentOf(double percent) const
{
    if (!std::isfinite(percent))
        return Money::zero();
    // For example, 7.5 percent of 1250 is 9375 / 100 = 93.75, which rounds to 94.
    return Money{roundHalfAwayFromZero((static_cast<double>(minor) * percent) / 100.0)};
}

QString Money::toString() const
{
    // Integer arithmetic keeps every 64-bit amount exact (also the most negative one).
    const bool negative = minor < 0;
    const quint64 magnitude =
        negative ? 0 - static_cast<quint64>(minor) : static_cast<quint64>(minor);
    const quint64 cents = magnitude % 100;
    QString text;
    if (negative)
        text.append(QLatin1Char('-'));
    text.append(QString::number(magnitude / 100));
    text.append(QLatin1Char('.'));
    text.append(QString::number(cents).rightJustified(2, QLatin1Char('0')));
    return text;
}

} // namespace torv
