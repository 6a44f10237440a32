/*
 * Checks the accounting exports against a small set of books whose amounts can be worked out by
 * hand. A fixture writes six documents and three payments through RecordsStore into a fresh SQLite
 * file, and the tests read that database back through AccountingExports as invoice CSV, payment
 * CSV and tax totals. CsvWriter's quoting is tested on its own, without a database. The order in
 * which the fixture issues documents fixes their numbers and their places in ids, so a document
 * added in the middle shifts the expected values of several tests.
 */
#include "records_fixture.h"
#include "test_classes.h"

#include "features/invoice/records/accounting_exports.h"
#include "features/invoice/records/csv_writer.h"

#include <QTest>

using namespace torv;
using namespace torv::test;

namespace {

// April's invoices of a shop that charges VAT, one in euros, one void, an estimate, and one in
// May; straight through the store, with the dates the tests name.
struct April {
    // Declared before db because the database path is built from it. Members are destroyed in
    // reverse order, so the directory is removed after the database object is gone.
    QTemporaryDir dir;
    std::unique_ptr<RecordsDatabase> db;
    // In order of issue: 0 is the 19 % invoice, 1 the one with line tax, 2 the euro one, 3 the
    // void one, 4 May's and 5 the estimate. The payments pick their invoice by this index.
    QList<qint64> ids;

    April()
        : db(std::make_unique<RecordsDatabase>(dir.path() + QStringLiteral("/r.sqlite")))
    {
        RecordsStore store(*db);
        auto issue = [&](Invoice invoice, QDate day, DocumentKind kind = DocumentKind::Invoice) {
            IssueRequest request;
            request.invoice = std::move(invoice);
            request.settings = plainSettings();
            request.kind = kind;
            request.now = QDateTime(day, QTime(9, 30));
            const RecordsResult<IssuedDocument> doc = store.issue(request);
            // A failed issue still adds an entry, 0, so the later ids keep their places.
            ids.append(doc ? doc->summary.id : 0);
        };
        // Name and phone both start with a character that a spreadsheet reads as the start of a
        // formula, and the name has quotes and a comma as well. At 19 %, 100.00 gives 19.00 tax
        // and 119.00 gross.
        Invoice a = invoiceFor(QStringLiteral("=HYPERLINK(\"http://x\",\"Click\")"),
                               QStringLiteral("+49 170 1"), 10000);
        a.taxEnabled = true;
        a.taxPercent = 19;
        a.taxLabel = QStringLiteral("VAT");
        issue(a, QDate(2027, 4, 1));
        Invoice b = invoiceFor(QStringLiteral("Smith, \"Bob\"\nJr"), QString(), 5000,
                               QStringLiteral("Apple"), QStringLiteral("iPhone 12"),
                               QStringLiteral("356938035643809"));
        // The tax sits on the line here: 7 % of 50.00 is 3.50. The summary has to list it under
        // "Line tax", apart from the 19 % VAT.
        b.items[0].taxPercent = 7;
        issue(b, QDate(2027, 4, 5));
        Invoice c = invoiceFor(QStringLiteral("Émile"), QString(), 1000);
        c.currencyCode = QStringLiteral("EUR");
        c.taxEnabled = true;
        c.taxPercent = 20;
        c.taxLabel = QStringLiteral("VAT");
        issue(c, QDate(2027, 4, 6));
        issue(invoiceFor(QStringLiteral("Void Co"), QString(), 20000), QDate(2027, 4, 7));
        // ids.last() is still this invoice. It stays in the invoice CSV as INV-0004 with its
        // reason, but its 200.00 must not reach the tax totals.
        store.voidDocument(ids.last(), QStringLiteral("wrong customer"));
        issue(invoiceFor(QStringLiteral("May"), QString(), 700), QDate(2027, 5, 1));
        issue(invoiceFor(QStringLiteral("Estimate"), QString(), 900), QDate(2027, 4, 8),
              DocumentKind::Estimate);
        store.recordPayment(ids[0], QDate(2027, 4, 2), Money::ofMinor(5000),
                            PaymentMethodKind::Cash, QStringLiteral("first, part"));
        // A negative payment takes money back: 50.00 less 10.00 leaves 40.00 paid, and 119.00 less
        // 40.00 gives the balance of 79.00 in the invoice CSV.
        store.recordPayment(ids[0], QDate(2027, 4, 3), Money::ofMinor(-1000),
                            PaymentMethodKind::Cash, QStringLiteral("-typo"));
        store.recordPayment(ids[4], QDate(2027, 5, 2), Money::ofMinor(700),
                            PaymentMethodKind::Card);
    }
};

} // namespace

class ExportsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void csvQuotingAndFormulaGuard_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << QStringLiteral("Ana") << QStringLiteral("Ana");
        QTest::newRow("comma") << QStringLiteral("a,b") << QStringLiteral("\"a,b\"");
        QTest::newRow("quote") << QStringLiteral("say \"hi\"")
                               << QStringLiteral("\"say \"\"hi\"\"\"");
        QTest::newRow("line break") << QStringLiteral("a\nb") << QStringLiteral("\"a\nb\"");
        QTest::newRow("formula") << QStringLiteral("=1+1") << QStringLiteral("'=1+1");
        QTest::newRow("plus") << QStringLiteral("+49 1") << QStringLiteral("'+49 1");
        QTest::newRow("minus") << QStringLiteral("-2") << QStringLiteral("'-2");
        QTest::newRow("at") << QStringLiteral("@SUM(A1)") << QStringLiteral("'@SUM(A1)");
        QTest::newRow("tab") << QStringLiteral("\t=1") << QStringLiteral("'\t=1");
        // Guard and quoting combine: the apostrophe stands inside the quotes, so a reader that
        // strips the quotes still meets it before the equals sign.
        QTest::newRow("formula with comma")
            << QStringLiteral("=A1,B1") << QStringLiteral("\"'=A1,B1\"");
        QTest::newRow("equals inside is fine") << QStringLiteral("a=b") << QStringLiteral("a=b");
    }
    void csvQuotingAndFormulaGuard()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        CsvWriter csv;
        // The number follows in the same record to show that the guard is for text: -3.00 starts
        // with a minus sign and must still come out without an apostrophe.
        csv.text(text).number(QStringLiteral("-3.00"));
        csv.endRecord();
        QCOMPARE(csv.bytes(), QByteArray("\xEF\xBB\xBF") + written.toUtf8() + ",-3.00\r\n");
    }

    void invoicesCsvFieldByField()
    {
        April april;
        const QByteArray csv = AccountingExports(*april.db).invoicesCsv(
            QDate(2027, 4, 1), QDate(2027, 4, 30), QDate(2027, 4, 10));
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        QVERIFY(csv.endsWith("\r\n"));
        // Looked up in the raw bytes, since parsing undoes the doubled quotes and the quoted line
        // break.
        QVERIFY(csv.contains("\"Smith, \"\"Bob\"\"\nJr\""));
        const QList<QStringList> rows = parseCsv(csv);
        QCOMPARE(rows.size(), 5); // header, A, B, C, the void one; no May, no estimate
        QCOMPARE(rows[0], AccountingExports::invoiceColumns());
        // Values as they are after parsing: the CSV quotes are gone, but the guard's apostrophe is
        // part of the field and remains. Amounts are in major units, so 10000 reads 100.00.
        const QStringList expected[] = {
            {"INV-0001", "2027-04-01", "", "Partly paid", "'=HYPERLINK(\"http://x\",\"Click\")",
             "'+49 170 1", "", "", "", "USD", "100.00", "19.00", "119.00", "40.00", "79.00", "",
             ""},
            {"INV-0002", "2027-04-05", "", "Issued", "Smith, \"Bob\"\nJr", "", "",
             "Apple iPhone 12", "356938035643809", "USD", "50.00", "3.50", "53.50", "0.00", "53.50",
             "", ""},
            {"INV-0003", "2027-04-06", "", "Issued", "Émile", "", "", "", "", "EUR", "10.00",
             "2.00", "12.00", "0.00", "12.00", "", ""},
            {"INV-0004", "2027-04-07", "", "Void", "Void Co", "", "", "", "", "USD", "200.00",
             "0.00", "200.00", "0.00", "200.00", "", "wrong customer"},
        };
        for (int i = 0; i < 4; ++i) {
            // A row that is too short fails here, before the loop below can index past its end.
            QCOMPARE(rows[i + 1].size(), expected[i].size());
            // The column name is appended to both sides, so it does not affect the result but
            // tells in the failure message which field differs.
            for (qsizetype f = 0; f < expected[i].size(); ++f)
                QCOMPARE(rows[i + 1][f] + QStringLiteral(" [") + rows[0][f] + QLatin1Char(']'),
                         expected[i][f] + QStringLiteral(" [") + rows[0][f] + QLatin1Char(']'));
        }
    }

    void paymentsCsvFieldByField()
    {
        April april;
        const QList<QStringList> rows = parseCsv(
            AccountingExports(*april.db).paymentsCsv(QDate(2027, 4, 1), QDate(2027, 4, 30)));
        QCOMPARE(rows.size(), 3); // the May payment is outside the range
        QCOMPARE(rows[0], AccountingExports::paymentColumns());
        QCOMPARE(rows[1],
                 (QStringList{"2027-04-02", "INV-0001", "'=HYPERLINK(\"http://x\",\"Click\")",
                              "USD", "50.00", "cash", "first, part"}));
        // A negative amount stays a number; a note starting with "-" is guarded as text.
        QCOMPARE(rows[2],
                 (QStringList{"2027-04-03", "INV-0001", "'=HYPERLINK(\"http://x\",\"Click\")",
                              "USD", "-10.00", "cash", "'-typo"}));
    }

    void taxSummaryPerRateAndCurrency()
    {
        April april;
        const QList<TaxSummary> summaries = AccountingExports(*april.db).taxSummary(
            QDate(2027, 4, 1), QDate(2027, 4, 30), QStringLiteral("USD"));
        QCOMPARE(summaries.size(), 2);
        const TaxSummary& usd = summaries[0];
        QCOMPARE(usd.currencyCode, QStringLiteral("USD"));
        QCOMPARE(usd.documentCount, 2); // the void invoice and the estimate do not count
        // 100.00 and 50.00 from the first two invoices. With the void one counted, this would be
        // 35000.
        QCOMPARE(usd.net, Money::ofMinor(15000));
        QCOMPARE(usd.tax, Money::ofMinor(2250));
        QCOMPARE(usd.gross, Money::ofMinor(17250));
        QCOMPARE(usd.rates.size(), 2);
        QCOMPARE(usd.rates[0].label, QStringLiteral("VAT"));
        QCOMPARE(usd.rates[0].percent, 19.0);
        QCOMPARE(usd.rates[0].taxable, Money::ofMinor(10000));
        QCOMPARE(usd.rates[0].tax, Money::ofMinor(1900));
        QCOMPARE(usd.rates[1].label, QStringLiteral("Line tax"));
        QCOMPARE(usd.rates[1].percent, 7.0);
        QCOMPARE(usd.rates[1].taxable, Money::ofMinor(5000));
        QCOMPARE(usd.rates[1].tax, Money::ofMinor(350));
        // The euro invoice is totalled apart, 10.00 plus 2.00, since amounts in two currencies
        // cannot be added.
        const TaxSummary& eur = summaries[1];
        QCOMPARE(eur.currencyCode, QStringLiteral("EUR"));
        QCOMPARE(eur.gross, Money::ofMinor(1200));
        QCOMPARE(eur.rates.size(), 1);
        QCOMPARE(eur.rates[0].tax, Money::ofMinor(200));

        // A period without invoices still names the shop's currency, with zeros.
        const QList<TaxSummary> empty = AccountingExports(*april.db).taxSummary(
            QDate(2026, 1, 1), QDate(2026, 1, 31), QStringLiteral("GBP"));
        QCOMPARE(empty.size(), 1);
        QCOMPARE(empty[0].currencyCode, QStringLiteral("GBP"));
        QCOMPARE(empty[0].gross, Money::zero());
    }
};

TORV_TEST_CLASS(ExportsTest);

#include "exports_test.moc"
