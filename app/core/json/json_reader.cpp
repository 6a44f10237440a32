/*
 * Reads typed fields out of one JSON object and applies a single policy to wrong values. The
 * getters pass through typed, which separates absent, wrongly typed and usable values; the
 * optional getters convert its result, and the plain and required ones build on those. Under
 * Recording, failures gather in m_ok, which is never set back to true, so the caller checks ok()
 * after the last read.
 */
#include "core/json/json_reader.h"

#include "core/json/json_value.h"

#include <limits>

namespace torv {

// toStdString encodes as UTF-8, which message() relies on when it decodes what().
DataFormatError::DataFormatError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

JsonReader::JsonReader(const QJsonObject& object, Policy policy)
    : m_object(object)
    , m_policy(policy)
{
}

void JsonReader::reject(const QString& reason)
{
    if (m_policy == Throwing)
        throw DataFormatError(reason);
    m_ok = false;
}

void JsonReader::missing(QStringView key) { reject(QStringLiteral("\"%1\" is missing").arg(key)); }

// Under Recording a wrong type returns nothing, just as an absent key does; only m_ok tells the
// two apart.
std::optional<QJsonValue> JsonReader::typed(QStringView key, QJsonValue::Type type)
{
    const QJsonValue value = m_object.value(key);
    if (json::isAbsent(value))
        return std::nullopt;
    if (value.type() != type) {
        if (m_policy == Throwing) // a recorded failure needs no message
            throw DataFormatError(
                QStringLiteral("\"%1\" must be %2, not %3")
                    .arg(key, json::typeName(type), json::typeName(value.type())));
        m_ok = false;
        return std::nullopt;
    }
    return value;
}

std::optional<QString> JsonReader::optionalString(QStringView key)
{
    const std::optional<QJsonValue> value = typed(key, QJsonValue::String);
    return value ? std::optional(value->toString()) : std::nullopt;
}

// The fallback also stands in for a value of the wrong type under Recording, so getting it back
// does not prove that the key was absent.
QString JsonReader::string(QStringView key, const QString& fallback)
{
    return optionalString(key).value_or(fallback);
}

QString JsonReader::requiredString(QStringView key)
{
    std::optional<QString> value = optionalString(key);
    // Under Throwing a wrong type has already thrown inside typed, so this reports absence only.
    // Under Recording it may follow a wrong type, and then marks the same failure a second time
    // without further effect.
    if (!value)
        missing(key);
    return value.value_or(QString());
}

bool JsonReader::boolean(QStringView key, bool fallback)
{
    const std::optional<QJsonValue> value = typed(key, QJsonValue::Bool);
    return value ? value->toBool() : fallback;
}

double JsonReader::number(QStringView key, double fallback)
{
    const std::optional<QJsonValue> value = typed(key, QJsonValue::Double);
    return value ? value->toDouble() : fallback;
}

// Saturation under Recording leaves m_ok true: 1e300 reads as the largest qint64 and -1e300 as the
// smallest, and the document still counts as well formed.
std::optional<qint64> JsonReader::optionalInteger(QStringView key)
{
    const std::optional<QJsonValue> value = typed(key, QJsonValue::Double);
    if (!value)
        return std::nullopt;
    // Covers values whose truncated form fits in 64 bits, such as 2.9, which reads as 2. What
    // passes this point is out of range or NaN.
    if (const std::optional<qint64> whole = json::wholeNumber(*value))
        return whole;
    if (m_policy == Throwing)
        throw DataFormatError(QStringLiteral("\"%1\" is out of range").arg(key));
    const double real = value->toDouble();
    if (real > 0)
        return std::numeric_limits<qint64>::max();
    if (real < 0)
        return std::numeric_limits<qint64>::min();
    // Reached only by NaN, which is neither above nor below zero.
    return 0;
}

qint64 JsonReader::integer(QStringView key, qint64 fallback)
{
    return optionalInteger(key).value_or(fallback);
}

qint64 JsonReader::requiredInteger(QStringView key)
{
    const std::optional<qint64> value = optionalInteger(key);
    if (!value)
        missing(key);
    return value.value_or(0);
}

std::optional<QJsonObject> JsonReader::optionalObject(QStringView key)
{
    const std::optional<QJsonValue> value = typed(key, QJsonValue::Object);
    return value ? std::optional(value->toObject()) : std::nullopt;
}

QJsonObject JsonReader::object(QStringView key)
{
    return optionalObject(key).value_or(QJsonObject());
}

std::optional<QJsonArray> JsonReader::optionalArray(QStringView key)
{
    const std::optional<QJsonValue> value = typed(key, QJsonValue::Array);
    return value ? std::optional(value->toArray()) : std::nullopt;
}

QJsonArray JsonReader::array(QStringView key) { return optionalArray(key).value_or(QJsonArray()); }

// Elements are converted rather than type-checked, so "a", 5 and null become "a", "5" and "null"
// and m_ok is not touched. Only a value that is no array counts as wrong.
QStringList JsonReader::textList(QStringView key)
{
    QStringList texts;
    if (const std::optional<QJsonArray> elements = optionalArray(key)) {
        texts.reserve(elements->size());
        for (const QJsonValue& element : *elements)
            texts.append(json::textForm(element));
    }
    return texts;
}

} // namespace torv
