/*
 * Fills a records database with repeatable invoices for the benchmarks to open and search. The
 * loop in seed() asks invoiceNumbered() for one invoice per index, issues it with a made-up time
 * and pays every fourth. Everything but the constructor's timestamp comes from the index alone, so
 * names, phones, IMEIs and amounts are the same on each run and fixed search texts keep finding
 * their rows. It expects an open database and ends the process if an invoice cannot be issued.
 */
#pragma once

// 50,000 issued invoices (by default) through the real issuing path, for the records and the
// invoices page benchmarks.
#include "features/invoice/records/records_database.h"
#include "features/invoice/records/records_store.h"

#include <QSqlQuery>
#include <QTextStream>

#include <cstdlib>

namespace bench {

using namespace torv;

// invoiceNumbered() indexes these three arrays with the literal moduli 14, 12 and 8, which are
// their lengths. Change both together, or entries go unused or reads run past the end.
inline const char* const kFirstNames[] = {"Ana",  "Ben", "Chloé", "Dara",  "Eli",  "Farah", "Goran",
                                          "Hana", "Ivo", "Jun",   "Kemal", "Lena", "Mateo", "Nia"};
inline const char* const kLastNames[] = {"Ruiz",     "Okafor", "Martin", "Kelly",
                                         "Nakamura", "Haddad", "Petrov", "Novak",
                                         "Silva",    "Chen",   "Yilmaz", "Berg"};
inline const char* const kModels[] = {"iPhone 12",     "iPhone 15 Pro", "Galaxy S21",
                                      "Pixel 8",       "Redmi Note 12", "iPad Air",
                                      "Galaxy Tab S8", "MacBook Air"};

inline Invoice invoiceNumbered(int i)
{
    Invoice invoice(QString(), QDateTime::currentDateTime());
    // 1,200 customers, each with a phone and an e-mail, coming back now and then.
    const int customer = i % 1200;
    // The first name changes with each customer, the last name after every 14: customer 105 gives
    // 105 % 14 = 7 and 105 / 14 = 7, "Hana Novak 105". Pairs repeat after 168 customers, and the
    // number keeps them apart.
    invoice.customer.name = QString::fromUtf8(kFirstNames[customer % 14]) + QLatin1Char(' ') +
                            QString::fromUtf8(kLastNames[(customer / 14) % 12]) +
                            QStringLiteral(" %1").arg(customer);
    // Customer 10 gets "+49 170 1000370".
    invoice.customer.phone = QStringLiteral("+49 170 %1").arg(1000000 + customer * 37);
    invoice.customer.email = QStringLiteral("customer%1@example.org").arg(customer);
    invoice.showDeviceSection = true;
    invoice.device.brand = QStringLiteral("Brand");
    invoice.device.model = QString::fromUtf8(kModels[i % 8]);
    // Fifteen digits, different for each invoice. The qint64 keeps the product from overflowing
    // int at large counts.
    invoice.device.imei = QString::number(350000000000000LL + qint64(i) * 7919);
    for (int line = 0; line < 3; ++line) {
        InvoiceLineItem item = InvoiceLineItem::blank();
        item.description = QStringLiteral("Repair part %1").arg(line);
        item.unitPrice = Money::ofMinor(1000 + (i * 37 + line * 11) % 40000);
        invoice.items.append(item);
    }
    invoice.taxEnabled = true;
    invoice.taxPercent = 19;
    invoice.taxLabel = QStringLiteral("VAT");
    // Due at noon 14 days after the issue day, which seed() also counts as i / 40.
    if (i % 3 == 0)
        invoice.dueDate = QDateTime(QDate(2025, 1, 1).addDays(i / 40 + 14), QTime(12, 0));
    return invoice;
}

// Issues `count` invoices over about three years through the real issuing path. Only the
// seeding runs without syncing to disk, to take seconds rather than minutes.
inline void seed(RecordsDatabase& db, int count)
{
    QSqlQuery(db.connection()).exec(QStringLiteral("PRAGMA synchronous = OFF"));
    RecordsStore store(db);
    InvoiceSettings settings = InvoiceSettings::defaults();
    for (int i = 0; i < count; ++i) {
        IssueRequest request;
        request.invoice = invoiceNumbered(i);
        request.settings = settings;
        // Forty invoices a day, ten minutes apart from 09:00 to 15:30: i = 41 falls on 2 January
        // at 09:10.
        request.now =
            QDateTime(QDate(2025, 1, 1).addDays(i / 40), QTime(9, 0).addSecs(i % 40 * 600));
        const RecordsResult<IssuedDocument> issued = store.issue(request);
        if (!issued) {
            QTextStream(stderr) << "seeding failed: " << issued.error << '\n';
            std::exit(1);
        }
        if (i % 4 == 0)
            store.recordPayment(issued->summary.id, request.now.date(),
                                Money::ofMinor(issued->summary.total.minor / (1 + i % 2)),
                                PaymentMethodKind::Card);
    }
    // Moves what is still in the write-ahead log into the database file and empties the log, so
    // that later opens do not carry the seeding's log.
    QSqlQuery(db.connection()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

} // namespace bench
