/*
 * Reads numbers from field text, formats them back, and words the notes shown beside unusable
 * text. The notes call readNumber themselves, so they judge text by the same grammar as any other
 * caller of it.
 */
#include "features/invoice/panels/number_text.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace torv {

std::optional<double> readNumber(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok); // QString::toDouble is locale-independent
    // An exponent can leave the range of a double: "1e999" passes the pattern and is rejected
    // here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString shortNumberText(double value)
{
    // Below 1e15 a whole double is exact and fits qint64, so the cast loses nothing.
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    // 'g' with the shortest-representation precision reads back to the same double.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString optionalNumberText(double value) { return value == 0 ? QString() : shortNumberText(value); }

QString majorAmountText(Money amount, bool emptyWhenZero)
{
    if (emptyWhenZero && amount.minor == 0)
        return {};
    // The sign is split off first because -5 / 100 is 0 and would lose it: -5 gives "-0.05", 1250
    // gives "12.50".
    const qint64 magnitude = amount.minor < 0 ? -amount.minor : amount.minor;
    return QStringLiteral("%1%2.%3")
        .arg(amount.minor < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString zeroFallbackNote(const QString& text)
{
    // This tests whether a number was read, not its value, so a typed "0" gets no note.
    if (text.trimmed().isEmpty() || readNumber(text))
        return {};
    return QStringLiteral("Not a number: 0 is used.");
}

QString quantityNote(const QString& text, double kept)
{
    const std::optional<double> value = readNumber(text);
    if (value && *value > 0)
        return {};
    return QStringLiteral("Quantity must be a number above 0: %1 is used.")
        .arg(shortNumberText(kept));
}

QString priceNote(const QString& text, Money kept)
{
    const std::optional<double> value = readNumber(text);
    if (value && *value >= 0)
        return {};
    // Passing false makes a kept price of zero read "0.00" instead of leaving a gap in the
    // sentence.
    return QStringLiteral("Price must be a number, 0 or more: %1 is used.")
        .arg(majorAmountText(kept, false));
}

} // namespace torv
