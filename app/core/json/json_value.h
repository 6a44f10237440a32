#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace torv::json {

// Missing (undefined) and null read alike everywhere in the app.
inline bool isAbsent(const QJsonValue& value) { return value.isNull() || value.isUndefined(); }

// "a boolean", "a number", "a text", "an array", "an object" or "null": for messages.
QString typeName(QJsonValue::Type type);

// A JSON number that is an integer, exactly: integers keep all 64 bits (a double would round
// them above 2^53). Nothing for a real with a fraction, one beyond the 64-bit range, or a value
// that is no number.
std::optional<qint64> exactInteger(const QJsonValue& number);

// A JSON number with its fraction dropped; nothing when the result lies outside the 64-bit
// range (or the number is not a number). Every integer read goes through here.
std::optional<qint64> wholeNumber(const QJsonValue& number);

// The text form of any JSON value: strings as they are, whole numbers without a fraction
// ("5"), other numbers with 17 significant digits, booleans "true"/"false", null "null",
// containers as compact JSON.
QString textForm(const QJsonValue& value);

} // namespace torv::json
