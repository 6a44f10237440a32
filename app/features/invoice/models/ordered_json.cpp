#include "features/invoice/models/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QStringList>

#include <cmath>

namespace torv {
namespace {

void writeString(QByteArray& out, const QString& text)
{
    out.append('"');
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default:
            if (u < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out.append("\\u00");
                out.append(hex[u >> 4]);
                out.append(hex[u & 0xF]);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
}

void writeNumber(QByteArray& out, const QJsonValue& value)
{
    const double d = value.toDouble();
    if (!std::isfinite(d)) {
        out.append("null"); // JSON has no infinities; null reads back as the field's default
        return;
    }
    // Whole numbers are written without a fraction; toInteger keeps int64 values exact.
    if (d == std::trunc(d) && std::fabs(d) < 9.2e18) {
        out.append(QByteArray::number(value.toInteger(static_cast<qint64>(d))));
        return;
    }
    out.append(QByteArray::number(d, 'g', QLocale::FloatingPointShortest));
}

void writeScalar(QByteArray& out, const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: out.append("null"); break;
    case QJsonValue::Bool: out.append(value.toBool() ? "true" : "false"); break;
    case QJsonValue::Double: writeNumber(out, value); break;
    case QJsonValue::String: writeString(out, value.toString()); break;
    case QJsonValue::Array: out.append(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)); break;
    case QJsonValue::Object: out.append(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)); break;
    }
}

} // namespace

OrderedJsonObject& OrderedJsonObject::add(QStringView key, const QJsonValue& scalar)
{
    m_entries.push_back(Entry { key.toString(), Kind::Scalar, scalar, {} });
    return *this;
}

OrderedJsonObject& OrderedJsonObject::add(QStringView key, OrderedJsonObject object)
{
    Entry entry { key.toString(), Kind::Object, {}, {} };
    entry.children.push_back(std::move(object));
    m_entries.push_back(std::move(entry));
    return *this;
}

OrderedJsonObject& OrderedJsonObject::add(QStringView key, std::vector<OrderedJsonObject> arrayOfObjects)
{
    m_entries.push_back(Entry { key.toString(), Kind::Array, {}, std::move(arrayOfObjects) });
    return *this;
}

QByteArray OrderedJsonObject::toCompactJson() const
{
    QByteArray out;
    out.reserve(256);
    writeTo(out);
    return out;
}

void OrderedJsonObject::writeTo(QByteArray& out) const
{
    out.append('{');
    bool first = true;
    for (const Entry& entry : m_entries) {
        if (!first)
            out.append(',');
        first = false;
        writeString(out, entry.key);
        out.append(':');
        switch (entry.kind) {
        case Kind::Scalar: writeScalar(out, entry.scalar); break;
        case Kind::Object: entry.children.front().writeTo(out); break;
        case Kind::Array: {
            out.append('[');
            for (std::size_t i = 0; i < entry.children.size(); ++i) {
                if (i)
                    out.append(',');
                entry.children[i].writeTo(out);
            }
            out.append(']');
            break;
        }
        }
    }
    out.append('}');
}

QJsonObject OrderedJsonObject::toObject() const
{
    QJsonObject object;
    for (const Entry& entry : m_entries) {
        switch (entry.kind) {
        case Kind::Scalar: object.insert(entry.key, entry.scalar); break;
        case Kind::Object: object.insert(entry.key, entry.children.front().toObject()); break;
        case Kind::Array: {
            QJsonArray array;
            for (const OrderedJsonObject& child : entry.children)
                array.append(child.toObject());
            object.insert(entry.key, array);
            break;
        }
        }
    }
    return object;
}

QStringList OrderedJsonObject::keys() const
{
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(m_entries.size()));
    for (const Entry& entry : m_entries)
        keys.append(entry.key);
    return keys;
}

} // namespace torv
