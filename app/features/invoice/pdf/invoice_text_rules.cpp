/*
 * Small text helpers that turn invoice values into the strings the templates print. They keep no
 * state apart from one constant locale, and build on each other: blank checks decide what is
 * joined or replaced, and dates pass through the same no-break step as numbers.
 */
#include "invoice_text_rules.h"

#include <QLocale>

#include <cmath>

namespace torv::invoice_text {

bool isBlank(const QString& text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

QString joinNonBlank(const QStringList& texts, const QString& separator)
{
    QStringList kept;
    for (const QString& t : texts) {
        // Kept texts are joined as they are, without trimming; if none is left the result is
        // empty.
        if (!isBlank(t))
            kept.append(t);
    }
    return kept.join(separator);
}

QString quantityText(double quantity)
{
    // The 1e15 bound keeps the cast to qint64 in range, and isfinite sends NaN and infinity to the
    // general format below. So 3.0 prints as 3 and 2.5 as 2.5.
    if (std::isfinite(quantity) && quantity == std::trunc(quantity) && std::abs(quantity) < 1e15)
        return QString::number(qint64(quantity));
    return QString::number(quantity, 'g', QLocale::FloatingPointShortest);
}

QString formatDate(const QDateTime& date, const QString& pattern)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return unbreakable(english.toString(date, pattern));
}

QString unbreakable(const QString& text)
{
    QString out = text;
    // Only the plain space is replaced; tabs and line breaks stay.
    out.replace(u' ', QChar(0x00A0)); // NO-BREAK SPACE
    return out;
}

QString paymentMethodLabel(const Invoice& invoice)
{
    if (!invoice.paymentMethod)
        return {};
    switch (*invoice.paymentMethod) {
    case PaymentMethodKind::Cash: return QStringLiteral("Cash");
    case PaymentMethodKind::Card: return QStringLiteral("Card");
    case PaymentMethodKind::BankTransfer: return QStringLiteral("Bank Transfer");
    case PaymentMethodKind::MobileWallet: return QStringLiteral("Mobile Wallet");
    case PaymentMethodKind::Paypal: return QStringLiteral("PayPal");
    case PaymentMethodKind::Other:
        return isBlank(invoice.paymentMethodCustom) ? QStringLiteral("Other")
                                                    : invoice.paymentMethodCustom;
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QString paymentStatusLabel(PaymentStatus status)
{
    switch (status) {
    case PaymentStatus::Unpaid: return QStringLiteral("Unpaid");
    case PaymentStatus::PartiallyPaid: return QStringLiteral("Partially Paid");
    case PaymentStatus::Paid: return QStringLiteral("Paid");
    }
    return {};
}

} // namespace torv::invoice_text
