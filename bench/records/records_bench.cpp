// The invoices page over a shop's records of 50,000 issued invoices in a real SQLite file:
//   open:    from opening the records file (a new connection, as a start of the app does) to
//            the first page of 50 rows, newest first, and the total count;
//   search:  one search of the invoices page (first page and count) for a customer's name, a
//            phone's digits, part of an IMEI, an invoice number, and a text that matches
//            nothing (which must look at every row);
//   filter:  overdue invoices of one month, sorted by amount.
// Prints median, p90 and max of each in milliseconds.
#include "../common/bench_support.h"
#include "../common/records_bench_support.h"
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

// The first page of `query`, timed; its total in `rows`.
QList<double> pageTimes(RecordsDatabase& db, const DocumentQuery& query, int runs, int* rows)
{
    *rows = RecordsQueries(db).page(query).total;
    return bench::warmTimes(runs, [&db, &query] { RecordsQueries(db).page(query); });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bench::RecordsBenchArgs args =
        bench::RecordsBenchArgs::parse(app.arguments(), QStringLiteral("--invoices"), 50000, 30);
    const int runs = args.runs;
    QTemporaryDir dir;
    const QString path =
        bench::seededRecords(args, dir, QStringLiteral("%1 invoices").arg(args.rows), bench::seed);

    // Opening the invoices page: a new connection, the first page and the count.
    QList<double> open;
    for (int r = 0; r < runs; ++r) {
        open.append(bench::millisecondsOf([&path] {
            RecordsDatabase db(path);
            RecordsQueries(db).page(DocumentQuery{});
        }));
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
        const QList<double> times = pageTimes(db, query, runs, &matches);
        bench::report(QStringLiteral("%1 (%2 matches)").arg(QString::fromUtf8(s.name)).arg(matches),
                      times, 50);
    }
    DocumentQuery overdue;
    overdue.statuses = {DocumentStatus::Overdue};
    overdue.from = QDate(2026, 3, 1);
    overdue.to = QDate(2026, 3, 31);
    overdue.sort = DocumentSort::AmountHighestFirst;
    overdue.today = QDate(2027, 1, 1);
    int matches = 0;
    const QList<double> times = pageTimes(db, overdue, runs, &matches);
    bench::report(QStringLiteral("overdue in one month, by amount"), times, 50);
    return 0;
}
