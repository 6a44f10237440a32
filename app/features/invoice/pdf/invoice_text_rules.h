#pragma once

#include "features/invoice/models/invoice.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The printing conventions shared by the invoice templates.
namespace torv::invoice_text {

// Empty after trimming white space; blank texts are never printed.
bool isBlank(const QString& text);
// The texts that are not blank, joined by the separator.
QString joinNonBlank(const QStringList& texts, const QString& separator);
// 2 for 2.0; otherwise the shortest decimal that reads back as the same number (1.5, 0.25).
QString quantityText(double quantity);
// The text with its spaces made no-break spaces: a date, a phone or tax number printed whole,
// never parted over two lines ("+1 555" / "0100").
QString unbreakable(const QString& text);
// A date with English month names whatever the system locale ("MMM d, yyyy" gives Dec 14, 2026),
// unbreakable.
QString formatDate(const QDateTime& date, const QString& pattern);
// "Cash", "Card", ...; the custom text instead of "Other" when it is not blank. Empty
// when the invoice has no payment method.
QString paymentMethodLabel(const Invoice& invoice);
// "Unpaid", "Partially Paid" or "Paid".
QString paymentStatusLabel(PaymentStatus status);

} // namespace torv::invoice_text
