#pragma once

#include "features/invoice/models/enum_names.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace torv {

// Reads the fields of one stored JSON object with the studio documents' rules: a missing key
// and null both give the caller's default; a value of the wrong JSON type marks the whole
// read as failed (ok() turns false) and gives the default, so the caller can finish reading
// and then reject the document once.
class JsonReader {
public:
    explicit JsonReader(const QJsonObject& object);

    QString string(QStringView key, const QString& fallback = {});
    std::optional<QString> optionalString(QStringView key);
    bool boolean(QStringView key, bool fallback);
    double number(QStringView key, double fallback);
    // Integers accept reals and drop the fraction; out-of-range values saturate.
    qint64 integer(QStringView key, qint64 fallback);
    // A missing or null object or array reads as empty.
    QJsonObject object(QStringView key);
    QJsonArray array(QStringView key);

    // A member name; missing, null or an unknown name gives `fallback`.
    template <class E> E enumValue(QStringView key, E fallback)
    {
        const std::optional<QString> name = optionalString(key);
        if (!name)
            return fallback;
        return enumFromName<E>(*name).value_or(fallback);
    }

    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }

private:
    // The value under `key` when it has `type`; nothing when it is missing or null, and
    // nothing plus a failed read when it has another type.
    std::optional<QJsonValue> typed(QStringView key, QJsonValue::Type type);

    const QJsonObject m_object;
    bool m_ok = true;
};

// Saturating conversion of a JSON number to whole minor units or counts (fraction dropped).
qint64 jsonNumberToInteger(const QJsonValue& value);

} // namespace torv
