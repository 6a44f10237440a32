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
        if (!isBlank(t))
            kept.append(t);
    }
    return kept.join(separator);
}

QString quantityText(double quantity)
{
    if (std::isfinite(quantity) && quantity == std::trunc(quantity) && std::abs(quantity) < 1e15)
        return QString::number(qint64(quantity));
    return QString::number(quantity, 'g', QLocale::FloatingPointShortest);
}

QString formatDate(const QDateTime& date, const QString& pattern)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(date, pattern);
}

QString paymentMethodLabel(const Invoice& invoice)
{
    if (!invoice.paymentMethod)
        return {};
    switch (*invoice.paymentMethod) {
    case PaymentMethodKind::cash: return QStringLiteral("Cash");
    case PaymentMethodKind::card: return QStringLiteral("Card");
    case PaymentMethodKind::bankTransfer: return QStringLiteral("Bank Transfer");
    case PaymentMethodKind::mobileWallet: return QStringLiteral("Mobile Wallet");
    case PaymentMethodKind::paypal: return QStringLiteral("PayPal");
    case PaymentMethodKind::other:
        return isBlank(invoice.paymentMethodCustom) ? QStringLiteral("Other")
                                                    : invoice.paymentMethodCustom;
    }
    return {};
}

QString paymentStatusLabel(PaymentStatus status)
{
    switch (status) {
    case PaymentStatus::unpaid: return QStringLiteral("Unpaid");
    case PaymentStatus::partiallyPaid: return QStringLiteral("Partially Paid");
    case PaymentStatus::paid: return QStringLiteral("Paid");
    }
    return {};
}

} // namespace torv::invoice_text
