/*
 * Reads typed fields out of a held copy of a JSON object, with fallbacks for absent values. The
 * typed getters go through one lookup that checks the JSON type and records a mismatch in a flag
 * that is never set back. Callers therefore read all their fields first and check ok() once at the
 * end.
 */
#include "features/invoice/models/json_reader.h"

#include <cmath>
#include <limits>

namespace torv {

JsonReader::JsonReader(const QJsonObject& object)
    : m_object(object)
{
}

std::optional<QJsonValue> JsonReader::typed(QStringView key, QJsonValue::Type type)
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // Types are not coerced: the text "5" under a key read as a number fails the read instead of
    // giving 5.
    if (value.type() != type) {
        fail();
        return std::nullopt;
    }
    return value;
}

QString JsonReader::string(QStringView key, const QString& fallback)
{
    return optionalString(key).value_or(fallback);
}

std::optional<QString> JsonReader::optionalString(QStringView key)
{
    const auto value = typed(key, QJsonValue::String);
    return value ? std::optional(value->toString()) : std::nullopt;
}

bool JsonReader::boolean(QStringView key, bool fallback)
{
    const auto value = typed(key, QJsonValue::Bool);
    return value ? value->toBool() : fallback;
}

double JsonReader::number(QStringView key, double fallback)
{
    const auto value = typed(key, QJsonValue::Double);
    return value ? value->toDouble() : fallback;
}

qint64 JsonReader::integer(QStringView key, qint64 fallback)
{
    const auto value = typed(key, QJsonValue::Double);
    return value ? jsonNumberToInteger(*value) : fallback;
}

QJsonObject JsonReader::object(QStringView key)
{
    const auto value = typed(key, QJsonValue::Object);
    return value ? value->toObject() : QJsonObject();
}

QJsonArray JsonReader::array(QStringView key)
{
    const auto value = typed(key, QJsonValue::Array);
    return value ? value->toArray() : QJsonArray();
}

qint64 jsonNumberToInteger(const QJsonValue& value)
{
    constexpr double limit = 9.2e18; // inside the int64 range, where doubles still convert safely
    const double d = value.toDouble();
    // For a whole number the stored integer is returned, not the double: 9007199254740993 would
    // become 9007199254740992 on the way through double.
    if (d == std::trunc(d) && std::fabs(d) < limit)
        return value.toInteger(static_cast<qint64>(d)); // exact for stored int64 values
    // NaN fails both comparisons above and would also pass the range checks below, so it must be
    // caught before the final cast, which is undefined for it.
    if (std::isnan(d))
        return 0;
    if (d >= limit)
        return std::numeric_limits<qint64>::max();
    if (d <= -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(d));
}

} // namespace torv
