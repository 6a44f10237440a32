/*
 * Reduces phone numbers, e-mail addresses and names to forms that can be compared as plain text.
 * An empty key means that there is nothing to match on, so callers must test for it before a
 * lookup.
 */
#include "features/invoice/records/customer_keys.h"

#include <QStringList>

namespace torv {

QString CustomerKeys::phone(const QString& phone)
{
    QString digits;
    const QString trimmed = phone.trimmed();
    for (const QChar c : trimmed) {
        // Digits of other scripts count too and are written as ASCII 0 to 9, so the same number
        // gives the same key in either script.
        if (c.isDigit())
            digits += QChar(QLatin1Char('0' + c.digitValue()));
    }
    if (digits.size() < 4)
        return {};
    return trimmed.startsWith(QLatin1Char('+')) ? QLatin1Char('+') + digits : digits;
}

QString CustomerKeys::email(const QString& email)
{
    const QString key = email.trimmed().toLower();
    const qsizetype at = key.indexOf(QLatin1Char('@'));
    if (at <= 0 || at == key.size() - 1)
        return {};
    return key;
}

QString CustomerKeys::searchText(const QStringList& texts, const QString& phone)
{
    QStringList parts;
    for (const QString& text : texts) {
        const QString t = text.simplified().toLower();
        if (!t.isEmpty())
            parts.append(t);
    }
    QString digits = CustomerKeys::phone(phone);
    // Only bare digits are added to the text: +49 170 1234 becomes 491701234.
    if (digits.startsWith(QLatin1Char('+')))
        digits.remove(0, 1);
    if (!digits.isEmpty())
        parts.append(digits);
    // A separator no typed text contains, so that a search never matches across two fields.
    return parts.join(QChar(0x1F));
}

QString CustomerKeys::needle(const QString& text) { return text.simplified().toLower(); }

} // namespace torv
