/*
 * Encodes JSON straight into a byte buffer, member by member, so the order of the add calls is the
 * order of the keys. An add call writes the separator and key through beginMember, then its value
 * through one of the writers, and returns the object for chaining. The buffer stays open, without
 * its closing brace, until toCompactJson or appendObject supplies one.
 */
#include "core/json/ordered_json.h"

#include "core/json/json_value.h"

#include <QJsonArray>
#include <QJsonObject>

#include <charconv>
#include <cmath>

namespace torv {
namespace {

// Printable ASCII other than the quote and the backslash; such a character is one byte in UTF-8
// and can be copied as it is.
bool needsNoEscape(char16_t c) { return c >= 0x20 && c < 0x80 && c != u'"' && c != u'\\'; }

// Splits the text into runs: plain ASCII is copied, non-ASCII is converted, and what remains, a
// quote, a backslash or a control character, is escaped singly. Each branch moves i forward by at
// least one, so the loop ends.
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
            // The run's end is found first, so that the buffer grows once by the run's exact
            // length.
            while (end < size && needsNoEscape(text[end].unicode()))
                ++end;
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
    // The longest qint64 takes 20 characters, 19 digits and a minus sign. to_chars adds no
    // terminator, so the length comes from result.ptr.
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
    // The bound keeps the cast within qint64. Negative zero passes this test too and is written as
    // 0.
    if (d == std::trunc(d) && std::fabs(d) < 9.2e18) {
        writeInteger(out, static_cast<qint64>(d)); // whole numbers without a fraction
        return;
    }
    // The shortest form of a double needs at most 24 characters, as in -2.2250738585072014e-308,
    // so the buffer cannot run out.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d); // shortest round trip
    out.append(buffer, result.ptr - buffer);
}

// Calls itself for array elements and object members, so the depth of the recursion follows the
// nesting of the value.
void writeValue(QByteArray& out, const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool: out.append(value.toBool() ? "true" : "false"); break;
    case QJsonValue::Double:
        if (const std::optional<qint64> integer = json::exactInteger(value))
            writeInteger(out, *integer);
        else
            writeReal(out, value.toDouble());
        break;
    case QJsonValue::String: writeString(out, value.toString()); break;
    case QJsonValue::Array: {
        out.append('[');
        bool first = true;
        for (const QJsonValue& element : value.toArray()) {
            if (!first)
                out.append(',');
            first = false;
            writeValue(out, element);
        }
        out.append(']');
        break;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        out.append('{');
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it != object.begin())
                out.append(',');
            writeString(out, it.key());
            out.append(':');
            writeValue(out, it.value());
        }
        out.append('}');
        break;
    }
    default: out.append("null");
    }
}

} // namespace

// Must be followed by exactly one value, or the text is no longer valid JSON. Adding a as 1 and
// then b as true gives {"a":1 and then {"a":1,"b":true. Add a key only once: a repeated one is
// written again and does not replace the first.
void OrderedJsonObject::beginMember(QStringView key)
{
    if (m_text.isEmpty()) {
        m_text.reserve(256); // most objects fit: one allocation instead of a growing series
        m_text.append('{');
    } else {
        m_text.append(',');
    }
    writeString(m_text, key);
    m_text.append(':');
}

// The nested object's text is still open, so its brace is added here, to the copy; the nested
// object is unchanged and can be added elsewhere or extended. An empty one has no opening brace
// either and is written whole.
void OrderedJsonObject::appendObject(const OrderedJsonObject& object)
{
    if (object.isEmpty()) {
        m_text.append("{}");
        return;
    }
    m_text.append(object.m_text);
    m_text.append('}');
}

OrderedJsonObject& OrderedJsonObject::add(QStringView key, bool value)
{
    beginMember(key);
    m_text.append(value ? "true" : "false");
    return *this;
}

OrderedJsonObject& OrderedJsonObject::add(QStringView key, int value)
{
    // The conversion selects the qint64 overload; passing the int on unchanged would call this
    // same overload without end.
    return add(key, qint64{value});
}

OrderedJsonObject& OrderedJsonObject::add(QStringView key, qint64 value)
{
    beginMember(key);
    writeInteger(m_text, value);
    return *this;
}

OrderedJsonObject& OrderedJsonObject::add(QStringView key, double value)
{
    beginMember(key);
    writeReal(m_text, value);
    return *this;
}

OrderedJsonObject& OrderedJsonObject::add(QStringView key, const QString& text)
{
    beginMember(key);
    writeString(m_text, text);
    return *this;
}

OrderedJsonObject& OrderedJsonObject::add(QStringView key, const std::optional<QString>& text)
{
    // The dereferenced text goes to the QString overload, which writes the key itself; beginMember
    // below is therefore for the null case only.
    if (text)
        return add(key, *text);
    beginMember(key);
    m_text.append("null");
    return *this;
}

OrderedJsonObject& OrderedJsonObject::add(QStringView key, const OrderedJsonObject& object)
{
    beginMember(key);
    appendObject(object);
    return *this;
}

OrderedJsonObject& OrderedJsonObject::add(QStringView key, const QList<OrderedJsonObject>& objects)
{
    beginMember(key);
    m_text.append('[');
    for (qsizetype i = 0; i < objects.size(); ++i) {
        if (i > 0)
            m_text.append(',');
        appendObject(objects[i]);
    }
    m_text.append(']');
    return *this;
}

OrderedJsonObject& OrderedJsonObject::add(QStringView key, const QJsonValue& value)
{
    beginMember(key);
    writeValue(m_text, value);
    return *this;
}

QByteArray OrderedJsonObject::toCompactJson() const&
{
    // Adds the brace to a copy, so more members can be added afterwards.
    return isEmpty() ? QByteArray("{}") : m_text + '}';
}

QByteArray OrderedJsonObject::toCompactJson() &&
{
    // A temporary's text is closed in place instead of being copied (an invoice with many
    // lines is tens of kilobytes).
    if (isEmpty())
        return QByteArray("{}");
    m_text.append('}');
    // m_text is a member, so a plain return would copy it. The object has given up its text here
    // and is not to be used further.
    return std::move(m_text);
}

} // namespace torv
