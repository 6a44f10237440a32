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
#include "records_seed.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

using namespace torv;

namespace {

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
        bench::seed(db, invoices);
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
