#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <vector>

namespace torv {

// A JSON object that keeps its keys in insertion order. QJsonObject sorts its keys when it is
// serialised; the stored Invoice Studio documents list their keys in a fixed order, so they
// are written through this type instead.
class OrderedJsonObject {
public:
    OrderedJsonObject& add(QStringView key, const QJsonValue& scalar);
    OrderedJsonObject& add(QStringView key, OrderedJsonObject object);
    OrderedJsonObject& add(QStringView key, std::vector<OrderedJsonObject> arrayOfObjects);

    // Compact JSON text (no white space), keys in insertion order, UTF-8.
    QByteArray toCompactJson() const;
    // The same content as a QJsonObject (key order lost).
    QJsonObject toObject() const;

    QStringList keys() const;

private:
    enum class Kind { Scalar, Object, Array };
    struct Entry {
        QString key;
        Kind kind = Kind::Scalar;
        QJsonValue scalar;
        std::vector<OrderedJsonObject> children; // the object (one element) or the array
    };

    void writeTo(QByteArray& out) const;

    std::vector<Entry> m_entries;
};

} // namespace torv
