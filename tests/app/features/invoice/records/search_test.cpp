/*
 * Checks text search, filters, sorting and paging against a fixed set of six invoices. Ledger
 * issues them straight through RecordsStore, one a day from 1 March 2027, and the tests query them
 * through RecordsQueries and compare document numbers. The order of the rows settles both number
 * and date: the first is INV-0001 of 1 March, the sixth INV-0006 of 6 March. Adding or moving a
 * row therefore changes the expected lists in both tests.
 */
#include "records_fixture.h"
#include "test_classes.h"

#include "features/invoice/records/records_queries.h"

#include <QTest>

using namespace torv;
using namespace torv::test;

namespace {

// Six invoices over six days, straight through the store, with the dates the tests name.
struct Ledger {
    // Declared before db because members are destroyed in reverse: the database is closed before
    // its folder is removed.
    QTemporaryDir dir;
    std::unique_ptr<RecordsDatabase> db;
    QList<DocumentSummary> issued;

    Ledger()
        : db(std::make_unique<RecordsDatabase>(dir.path() + QStringLiteral("/r.sqlite")))
    {
        struct Row {
            const char* name;
            const char* phone;
            qint64 minor;
            const char* brand;
            const char* model;
            const char* imei;
        };
        // The rows differ where the searches need it: one name in two spellings of case, an
        // accent, a percent sign, phones in several notations, and empty phones, devices and
        // IMEIs.
        const Row rows[] = {
            {"Ana Ruiz", "+34 600 111 222", 12000, "Apple", "iPhone 12", "356938035643809"},
            {"Ben Okafor", "0170 555-0101", 8000, "Samsung", "Galaxy S21", "490154203237518"},
            {"Chloé Martin", "", 30000, "Google", "Pixel 8", ""},
            {"Dara 100% Kelly", "(555) 0199", 2000, "", "", ""},
            {"ana ruiz", "+34 600 111 222", 4500, "Apple", "iPad Air", ""},
            {"Eli", "", 99999, "Apple", "iPhone 15 Pro", "353918101234567"},
        };
        RecordsStore store(*db);
        int day = 0;
        for (const Row& row : rows) {
            IssueRequest request;
            request.invoice = invoiceFor(QString::fromUtf8(row.name), QString::fromUtf8(row.phone),
                                         row.minor, QString::fromUtf8(row.brand),
                                         QString::fromUtf8(row.model), QString::fromUtf8(row.imei));
            request.settings = plainSettings();
            // day++ yields the old value, so the first row falls on 1 March itself. Fixed times
            // keep the date filters independent of the day the test runs.
            request.now = QDateTime(QDate(2027, 3, 1).addDays(day++), QTime(10, 0));
            const RecordsResult<IssuedDocument> doc = store.issue(request);
            // A failed issue leaves the list short, which the check for six in search() brings to
            // light.
            if (doc)
                issued.append(doc->summary);
        }
    }

    QStringList numbers(const DocumentQuery& query) const
    {
        QStringList found;
        for (const DocumentSummary& s : RecordsQueries(*db).list(query))
            found.append(s.number);
        return found;
    }
};

} // namespace

class SearchTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("numbers"); // newest first
        QTest::newRow("number") << QStringLiteral("inv-0003") << QStringList{"INV-0003"};
        QTest::newRow("customer, any case")
            << QStringLiteral("ANA RUIZ") << QStringList{"INV-0005", "INV-0001"};
        QTest::newRow("accented name") << QStringLiteral("chloé") << QStringList{"INV-0003"};
        QTest::newRow("phone as typed")
            << QStringLiteral("0170 555-0101") << QStringList{"INV-0002"};
        // The digits of 0170 555-0101 run 01705550101 and contain the typed part. (555) 0199 gives
        // 5550199 and stays out.
        QTest::newRow("phone digits") << QStringLiteral("5550101") << QStringList{"INV-0002"};
        // The text spans two fields, brand and model. The iPad is by Apple too but must not match.
        QTest::newRow("device brand and model")
            << QStringLiteral("apple iphone") << QStringList{"INV-0006", "INV-0001"};
        QTest::newRow("model") << QStringLiteral("galaxy") << QStringList{"INV-0002"};
        QTest::newRow("IMEI part") << QStringLiteral("9181012") << QStringList{"INV-0006"};
        QTest::newRow("a percent sign is text")
            << QStringLiteral("100%") << QStringList{"INV-0004"};
        // In an SQL LIKE pattern an underscore matches any one character and would find all six.
        // No row contains a real one, so the list must be empty.
        QTest::newRow("an underscore is text") << QStringLiteral("_") << QStringList{};
        // Blanks alone count as no search text, and so every document is listed.
        QTest::newRow("nothing typed")
            << QStringLiteral("  ")
            << QStringList{"INV-0006", "INV-0005", "INV-0004", "INV-0003", "INV-0002", "INV-0001"};
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, numbers);
        Ledger ledger;
        QCOMPARE(ledger.issued.size(), 6);
        DocumentQuery query;
        query.text = text;
        QCOMPARE(ledger.numbers(query), numbers);
        QCOMPARE(RecordsQueries(*ledger.db).count(query), numbers.size());
        // This query sets no limit of its own, so the page has to carry every match and its total
        // must agree with the rows.
        const DocumentPage page = RecordsQueries(*ledger.db).page(query);
        QCOMPARE(page.total, numbers.size());
        QCOMPARE(page.rows.size(), numbers.size());
    }

    void filtersSortAndPages()
    {
        Ledger ledger;
        DocumentQuery range;
        // Both ends belong to the range: 2 to 4 March gives the invoices of the 2nd, 3rd and 4th.
        range.from = QDate(2027, 3, 2);
        range.to = QDate(2027, 3, 4);
        QCOMPARE(ledger.numbers(range), (QStringList{"INV-0004", "INV-0003", "INV-0002"}));
        range.sort = DocumentSort::DateOldestFirst;
        QCOMPARE(ledger.numbers(range), (QStringList{"INV-0002", "INV-0003", "INV-0004"}));

        DocumentQuery byAmount;
        byAmount.sort = DocumentSort::AmountHighestFirst;
        // By amount the order is 99999, 30000, 12000, 8000, 4500, 2000. Two rows a page give
        // INV-0006 and INV-0003 first, and offset 2 gives INV-0001 and INV-0002.
        byAmount.limit = 2;
        QCOMPARE(ledger.numbers(byAmount), (QStringList{"INV-0006", "INV-0003"}));
        byAmount.offset = 2;
        QCOMPARE(ledger.numbers(byAmount), (QStringList{"INV-0001", "INV-0002"}));
        byAmount.text = QStringLiteral("a"); // in every document (a name, "apple")
        QCOMPARE(RecordsQueries(*ledger.db).page(byAmount).total, 6);
        byAmount.offset = 10; // past the end: no rows, the count still right
        QCOMPARE(RecordsQueries(*ledger.db).page(byAmount).rows.size(), 0);
        QCOMPARE(RecordsQueries(*ledger.db).page(byAmount).total, 6);
        byAmount.text.clear();
        byAmount.sort = DocumentSort::AmountLowestFirst;
        // The limit of 2 still applies, so only the smallest amounts come back, 2000 and 4500.
        byAmount.offset = 0;
        QCOMPARE(ledger.numbers(byAmount), (QStringList{"INV-0004", "INV-0005"}));

        RecordsStore store(*ledger.db);
        // Index 1 is INV-0002: 8000 is its whole total, which makes it paid. INV-0003 gets 1 of
        // 30000 and is partly paid, and INV-0004 is voided. The status filters below rest on these
        // three changes.
        QVERIFY(store.recordPayment(ledger.issued[1].id, QDate(2027, 3, 9), Money::ofMinor(8000),
                                    PaymentMethodKind::Cash));
        QVERIFY(store.recordPayment(ledger.issued[2].id, QDate(2027, 3, 9), Money::ofMinor(1),
                                    PaymentMethodKind::Cash));
        QVERIFY(store.voidDocument(ledger.issued[3].id, QStringLiteral("duplicate")));
        DocumentQuery open;
        open.statuses = {DocumentStatus::Issued, DocumentStatus::PartlyPaid};
        QCOMPARE(ledger.numbers(open),
                 (QStringList{"INV-0006", "INV-0005", "INV-0003", "INV-0001"}));
        DocumentQuery done;
        done.statuses = {DocumentStatus::Paid, DocumentStatus::Void};
        done.text = QStringLiteral("k"); // Ben Okafor and Dara Kelly
        QCOMPARE(ledger.numbers(done), (QStringList{"INV-0004", "INV-0002"}));
        DocumentQuery invoicesOnly;
        // The ledger holds invoices only, so asking for estimates must find nothing.
        invoicesOnly.kind = DocumentKind::Estimate;
        QCOMPARE(ledger.numbers(invoicesOnly), QStringList{});
    }
};

TORV_TEST_CLASS(SearchTest);

#include "search_test.moc"
