#pragma once

#include "features/invoice/records/record_types.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace torv {

class RecordsDatabase;

// What the accountant gets from the records, for a range of invoice dates (both ends
// included). Amounts are plain decimal numbers with two places ("1234.50"), each row naming
// its currency, so that a spreadsheet can add them up.
class AccountingExports {
public:
    explicit AccountingExports(RecordsDatabase& database);

    // Every invoice issued in the range, void ones too (a number is never missing from the
    // list): number, dates, status, customer, device, currency, net, tax, total, paid,
    // balance, the invoice it corrects and why it is void. Estimates are not invoices and are
    // left out.
    QByteArray invoicesCsv(const QDate& from, const QDate& to,
                           std::optional<QDate> today = {}) const;
    // Every payment dated in the range, with its invoice and customer.
    QByteArray paymentsCsv(const QDate& from, const QDate& to) const;
    // Net, tax per rate and gross of the invoices in the range that are not void, one summary
    // per currency; the shop's currency first (and present even when it had no invoice).
    QList<TaxSummary> taxSummary(const QDate& from, const QDate& to,
                                 const QString& shopCurrency) const;

    static QStringList invoiceColumns();
    static QStringList paymentColumns();

private:
    RecordsDatabase& m_database;
};

} // namespace torv
