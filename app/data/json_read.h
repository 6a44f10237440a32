#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace torv {

// A backend value that does not have the shape the app reads. The whole read fails:
// no partial value ever reaches a screen.
class DataFormatError : public std::runtime_error {
public:
    explicit DataFormatError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Readers for backend rows. A missing key and JSON null read alike (nullopt / default);
// a present value of another JSON type throws DataFormatError naming the key.
namespace json {

std::optional<QString> optText(const QJsonObject& object, const QString& key);
QString text(const QJsonObject& object, const QString& key, const QString& fallback = {});
QString requiredText(const QJsonObject& object, const QString& key);

// Numbers may arrive as integers or decimals; the fraction is dropped.
std::optional<qint64> optNumber(const QJsonObject& object, const QString& key);
qint64 requiredNumber(const QJsonObject& object, const QString& key);
qint64 toInteger(const QJsonValue& value, const QString& key);

std::optional<QJsonArray> optArray(const QJsonObject& object, const QString& key);
std::optional<QJsonObject> optObject(const QJsonObject& object, const QString& key);

// An array whose elements are each turned into their text form; missing is empty.
QStringList textList(const QJsonObject& object, const QString& key);

// The text form of any JSON value: strings as they are, whole numbers without a
// fraction ("5"), other numbers in shortest form, booleans "true"/"false", null "null",
// containers as compact JSON.
QString textForm(const QJsonValue& value);

// An ISO 8601 date-time with a zone ("2026-01-05T10:00:00.123456+00:00", "…Z").
bool isIsoDateTimeWithZone(const QString& text);

} // namespace json
} // namespace torv
