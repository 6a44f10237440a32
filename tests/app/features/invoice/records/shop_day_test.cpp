#include "records_fixture.h"
#include "test_classes.h"

#include <QTest>

using namespace torv;
using namespace torv::test;

// A day at the counter, with the app restarted between customers: an estimate that becomes an
// invoice, a re-print, a returning customer, a duplicate, a cancellation, a late payment and
// the export at closing time. Nothing may be lost or numbered twice.
class ShopDayTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aDayAtTheCounter()
    {
        Shop shop;
        const QDate today = QDate::currentDate();

        // Ana asks what a new screen costs: an estimate, then she agrees.
        shop.fillDraft(QStringLiteral("Ana Ruiz"), QStringLiteral("+34 600 111 222"), 12000,
                       QStringLiteral("iPhone 12"));
        const RecordsResult<IssuedDocument> estimate =
            shop.records->issueDraft(DocumentKind::Estimate);
        QVERIFY(estimate);
        shop.restart();
        const RecordsResult<IssuedDocument> anaInvoice =
            shop.records->convertEstimate(estimate->summary.id);
        QVERIFY(anaInvoice);
        QCOMPARE(anaInvoice->summary.number, QStringLiteral("INV-0001"));
        QVERIFY(shop.records->recordPayment(anaInvoice->summary.id, today, Money::ofMinor(5000),
                                            PaymentMethodKind::Cash, QStringLiteral("deposit")));

        // Ben pays at once; his printer jams, the invoice is printed again.
        shop.restart();
        shop.fillDraft(QStringLiteral("Ben Okafor"), QStringLiteral("0170 555-0101"), 8000);
        shop.draft->setAmountPaid(Money::ofMinor(8000));
        const RecordsResult<IssuedDocument> ben = shop.records->issueDraft();
        QVERIFY(ben);
        shop.restart();
        QCOMPARE(shop.records->draftState(), DraftIssueState::Issued);
        QCOMPARE(shop.records->issueDraft()->summary.id, ben->summary.id);

        // Ana comes back with her tablet; then a second job like her first, as a duplicate.
        shop.fillDraft(QStringLiteral("Ana"), QStringLiteral("+34600111222"), 4500,
                       QStringLiteral("iPad Air"));
        const RecordsResult<IssuedDocument> tablet = shop.records->issueDraft();
        QVERIFY(tablet);
        QCOMPARE(tablet->summary.customerId, anaInvoice->summary.customerId);
        QVERIFY(shop.records->duplicateIntoDraft(anaInvoice->summary.id));
        QCOMPARE(shop.records->draftState(), DraftIssueState::NotIssued);
        QCOMPARE(shop.draft->invoice().invoiceNumber, QStringLiteral("INV-0004"));
        QCOMPARE(shop.draft->invoice().amountPaid, Money::zero());
        const RecordsResult<IssuedDocument> again = shop.records->issueDraft();
        QVERIFY(again);
        QCOMPARE(again->invoice.items, anaInvoice->invoice.items);

        // The tablet job is cancelled; the rest of Ana's first invoice is paid late.
        shop.restart();
        QVERIFY(shop.records->voidDocument(tablet->summary.id, QStringLiteral("cancelled")));
        QVERIFY(shop.records->recordPayment(anaInvoice->summary.id, today, Money::ofMinor(7000),
                                            PaymentMethodKind::Card));

        shop.restart();
        DocumentQuery all;
        all.kind = DocumentKind::Invoice;
        all.sort = DocumentSort::DateOldestFirst;
        QStringList seen;
        for (const DocumentSummary& s : shop.records->list(all))
            seen << s.number + QLatin1Char(' ') + documentStatusLabel(s.status);
        QCOMPARE(seen, (QStringList{"INV-0001 Paid", "INV-0002 Paid", "INV-0003 Void",
                                    "INV-0004 Issued"}));
        QCOMPARE(shop.records->list({}).size(), 5); // and the estimate, converted
        const QList<QStringList> csv = parseCsv(shop.records->invoicesCsv(today, today));
        QCOMPARE(csv.size(), 5);
        const QList<QStringList> payments = parseCsv(shop.records->paymentsCsv(today, today));
        QCOMPARE(payments.size(), 4); // deposit, Ben at issue, the late card payment + header
        const QList<TaxSummary> tax = shop.records->taxSummary(today, today);
        QCOMPARE(tax.first().documentCount, 3);
        QCOMPARE(tax.first().gross, Money::ofMinor(12000 + 8000 + 12000));
        const QList<CustomerDevice> devices =
            shop.records->customerDevices(*anaInvoice->summary.customerId);
        QCOMPARE(devices.size(), 2);
        QCOMPARE(shop.settings->settings().nextSequence, 5);
    }
};

TORV_TEST_CLASS(ShopDayTest);

#include "shop_day_test.moc"
