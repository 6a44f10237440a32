/*
 * Reads typed values out of JSON objects and reports a bad shape by throwing DataFormatError. The
 * opt readers carry the checks: an absent value gives nullopt and a wrong type ends in
 * wrongType(). The defaulting and required readers build on them and only decide what absence
 * means. textForm() accepts every JSON type, and isIsoDateTimeWithZone() answers false instead of
 * throwing.
 */
#include "data/json_read.h"

#include <QDate>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <limits>

namespace torv {

// Stored as UTF-8, which message() decodes again, so keys with non-ASCII letters survive the trip.
DataFormatError::DataFormatError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

namespace json {
namespace {

// The default case covers both null and undefined; toInteger() can pass either, as it does not
// test for absence.
QString typeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a text");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    default: return QStringLiteral("null");
    }
}

// Never returns, so the readers can go on to convert the value right after the check. A text under
// "id" gives: "id" must be a number, not a text.
[[noreturn]] void wrongType(const QString& key, const QString& expected, const QJsonValue& got)
{
    throw DataFormatError(
        QStringLiteral("\"%1\" must be %2, not %3").arg(key, expected, typeName(got)));
}

// QJsonObject::value() returns undefined for a missing key, while an explicit null is a separate
// type, so both tests are needed.
bool absent(const QJsonValue& value) { return value.isNull() || value.isUndefined(); }

} // namespace

// An empty string is a present value and is returned as such, not as nullopt.
std::optional<QString> optText(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (absent(value))
        return std::nullopt;
    if (!value.isString())
        wrongType(key, QStringLiteral("a text"), value);
    return value.toString();
}

// The fallback replaces only a missing or null value; a wrong type still throws.
QString text(const QJsonObject& object, const QString& key, const QString& fallback)
{
    return optText(object, key).value_or(fallback);
}

QString requiredText(const QJsonObject& object, const QString& key)
{
    auto value = optText(object, key);
    if (!value)
        throw DataFormatError(QStringLiteral("\"%1\" is missing").arg(key));
    return *value;
}

// Tries the exact integer first, because large values would lose digits as a double. The sentinel
// shows that no exact integer was available; then 12.7 becomes 12 and -3.9 becomes -3.
qint64 toInteger(const QJsonValue& value, const QString& key)
{
    if (!value.isDouble())
        wrongType(key, QStringLiteral("a number"), value);
    constexpr qint64 sentinel = std::numeric_limits<qint64>::min();
    const qint64 exact = value.toInteger(sentinel);
    if (exact != sentinel)
        return exact;
    const double truncated = std::trunc(value.toDouble());
    // Casting a double that does not fit into qint64 is undefined behaviour, so the limit sits
    // just below 2^63, about 9.22e18.
    if (!std::isfinite(truncated) || std::fabs(truncated) >= 9.2e18)
        throw DataFormatError(QStringLiteral("\"%1\" is out of range").arg(key));
    return static_cast<qint64>(truncated);
}

std::optional<qint64> optNumber(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (absent(value))
        return std::nullopt;
    // Absence must be ruled out before this call, since toInteger() treats null as a wrong type.
    return toInteger(value, key);
}

qint64 requiredNumber(const QJsonObject& object, const QString& key)
{
    auto value = optNumber(object, key);
    // Tests the optional, not the number, so a stored 0 is accepted.
    if (!value)
        throw DataFormatError(QStringLiteral("\"%1\" is missing").arg(key));
    return *value;
}

// An empty array counts as present, so callers can tell it from a missing one.
std::optional<QJsonArray> optArray(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (absent(value))
        return std::nullopt;
    if (!value.isArray())
        wrongType(key, QStringLiteral("an array"), value);
    return value.toArray();
}

std::optional<QJsonObject> optObject(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (absent(value))
        return std::nullopt;
    if (!value.isObject())
        wrongType(key, QStringLiteral("an object"), value);
    return value.toObject();
}

// Elements are converted, not checked: [1, "a", null] gives "1", "a", "null". Only a value that is
// not an array throws.
QStringList textList(const QJsonObject& object, const QString& key)
{
    QStringList out;
    if (auto array = optArray(object, key)) {
        out.reserve(array->size());
        for (const QJsonValue& element : *array)
            out.append(textForm(element));
    }
    return out;
}

QString textForm(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // The size test runs before the cast so that the cast stays in range; 5.0 prints as "5".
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

bool isIsoDateTimeWithZone(const QString& text)
{
    // Groups 1 to 3 hold the date, 4 to 6 the time, 7 and 8 the offset. Seconds are optional, and
    // +02, +0200 and +02:00 all match.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})[Tt ](\d{2}):(\d{2})(?::(\d{2})(?:[.,]\d+)?)?)"
                       R"((?:[Zz]|[+-](\d{2})(?::?(\d{2}))?)$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    // The pattern checks only digits and layout; QDate rejects impossible days such as 2026-02-30.
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).isEmpty() ? 0 : match.captured(6).toInt());
    // Group 7 is empty for "Z", which needs no range check; an offset of +24:00 is refused.
    const bool zoneOk = match.captured(7).isEmpty() ||
                        (match.captured(7).toInt() <= 23 &&
                         (match.captured(8).isEmpty() || match.captured(8).toInt() <= 59));
    return date.isValid() && time.isValid() && zoneOk;
}

} // namespace json
} // namespace torv
