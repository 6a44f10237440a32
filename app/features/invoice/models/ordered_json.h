#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <variant>
#include <vector>

namespace torv {

// One JSON scalar: null, boolean, integer, real or text.
using JsonScalar = std::variant<std::nullptr_t, bool, qint64, double, QString>;

// A JSON object that keeps its keys in insertion order. QJsonObject sorts its keys when it is
// serialised; the stored Invoice Studio documents list their keys in a fixed order, so they
// are written through this type instead. Keys are string literals (u"name"): they are kept
// by reference, which keeps encoding a large invoice cheap.
class OrderedJsonObject {
public:
    template <std::size_t N> OrderedJsonObject& add(const char16_t (&key)[N], JsonScalar value)
    {
        return addScalar(QStringView(key), std::move(value));
    }
    template <std::size_t N> OrderedJsonObject& add(const char16_t (&key)[N], const QString& text)
    {
        return addScalar(QStringView(key), JsonScalar(text));
    }
    // Absent text is written as null.
    template <std::size_t N>
    OrderedJsonObject& add(const char16_t (&key)[N], const std::optional<QString>& text)
    {
        return addScalar(QStringView(key), text ? JsonScalar(*text) : JsonScalar(nullptr));
    }
    template <std::size_t N>
    OrderedJsonObject& add(const char16_t (&key)[N], OrderedJsonObject object)
    {
        return addObject(QStringView(key), std::move(object));
    }
    template <std::size_t N>
    OrderedJsonObject& add(const char16_t (&key)[N], std::vector<OrderedJsonObject> arrayOfObjects)
    {
        return addArray(QStringView(key), std::move(arrayOfObjects));
    }

    // Compact JSON text (no white space), keys in insertion order, UTF-8.
    QByteArray toCompactJson() const;
    // The same content as a QJsonObject (key order lost).
    QJsonObject toObject() const;

    QStringList keys() const;

private:
    enum class Kind { Scalar, Object, Array };
    struct Entry {
        QStringView key;
        Kind kind = Kind::Scalar;
        JsonScalar scalar;
        std::vector<OrderedJsonObject> children; // the object (one element) or the array
    };

    OrderedJsonObject& addScalar(QStringView key, JsonScalar value);
    OrderedJsonObject& addObject(QStringView key, OrderedJsonObject object);
    OrderedJsonObject& addArray(QStringView key, std::vector<OrderedJsonObject> arrayOfObjects);
    void writeTo(QByteArray& out) const;

    std::vector<Entry> m_entries;
};

} // namespace torv
