/*
 * Builds JSON text by hand so that members appear in insertion order. Values are encoded when
 * added, and `toJson()` only joins the stored pieces.
 */
#include "services/backend/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace torv {

QByteArray encodeJsonValue(const QJsonValue& value)
{
    // QJsonDocument takes only containers, so the value is wrapped and the brackets cut off: 5
    // becomes "[5]", then "5".
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

OrderedJsonObject& OrderedJsonObject::add(const QString& key, const QJsonValue& value)
{
    // Keys are not compared, so adding one twice writes both members.
    m_members.append({key, encodeJsonValue(value)});
    return *this;
}

OrderedJsonObject& OrderedJsonObject::add(const QString& key, const OrderedJsonObject& value)
{
    // Stores a snapshot; later additions to `value` do not show up here.
    m_members.append({key, value.toJson()});
    return *this;
}

OrderedJsonObject& OrderedJsonObject::add(const QString& key,
                                          const QList<OrderedJsonObject>& values)
{
    QByteArray encoded = "[";
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            encoded += ',';
        encoded += values[i].toJson();
    }
    encoded += ']';
    m_members.append({key, encoded});
    return *this;
}

QByteArray OrderedJsonObject::toJson() const
{
    QByteArray out = "{";
    for (qsizetype i = 0; i < m_members.size(); ++i) {
        if (i > 0)
            out += ',';
        // Encoding the key as well adds its quotes and escapes special characters.
        out += encodeJsonValue(m_members[i].first) + ':' + m_members[i].second;
    }
    out += '}';
    return out;
}

} // namespace torv
