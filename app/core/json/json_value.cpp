/*
 * Holds the shared rules for turning JSON values into integers and text. wholeNumber tries
 * exactInteger first and falls back to truncating a double, so large integers are not rounded on
 * the way; textForm calls neither and works from the value's type.
 */
#include "core/json/json_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace torv::json {

QString typeName(QJsonValue::Type type)
{
    switch (type) {
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a text");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    default: return QStringLiteral("null");
    }
}

std::optional<qint64> exactInteger(const QJsonValue& number)
{
    // toInteger gives its argument back for anything but an exact integer in range, so two
    // different arguments tell the cases apart without a sentinel that a real value could hit.
    const qint64 value = number.toInteger(0);
    // A stored 7 answers 7 to both calls, while 2.5 answers 0 and then 1 and is turned down.
    if (value != number.toInteger(1))
        return std::nullopt;
    return value;
}

std::optional<qint64> wholeNumber(const QJsonValue& number)
{
    if (!number.isDouble())
        return std::nullopt;
    if (const std::optional<qint64> exact = exactInteger(number))
        return exact;
    // 2^63 is exact as a double, but the largest qint64, 2^63 - 1, is not and would round up to
    // it. Hence the upper bound is exclusive and the lower one inclusive.
    constexpr double twoTo63 = 9223372036854775808.0;
    const double truncated = std::trunc(number.toDouble());
    if (!(truncated >= -twoTo63 && truncated < twoTo63)) // also false for NaN
        return std::nullopt;
    return static_cast<qint64>(truncated);
}

QString textForm(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // The limit lies just under 2^63, about 9.22e18, so the cast cannot overflow. Larger whole
        // numbers take the general format below.
        if (std::trunc(number) == number && std::fabs(number) < 9.2e18)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default: return QStringLiteral("null");
    }
}

} // namespace torv::json
