#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace torv {

// A JSON object that keeps its keys in the order they were added (QJsonObject sorts them).
// Used for request bodies whose key order is part of the contract.
class OrderedJsonObject {
public:
    OrderedJsonObject& add(const QString& key, const QJsonValue& value);
    OrderedJsonObject& add(const QString& key, const OrderedJsonObject& value);
    OrderedJsonObject& add(const QString& key, const QList<OrderedJsonObject>& values);

    QByteArray toJson() const;
    bool isEmpty() const { return m_members.isEmpty(); }

private:
    QList<QPair<QString, QByteArray>> m_members; // key → encoded value
};

// Compact JSON text of any value.
QByteArray encodeJsonValue(const QJsonValue& value);

} // namespace torv
