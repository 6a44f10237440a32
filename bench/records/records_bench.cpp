// The invoices page over a shop's records of 50,000 issued invoices in a real SQLite file:
//   open:    from opening the records file (a new connection, as a start of the app does) to
//            the first page of 50 rows, newest first, and the total count;
//   search:  one search of the invoices page (first page and count) for a customer's name, a
//            phone's digits, part of an IMEI, an invoice number, and a text that matches
//            nothing (which must look at every row);
//   filter:  overdue invoices of one month, sorted by amount.
// Prints median, p90 and max of each in milliseconds.
#include "../common/bench_support.h"
#include "features/invoice/records/records_database.h"
#include "features/invoice/records/records_queries.h"
#include "features/invoice/records/records_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

using namespace torv;

namespace {

const char* const kFirstNames[] = {"Ana",  "Ben", "Chloé", "Dara",  "Eli",  "Farah", "Goran",
                                   "Hana", "Ivo", "Jun",   "Kemal", "Lena", "Mateo", "Nia"};
const char* const kLastNames[] = {"Ruiz",   "Okafor", "Martin", "Kelly", "Nakamura", "Haddad",
                                  "Petrov", "Novak",  "Silva",  "Chen",  "Yilmaz",   "Berg"};
const char* const kModels[] = {"iPhone 12",     "iPhone 15 Pro", "Galaxy S21",    "Pixel 8",
                               "Redmi Note 12", "iPad Air",      "Galaxy Tab S8", "MacBook Air"};

Invoice invoiceNumbered(int i)
{
    Invoice invoice(QString(), QDateTime::currentDateTime());
    // 1,200 customers, each with a phone and an e-mail, coming back now and then.
    const int customer = i % 1200;
    invoice.customer.name = QString::fromUtf8(kFirstNames[customer % 14]) + QLatin1Char(' ') +
                            QString::fromUtf8(kLastNames[(customer / 14) % 12]) +
                            QStringLiteral(" %1").arg(customer);
    invoice.customer.phone = QStringLiteral("+49 170 %1").arg(1000000 + customer * 37);
    invoice.customer.email = QStringLiteral("customer%1@example.org").arg(customer);
    invoice.showDeviceSection = true;
    invoice.device.brand = QStringLiteral("Brand");
    invoice.device.model = QString::fromUtf8(kModels[i % 8]);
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
    if (i % 3 == 0)
        invoice.dueDate = QDateTime(QDate(2025, 1, 1).addDays(i / 40 + 14), QTime(12, 0));
    return invoice;
}

// Issues `count` invoices over about three years through the real issuing path. Only the
// seeding runs without syncing to disk, to take seconds rather than minutes.
void seed(RecordsDatabase& db, int count)
{
    QSqlQuery(db.connection()).exec(QStringLiteral("PRAGMA synchronous = OFF"));
    RecordsStore store(db);
    InvoiceSettings settings = InvoiceSettings::defaults();
    for (int i = 0; i < count; ++i) {
        IssueRequest request;
        request.invoice = invoiceNumbered(i);
        request.settings = settings;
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
    QSqlQuery(db.connection()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

double page(RecordsDatabase& db, const DocumentQuery& query, int* rows = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    const DocumentPage first = RecordsQueries(db).page(query);
    const double ms = clock.nsecsElapsed() / 1e6;
    if (rows)
        *rows = first.total;
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int invoices = 50000;
    int runs = 30;
    QString keep;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--invoices"))
            invoices = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--keep"))
            keep = args[i + 1];
    }
    QTemporaryDir dir;
    const QString path = keep.isEmpty() ? dir.filePath(QStringLiteral("records.sqlite")) : keep;
    QTextStream out(stdout);
    if (!QFileInfo::exists(path)) {
        QElapsedTimer clock;
        clock.start();
        RecordsDatabase db(path);
        seed(db, invoices);
        out << QStringLiteral("seeded %1 invoices in %2 s (%3 MB)\n")
                   .arg(invoices)
                   .arg(clock.elapsed() / 1000.0, 0, 'f', 1)
                   .arg(QFileInfo(path).size() / 1e6, 0, 'f', 1);
        out.flush();
    }

    // Opening the invoices page: a new connection, the first page and the count.
    QList<double> open;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer clock;
        clock.start();
        RecordsDatabase db(path);
        page(db, DocumentQuery{});
        open.append(clock.nsecsElapsed() / 1e6);
    }
    bench::report(
        QStringLiteral("open the invoices page (first 50 of all, newest first, with count)"), open,
        100);

    RecordsDatabase db(path);
    const struct {
        const char* name;
        const char* text;
    } searches[] = {
        {"search a customer's name", "hana novak"},
        {"search phone digits", "1701000370"},
        {"search part of an IMEI", "35000000791"},
        {"search an invoice number", "-49999"},
        {"search a device model", "pixel 8"},
        {"search matching nothing", "zzzz-no-such-text"},
    };
    for (const auto& s : searches) {
        DocumentQuery query;
        query.text = QString::fromUtf8(s.text);
        int matches = 0;
        page(db, query, &matches); // warm
        QList<double> times;
        for (int r = 0; r < runs; ++r)
            times.append(page(db, query));
        bench::report(QStringLiteral("%1 (%2 matches)").arg(QString::fromUtf8(s.name)).arg(matches),
                      times, 50);
    }
    DocumentQuery overdue;
    overdue.statuses = {DocumentStatus::Overdue};
    overdue.from = QDate(2026, 3, 1);
    overdue.to = QDate(2026, 3, 31);
    overdue.sort = DocumentSort::AmountHighestFirst;
    overdue.today = QDate(2027, 1, 1);
    QList<double> times;
    for (int r = 0; r < runs; ++r)
        times.append(page(db, overdue));
    bench::report(QStringLiteral("overdue in one month, by amount"), times, 50);
    return 0;
}
