/*
 * Joins prefix, optional date and sequence with hyphens; it keeps no state and does not advance
 * the sequence.
 */
#include "features/invoice/services/invoice_number_service.h"

namespace torv {

QString InvoiceNumberService::generate(const InvoiceSettings& settings, const QDateTime& date)
{
    // Four digits are a minimum: 7 gives 0007, 12345 stays whole.
    const QString sequence =
        QString::number(settings.nextSequence).rightJustified(4, QLatin1Char('0'));
    QString prefix = settings.invoicePrefix.trimmed().toUpper();
    if (prefix.isEmpty())
        prefix = QStringLiteral("INV");
    if (!settings.includeDateInNumber)
        return prefix + QLatin1Char('-') + sequence;
    // The local calendar day counts, which near midnight can differ from the UTC day.
    const QDate day = date.toLocalTime().date();
    const QString datePart = QString::number(day.year()).rightJustified(4, QLatin1Char('0')) +
                             QString::number(day.month()).rightJustified(2, QLatin1Char('0')) +
                             QString::number(day.day()).rightJustified(2, QLatin1Char('0'));
    return prefix + QLatin1Char('-') + datePart + QLatin1Char('-') + sequence;
}

} // namespace torv
