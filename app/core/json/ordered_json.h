#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace torv {

// A JSON object written with its keys in the order they are added (QJsonObject sorts them).
// The stored studio documents and the backend request bodies both list their keys in a fixed
// order; the byte form of the studio documents is their file format. Members are encoded as
// they are added: compact UTF-8, whole reals without a fraction ("2", not "2.0"), other reals
// in the shortest form that reads back exactly, non-finite reals as null.
class OrderedJsonObject {
public:
    OrderedJsonObject& add(QStringView key, bool value);
    OrderedJsonObject& add(QStringView key, int value);
    OrderedJsonObject& add(QStringView key, qint64 value);
    OrderedJsonObject& add(QStringView key, double value);
    OrderedJsonObject& add(QStringView key, const QString& text);
    // Absent text is written as null.
    OrderedJsonObject& add(QStringView key, const std::optional<QString>& text);
    OrderedJsonObject& add(QStringView key, const OrderedJsonObject& object);
    OrderedJsonObject& add(QStringView key, const QList<OrderedJsonObject>& objects);
    // Any other value, e.g. an array of texts. A QJsonObject inside comes out with sorted keys.
    OrderedJsonObject& add(QStringView key, const QJsonValue& value);
    // A character pointer would silently become the boolean true.
    OrderedJsonObject& add(QStringView key, const char* text) = delete;

    QByteArray toCompactJson() const&;
    QByteArray toCompactJson() &&;
    bool isEmpty() const { return m_text.isEmpty(); }

private:
    void beginMember(QStringView key);
    void appendObject(const OrderedJsonObject& object);

    QByteArray m_text; // "{" and the members so far, without the closing brace; empty: none
};

} // namespace torv
