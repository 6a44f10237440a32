#include "jobs_fixture.h"
#include "test_classes.h"

#include <QTest>

using namespace torv;
using namespace torv::test;

// A battery job from the counter to a paid invoice, through the controllers the app uses and a
// real records file, with the app restarted on the way: nothing is typed twice.
class JobScenarioTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromCheckInToAPaidInvoice()
    {
        JobsShop s;
        JobInput input =
            phoneJob("Ana Ruiz", "+34 600 111 222", "Pixel 8", "Battery drains by noon");
        input.customer.email = QStringLiteral("ana@example.org");
        input.device.serial = QStringLiteral("356789104512345");
        input.device.condition = QStringLiteral("scratched back");
        input.device.accessories = QStringLiteral("case");
        input.technician = QStringLiteral("Marta");
        input.promisedOn = QDate::currentDate().addDays(2);
        const RepairJob job = *s.jobs->checkIn(input);

        // Opened with the guide, the session remembered.
        walk(s, job.id, {JobStatus::Diagnosing});
        QCOMPARE(s.jobs->guideSearch(job.id)->text(), QStringLiteral("Google Pixel 8 battery"));
        QVERIFY(s.jobs->rememberTeardownSession(job.id, "session-1"));
        walk(s, job.id, {JobStatus::Repairing, JobStatus::Ready});
        s.restart();

        // "Bill this repair": the shop's battery service is proposed.
        const QList<FavoriteService> proposed = s.jobs->proposedServices(job.id);
        QCOMPARE(proposed.size(), 1);
        QCOMPARE(proposed.first().name, QStringLiteral("Battery Replacement"));

        // An invoice begun in the studio and never issued is not thrown away unasked.
        s.shop.fillDraft("Walk-in", "0170 555", 1500);
        const RecordsResult<RepairJob> refused = s.jobs->billIntoDraft(job.id, proposed);
        QVERIFY(!refused);
        QVERIFY(refused.error.contains(QStringLiteral("never issued")));
        QCOMPARE(s.shop.draft->invoice().customer.name, QStringLiteral("Walk-in"));
        QVERIFY(s.jobs->billIntoDraft(job.id, proposed, true));

        const Invoice& draft = s.shop.draft->invoice();
        QCOMPARE(draft.customer.name, QStringLiteral("Ana Ruiz"));
        QCOMPARE(draft.customer.phone, QStringLiteral("+34 600 111 222"));
        QCOMPARE(draft.customer.email, QStringLiteral("ana@example.org"));
        QVERIFY(draft.showDeviceSection);
        QCOMPARE(draft.device.brand, QStringLiteral("Google"));
        QCOMPARE(draft.device.model, QStringLiteral("Pixel 8"));
        QCOMPARE(draft.device.imei, QStringLiteral("356789104512345"));
        QCOMPARE(draft.device.problem, QStringLiteral("Battery drains by noon"));
        QCOMPARE(draft.device.technician, QStringLiteral("Marta"));
        QCOMPARE(draft.referenceNumber, job.number);
        QCOMPARE(draft.validItems().size(), 1);
        QCOMPARE(draft.validItems().first().description, QStringLiteral("Battery Replacement"));
        QCOMPARE(draft.total(), Money::fromMajor(60.00));

        // Issued after a restart: the invoice and the job name each other.
        s.restart();
        const RecordsResult<IssuedDocument> issued = s.shop.records->issueDraft();
        QVERIFY(issued);
        QCOMPARE(s.jobs->job(job.id)->invoiceId, issued->summary.id);
        QCOMPARE(s.jobs->invoice(job.id)->number, QStringLiteral("INV-0001"));
        QCOMPARE(issued->summary.deviceImei, QStringLiteral("356789104512345"));
        QCOMPARE(issued->summary.customerId, job.customerId);
        QVERIFY(!s.jobs->billIntoDraft(job.id, proposed, true));

        // A corrected copy takes the job's bill over.
        const QString line = s.shop.draft->invoice().items.first().id;
        s.shop.draft->updateLineItem(line, [](InvoiceLineItem item) {
            item.unitPrice = Money::fromMajor(55.00);
            return item;
        });
        const RecordsResult<IssuedDocument> corrected = s.shop.records->issueDraft();
        QVERIFY(corrected);
        QCOMPARE(corrected->summary.number, QStringLiteral("INV-0002"));
        QCOMPARE(s.jobs->job(job.id)->invoiceId, corrected->summary.id);
        // Opening the voided original again never moves the bill back.
        QVERIFY(s.shop.records->openInStudio(issued->summary.id));
        s.shop.records->issueDraft();
        QCOMPARE(s.jobs->job(job.id)->invoiceId, corrected->summary.id);

        // Collected when the user says so, once it is paid.
        const RecordsResult<RepairJob> unpaid = s.jobs->collectPaid(job.id);
        QVERIFY(!unpaid);
        QVERIFY2(unpaid.error.contains(QStringLiteral("INV-0002")), qPrintable(unpaid.error));
        QCOMPARE(s.jobs->job(job.id)->status, JobStatus::Ready);
        QVERIFY(s.shop.records->recordPayment(corrected->summary.id, QDate::currentDate(),
                                              Money::fromMajor(55.00), PaymentMethodKind::Card));
        QVERIFY(s.jobs->collectPaid(job.id));

        s.restart();
        const RepairJob done = *s.jobs->job(job.id);
        QCOMPARE(done.status, JobStatus::Collected);
        QCOMPARE(done.teardownSessionId, QStringLiteral("session-1"));
        QCOMPARE(s.jobs->invoice(job.id)->status, DocumentStatus::Paid);
        QCOMPARE(s.jobs->history(job.id).last().note, QStringLiteral("Paid on INV-0002"));
        QCOMPARE(s.jobs->state().counts.of(JobStatus::Collected), 1);
        QCOMPARE(s.jobs->state().counts.open(), 0);
    }
};

TORV_TEST_CLASS(JobScenarioTest);

#include "job_scenario_test.moc"
