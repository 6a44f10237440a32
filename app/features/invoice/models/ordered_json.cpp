/*
 * Builds a JSON object as a list of entries in the order they were added, then either writes it as
 * compact UTF-8 text or converts it to a QJsonObject. An entry holds a scalar or child objects,
 * and both outputs recurse through those children. For text, one byte buffer is passed down the
 * whole tree, so nested objects append to it directly. Real numbers that are not finite become
 * null in both outputs.
 */
#include "features/invoice/models/ordered_json.h"

#include <QJsonArray>

#include <charconv>
#include <cmath>

namespace torv {
namespace {

// True for ASCII that may stand unchanged inside a JSON string; control characters, the quote and
// the backslash are left out because JSON requires them to be escaped.
bool needsNoEscape(char16_t c) { return c >= 0x20 && c < 0x80 && c != u'"' && c != u'\\'; }

// Writes the text with its quotes. Each pass handles either a run of plain ASCII, a run of
// non-ASCII or a single character to escape, and moves i past what it consumed. Keys and text
// values both come through here.
void writeString(QByteArray& out, QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const char16_t c = text[i].unicode();
        if (needsNoEscape(c)) {
            // Plain ASCII runs are copied in one step: appending char by char dominated the
            // cost of saving a large invoice.
            qsizetype end = i + 1;
            while (end < size && needsNoEscape(text[end].unicode()))
                ++end;
            // The buffer is grown to its final size first and the pointer taken afterwards,
            // because resize may move the data.
            const qsizetype at = out.size();
            out.resize(at + (end - i));
            char* dst = out.data() + at;
            for (qsizetype k = i; k < end; ++k)
                *dst++ = static_cast<char>(text[k].unicode());
            i = end;
            continue;
        }
        if (c >= 0x80) {
            // A run of non-ASCII text is converted in one go (keeps surrogate pairs together).
            qsizetype end = i + 1;
            while (end < size && text[end].unicode() >= 0x80)
                ++end;
            out.append(text.mid(i, end - i).toUtf8());
            i = end;
            continue;
        }
        switch (c) {
        case u'"': out.append("\\\""); break;
        case u'\\': out.append("\\\\"); break;
        case u'\b': out.append("\\b"); break;
        case u'\f': out.append("\\f"); break;
        case u'\n': out.append("\\n"); break;
        case u'\r': out.append("\\r"); break;
        case u'\t': out.append("\\t"); break;
        default:
            out.append("\\u00");
            out.append(hex[c >> 4]);
            out.append(hex[c & 0xF]);
        }
        ++i;
    }
    out.append('"');
}

void writeInteger(QByteArray& out, qint64 value)
{
    // The longest qint64 text has 20 characters, so the conversion always fits. to_chars writes no
    // terminating zero, hence the length taken from result.ptr.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
}

void writeReal(QByteArray& out, double d)
{
    if (!std::isfinite(d)) {
        out.append("null"); // JSON has no infinities; null reads back as the field's default
        return;
    }
    // The bound keeps the cast inside the qint64 range. So 3.0 is written as 3, while 0.1 and
    // whole numbers beyond the bound, such as 1e19, take the floating-point path below.
    if (d == std::trunc(d) && std::fabs(d) < 9.2e18) {
        writeInteger(out, static_cast<qint64>(d)); // whole numbers without a fraction
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d); // shortest round trip
    out.append(buffer, result.ptr - buffer);
}

void writeScalar(QByteArray& out, const JsonScalar& value)
{
    if (std::holds_alternative<std::nullptr_t>(value))
        out.append("null");
    else if (const bool* b = std::get_if<bool>(&value))
        out.append(*b ? "true" : "false");
    else if (const qint64* i = std::get_if<qint64>(&value))
        writeInteger(out, *i);
    else if (const double* d = std::get_if<double>(&value))
        writeReal(out, *d);
    else
        writeString(out, std::get<QString>(value));
}

// The counterpart of writeScalar for the QJsonObject output; the two must agree on how each
// alternative is represented, including null for non-finite reals.
QJsonValue toJsonValue(const JsonScalar& value)
{
    if (const bool* b = std::get_if<bool>(&value))
        return *b;
    if (const qint64* i = std::get_if<qint64>(&value))
        return *i;
    if (const double* d = std::get_if<double>(&value))
        return std::isfinite(*d) ? QJsonValue(*d) : QJsonValue(QJsonValue::Null);
    if (const QString* s = std::get_if<QString>(&value))
        return *s;
    // An explicit Null keeps the key in the object, whereas inserting an undefined value would
    // remove it.
    return QJsonValue(QJsonValue::Null);
}

} // namespace

OrderedJsonObject& OrderedJsonObject::addScalar(QStringView key, JsonScalar value)
{
    if (m_entries.empty())
        m_entries.reserve(8); // most objects have at least this many keys
    // Only a view of the key is stored, so the characters must outlive this object. Keys are not
    // compared with earlier ones: a repeated key appears twice in the text, while toObject keeps
    // the last value.
    m_entries.push_back(Entry{key, Kind::Scalar, std::move(value), {}});
    return *this;
}

OrderedJsonObject& OrderedJsonObject::addObject(QStringView key, OrderedJsonObject object)
{
    Entry entry{key, Kind::Object, nullptr, {}};
    // A nested object is stored as exactly one child, which is what makes the front() calls in
    // writeTo and toObject valid. The kind, not the number of children, tells it apart from an
    // array with one element.
    entry.children.push_back(std::move(object));
    m_entries.push_back(std::move(entry));
    return *this;
}

OrderedJsonObject& OrderedJsonObject::addArray(QStringView key,
                                               std::vector<OrderedJsonObject> arrayOfObjects)
{
    // An empty vector is accepted and is written as [].
    m_entries.push_back(Entry{key, Kind::Array, nullptr, std::move(arrayOfObjects)});
    return *this;
}

QByteArray OrderedJsonObject::toCompactJson() const
{
    QByteArray out;
    // Starting with room for 4096 bytes spares small documents repeated reallocation; longer
    // output still grows as needed.
    out.reserve(4096);
    writeTo(out);
    return out;
}

// Appends this object to whatever the buffer already holds and never clears it, since nested calls
// share the buffer with their parent.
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
        // The key is copied into a QString here, so the resulting object does not depend on the
        // lifetime of the viewed characters.
        const QString key = entry.key.toString();
        switch (entry.kind) {
        case Kind::Scalar: object.insert(key, toJsonValue(entry.scalar)); break;
        case Kind::Object: object.insert(key, entry.children.front().toObject()); break;
        case Kind::Array: {
            QJsonArray array;
            for (const OrderedJsonObject& child : entry.children)
                array.append(child.toObject());
            object.insert(key, array);
            break;
        }
        }
    }
    return object;
}

// Lists this object's own keys in insertion order, without those of nested objects.
QStringList OrderedJsonObject::keys() const
{
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(m_entries.size()));
    for (const Entry& entry : m_entries)
        keys.append(entry.key.toString());
    return keys;
}

} // namespace torv
