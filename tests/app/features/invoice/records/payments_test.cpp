/*
 * Checks how an invoice's status and balance follow from the payments recorded on it. A Shop
 * issues an invoice over 100.00, payments go in through its records controller, and the results
 * are read back as status, paid sum, balance and stored payments. The main test is driven by a
 * table and restarts the shop before reading, so the figures have to come out of the file. The
 * other two cover a sum entered before the issue and payments that must be refused without being
 * stored.
 */
#include "records_fixture.h"
#include "test_classes.h"

#include "features/invoice/records/records_queries.h"

#include <QTest>

using namespace torv;
using namespace torv::test;

namespace {

// One payment of a table row. The amount is signed, so a negative one takes money back, and
// daysAgo counts back from today, which is 0.
struct Pay {
    qint64 minor;
    int daysAgo;
};

} // namespace

// Makes the list known to Qt's meta-type system, through which addColumn() and QFETCH pass it. The
// macro has to stand at global scope, outside the namespace that holds Pay.
Q_DECLARE_METATYPE(QList<Pay>)

class PaymentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With an invoice over 10000 in each row, the table settles which state wins: a full payment
    // beats a passed due date, a passed due date beats a part payment, and a void beats a part
    // payment. So 100 paid three days after the due date is Overdue, while 10000 is Paid.
    void statusFollowsPayments_data()
    {
        QTest::addColumn<QList<Pay>>("payments");
        QTest::addColumn<int>("dueInDays"); // 0: no due date
        QTest::addColumn<bool>("voided");
        QTest::addColumn<DocumentStatus>("status");
        QTest::addColumn<qint64>("paid");
        QTest::newRow("nothing paid")
            << QList<Pay>{} << 0 << false << DocumentStatus::Issued << qint64(0);
        QTest::newRow("part paid")
            << QList<Pay>{{4000, 2}} << 0 << false << DocumentStatus::PartlyPaid << qint64(4000);
        QTest::newRow("paid in two") << QList<Pay>{{4000, 2}, {6000, 1}} << 0 << false
                                     << DocumentStatus::Paid << qint64(10000);
        QTest::newRow("overpaid") << QList<Pay>{{12000, 0}} << 0 << false << DocumentStatus::Paid
                                  << qint64(12000);
        QTest::newRow("due later")
            << QList<Pay>{} << 5 << false << DocumentStatus::Issued << qint64(0);
        QTest::newRow("past due") << QList<Pay>{} << -1 << false << DocumentStatus::Overdue
                                  << qint64(0);
        QTest::newRow("past due, part paid")
            << QList<Pay>{{100, 0}} << -3 << false << DocumentStatus::Overdue << qint64(100);
        QTest::newRow("past due, paid")
            << QList<Pay>{{10000, 0}} << -3 << false << DocumentStatus::Paid << qint64(10000);
        QTest::newRow("a correction takes back") << QList<Pay>{{10000, 2}, {-2500, 1}} << 0 << false
                                                 << DocumentStatus::PartlyPaid << qint64(7500);
        QTest::newRow("void") << QList<Pay>{{100, 0}} << 0 << true << DocumentStatus::Void
                              << qint64(100);
    }
    void statusFollowsPayments()
    {
        QFETCH(QList<Pay>, payments);
        QFETCH(int, dueInDays);
        QFETCH(bool, voided);
        QFETCH(DocumentStatus, status);
        QFETCH(qint64, paid);
        Shop shop;
        shop.fillDraft(QStringLiteral("Ana"), QString(), 10000);
        if (dueInDays != 0)
            shop.draft->setDueDate(QDateTime::currentDateTime().addDays(dueInDays));
        const RecordsResult<IssuedDocument> issued = shop.records->issueDraft();
        QVERIFY(issued);
        const qint64 id = issued->summary.id;
        // Taken after the issue, so the difference checked below comes from the payments and the
        // void alone.
        const quint64 revision = shop.records->state().revision;
        for (const Pay& p : payments) {
            const auto result = shop.records->recordPayment(
                id, QDate::currentDate().addDays(-p.daysAgo), Money::ofMinor(p.minor),
                PaymentMethodKind::BankTransfer, QStringLiteral("ref 42"));
            QVERIFY2(result, qPrintable(result.error));
        }
        if (voided)
            QVERIFY(shop.records->voidDocument(id, QStringLiteral("wrong customer")));
        // Every change publishes a new state, so the invoices page re-reads.
        QCOMPARE(shop.records->state().revision,
                 revision + quint64(payments.size()) + (voided ? 1 : 0));
        shop.restart(); // from the file, not from memory
        const std::optional<IssuedDocument> doc = shop.records->document(id);
        QCOMPARE(doc->summary.status, status);
        QCOMPARE(doc->summary.paid, Money::ofMinor(paid));
        // The balance is not cut off at zero: 12000 paid on 10000 gives -2000.
        QCOMPARE(doc->summary.balance(), Money::ofMinor(10000 - paid));
        const QList<PaymentRecord> stored = shop.records->payments(id);
        QCOMPARE(stored.size(), payments.size());
        // Compared by index, so the order matters. In the rows with two payments the older one is
        // recorded first, which makes order of entry and order of date the same.
        for (qsizetype i = 0; i < stored.size(); ++i) {
            QCOMPARE(stored[i].amount, Money::ofMinor(payments[i].minor));
            QCOMPARE(stored[i].paidOn, QDate::currentDate().addDays(-payments[i].daysAgo));
            QCOMPARE(stored[i].method, PaymentMethodKind::BankTransfer);
            QCOMPARE(stored[i].note, QStringLiteral("ref 42"));
        }
        // The list's status filter agrees with the document's status.
        DocumentQuery query;
        query.statuses = {status};
        QCOMPARE(shop.records->count(query), 1);
    }

    void paymentAtIssueIsTheFirstPayment()
    {
        Shop shop;
        shop.fillDraft(QStringLiteral("Ana"), QString(), 10000);
        // The sum goes into the draft, not through recordPayment(). Issuing has to turn it into a
        // stored payment with the draft's method and today's date.
        shop.draft->setAmountPaid(Money::ofMinor(3000));
        shop.draft->setPaymentMethod(PaymentMethodKind::MobileWallet);
        const RecordsResult<IssuedDocument> issued = shop.records->issueDraft();
        QVERIFY(issued);
        QCOMPARE(issued->summary.paid, Money::ofMinor(3000));
        QCOMPARE(issued->summary.status, DocumentStatus::PartlyPaid);
        const QList<PaymentRecord> stored = shop.records->payments(issued->summary.id);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().method, PaymentMethodKind::MobileWallet);
        QCOMPARE(stored.first().paidOn, QDate::currentDate());
    }

    void refusedPayments_data()
    {
        QTest::addColumn<qint64>("minor");
        QTest::addColumn<bool>("validDate");
        QTest::addColumn<bool>("voidFirst");
        QTest::newRow("no amount") << qint64(0) << true << false;
        QTest::newRow("no date") << qint64(100) << false << false;
        // Nothing has been paid yet, so even -1 would bring the paid sum below zero.
        QTest::newRow("taking back more than paid") << qint64(-1) << true << false;
        QTest::newRow("void invoice") << qint64(100) << true << true;
    }
    void refusedPayments()
    {
        QFETCH(qint64, minor);
        QFETCH(bool, validDate);
        QFETCH(bool, voidFirst);
        Shop shop;
        const IssuedDocument doc = shop.issueDraft(QStringLiteral("Ana"), QString(), 10000);
        if (voidFirst)
            QVERIFY(shop.records->voidDocument(doc.summary.id, QString()));
        const auto result =
            shop.records->recordPayment(doc.summary.id, validDate ? QDate::currentDate() : QDate(),
                                        Money::ofMinor(minor), PaymentMethodKind::Cash);
        QVERIFY(!result);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(shop.records->payments(doc.summary.id).isEmpty());
        // In the void row a second void has to be refused. In the other rows the condition holds
        // whichever way the call ends.
        QVERIFY(!shop.records->voidDocument(doc.summary.id, QString()) || !voidFirst);
    }
};

TORV_TEST_CLASS(PaymentsTest);

#include "payments_test.moc"
