#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace torv {

// A JSON document that does not have the shape the app reads.
class DataFormatError : public std::runtime_error {
public:
    explicit DataFormatError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Reads the fields of one JSON object. A missing key and null read alike: absent, or the
// caller's default. A present value of another JSON type, or a required field that is absent,
// is a wrong value, and the policy decides what follows:
//  - Throwing: DataFormatError naming the key. Backend rows and answers: no partial value
//    ever reaches a screen.
//  - Recording: the field reads as absent (or the default) and ok() turns false, so that the
//    caller can finish reading and reject the document once. Stored studio documents.
// Integers accept reals and drop the fraction. Beyond the 64-bit range Throwing fails, while
// Recording saturates: an absurd stored amount still opens the document.
class JsonReader {
public:
    enum Policy { Throwing, Recording };

    JsonReader(const QJsonObject& object, Policy policy);

    std::optional<QString> optionalString(QStringView key);
    QString string(QStringView key, const QString& fallback = {});
    QString requiredString(QStringView key);

    bool boolean(QStringView key, bool fallback);
    double number(QStringView key, double fallback);

    std::optional<qint64> optionalInteger(QStringView key);
    qint64 integer(QStringView key, qint64 fallback);
    qint64 requiredInteger(QStringView key);

    // Absent reads as nothing, or as empty.
    std::optional<QJsonObject> optionalObject(QStringView key);
    QJsonObject object(QStringView key);
    std::optional<QJsonArray> optionalArray(QStringView key);
    QJsonArray array(QStringView key);
    // An array whose elements are each turned into their text form (json::textForm).
    QStringList textList(QStringView key);

    // Whether every field read so far had the right type (always true when Throwing).
    bool ok() const { return m_ok; }
    // A wrong value the caller found itself, e.g. a nested document that could not be read.
    void reject(const QString& reason);

private:
    // The value under `key` when it has `type`; nothing when it is absent, and a wrong value
    // when it has another type.
    std::optional<QJsonValue> typed(QStringView key, QJsonValue::Type type);
    // Handles an absent required field.
    void missing(QStringView key);

    QJsonObject m_object;
    Policy m_policy;
    bool m_ok = true;
};

} // namespace torv
