/*
 * Follows documents through their life in the records, driving a whole Shop rather than the store
 * alone. A test usually fills the draft, issues it through the shop's records controller and then
 * compares the returned document with the draft, the settings and what the database or a restarted
 * shop gives back. Together the tests hold the numbering to a sequence without gaps, issued
 * documents to staying as they were issued, and corrections and conversions to links between two
 * documents. Some open the database file a second time while the shop is running, to read past the
 * controller.
 */
#include "records_fixture.h"
#include "test_classes.h"

#include "features/invoice/records/records_queries.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace torv;
using namespace torv::test;

namespace {

// The sequence values of every document of a kind, in the order they were issued.
QList<int> sequences(Shop& shop, const QString& kind)
{
    // A second connection to the shop's file, so the values come from what is stored and not from
    // the controller.
    RecordsDatabase db(shop.databasePath());
    QList<int> values;
    QSqlQuery q(db.connection());
    // Sorted by id and not by sequence, so a number given out of order shows up as well as a gap
    // or a repeat.
    q.prepare(QStringLiteral("SELECT sequence FROM documents WHERE kind = ? ORDER BY id"));
    q.addBindValue(kind);
    q.exec();
    while (q.next())
        values.append(q.value(0).toInt());
    return values;
}

QList<int> oneTo(int n)
{
    QList<int> values;
    for (int i = 1; i <= n; ++i)
        values.append(i);
    return values;
}

} // namespace

class IssuingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void issuingTakesTheNumberAndKeepsTheDocument()
    {
        Shop shop;
        QCOMPARE(shop.records->state().access, RecordsAccess::ReadWrite);
        shop.fillDraft(QStringLiteral("Ana Ruiz"), QStringLiteral("+34 600 111 222"), 12000);
        QCOMPARE(shop.draft->invoice().invoiceNumber, QStringLiteral("INV-0001")); // provisional
        QCOMPARE(shop.records->draftState(), DraftIssueState::NotIssued);

        const RecordsResult<IssuedDocument> issued = shop.records->issueDraft();
        QVERIFY2(issued, qPrintable(issued.error));
        QCOMPARE(issued->summary.number, QStringLiteral("INV-0001"));
        QCOMPARE(issued->summary.status, DocumentStatus::Issued);
        QCOMPARE(issued->summary.total, Money::ofMinor(12000));
        QCOMPARE(issued->invoice.customer.name, QStringLiteral("Ana Ruiz"));
        // The draft now is the issued document; the settings' next number has moved on.
        QCOMPARE(shop.draft->invoice(), issued->invoice);
        QCOMPARE(shop.records->draftState(), DraftIssueState::Issued);
        QCOMPARE(shop.settings->settings().nextSequence, 2);

        // Printing again re-prints: same document, no new number.
        const RecordsResult<IssuedDocument> again = shop.records->issueDraft();
        QVERIFY(again);
        QCOMPARE(again->summary.id, issued->summary.id);
        RecordsDatabase db(shop.databasePath());
        // Asked from a separate store on the same file: two calls of issueDraft() used one number,
        // so the next is 2 and not 3.
        QCOMPARE(RecordsStore(db).nextSequence(DocumentKind::Invoice), 2);
    }

    void draftsTakeNoNumberAcrossRestarts()
    {
        Shop shop;
        for (int i = 0; i < 3; ++i)
            shop.issueDraft(QStringLiteral("Customer %1").arg(i), QString(), 1000 + i);
        // Drafts started and thrown away, with restarts between: no number taken.
        for (int i = 0; i < 3; ++i) {
            shop.restart();
            shop.draft->newInvoice();
            shop.draft->setCustomerName(QStringLiteral("Never issued"));
            // Written out at once, so the next restart really finds an abandoned draft in storage.
            shop.draft->flushPendingSave();
        }
        // Three documents were issued and three drafts dropped. Had the dropped drafts taken
        // numbers, this would be past INV-0004.
        QCOMPARE(shop.draft->invoice().invoiceNumber, QStringLiteral("INV-0004"));
        const IssuedDocument fourth = shop.issueDraft(QStringLiteral("D"), QString(), 500);
        QCOMPARE(fourth.summary.number, QStringLiteral("INV-0004"));
        QCOMPARE(sequences(shop, QStringLiteral("invoice")), oneTo(4));
    }

    void numbersHandedOutBeforeAreNotReused()
    {
        // An earlier version kept the sequence in the settings and took numbers for drafts.
        Shop shop;
        // The old settings go in while the shop is stopped, so that start() is what reads them and
        // has to carry the 42 over to the records.
        shop.stop();
        InvoiceSettings old = plainSettings();
        old.nextSequence = 42;
        shop.preferences.values.insert(QString::fromLatin1(InvoiceStorage::settingsKey),
                                       QString::fromUtf8(old.toJson().toCompactJson()));
        shop.start();
        QCOMPARE(shop.issueDraft(QStringLiteral("A"), QString(), 100).summary.number,
                 QStringLiteral("INV-0042"));
        // Read from storage rather than from memory: once INV-0042 is issued, the saved settings
        // must say 43 as well.
        QCOMPARE(shop.storage->loadSettings()->nextSequence, 43); // the settings follow
    }

    void editingAnIssuedDocumentMakesACorrectedCopy()
    {
        Shop shop;
        const IssuedDocument first = shop.issueDraft(QStringLiteral("Ana"), QString(), 10000);
        QVERIFY(shop.records->recordPayment(first.summary.id, QDate::currentDate(),
                                            Money::ofMinor(4000), PaymentMethodKind::Card));
        // The edit turns the next issueDraft() from a reprint, as in the first test, into a
        // correction with a number of its own.
        shop.draft->setCustomerAddress(QStringLiteral("Calle Mayor 1"));
        QCOMPARE(shop.records->draftState(), DraftIssueState::ChangedSinceIssue);

        const RecordsResult<IssuedDocument> copy = shop.records->issueDraft();
        QVERIFY2(copy, qPrintable(copy.error));
        QCOMPARE(copy->summary.number, QStringLiteral("INV-0002"));
        QCOMPARE(copy->summary.correctsId, first.summary.id);
        QCOMPARE(copy->invoice.customer.address, QStringLiteral("Calle Mayor 1"));
        // The payment counts for the copy; the original is void and says why.
        QCOMPARE(copy->summary.paid, Money::ofMinor(4000));
        // The 40.00 recorded on the first invoice is carried over: of 100.00 in total 60.00 stays
        // open, so the copy begins as partly paid.
        QCOMPARE(copy->summary.status, DocumentStatus::PartlyPaid);
        // Read again from the records, since first is the copy taken at issue and does not show
        // the later void.
        const std::optional<IssuedDocument> original = shop.records->document(first.summary.id);
        QCOMPARE(original->summary.status, DocumentStatus::Void);
        QCOMPARE(original->summary.voidReason, QStringLiteral("Corrected by INV-0002"));
        QCOMPARE(original->invoice, first.invoice); // unchanged as issued
        QCOMPARE(shop.records->draftState(), DraftIssueState::Issued);
        // A void document is closed: it cannot be corrected again.
        QVERIFY(shop.records->openInStudio(first.summary.id));
        // The new note makes this an attempt at a correction, which is what has to be refused.
        shop.draft->setCustomerNote(QStringLiteral("again"));
        QVERIFY(!shop.records->issueDraft());
    }

    void aDraftIssuedJustBeforeACrashIsTheIssuedDocument()
    {
        // The document was stored, then the app stopped before the draft was written: the
        // stored draft still is the one printed. It must not be issued a second time.
        Shop shop;
        shop.fillDraft(QStringLiteral("Ana"), QString(), 100);
        // Pushes the draft into the preferences, so that the text copied next is the draft as it
        // was before the issue.
        shop.draft->flushPendingSave();
        const QString printed =
            shop.preferences.values.value(QString::fromLatin1(InvoiceStorage::draftKey));
        const RecordsResult<IssuedDocument> first = shop.records->issueDraft();
        QVERIFY(first);
        shop.stop();
        // Puts the draft from before the issue back while the shop is stopped. Database and draft
        // now disagree just as after a crash between the two writes.
        shop.preferences.values.insert(QString::fromLatin1(InvoiceStorage::draftKey), printed);
        shop.start();
        QCOMPARE(shop.records->draftState(), DraftIssueState::Issued);
        QCOMPARE(shop.draft->invoice(), first->invoice); // healed at start
        const RecordsResult<IssuedDocument> again = shop.records->issueDraft();
        QVERIFY(again);
        QCOMPARE(again->summary.id, first->summary.id);
        QCOMPARE(shop.records->count({}), 1);
        // A new draft is no issued document, though it may be begun in the same millisecond.
        shop.draft->newInvoice();
        QCOMPARE(shop.records->draftState(), DraftIssueState::NotIssued);
    }

    // The statements go round the controller and the store and straight to SQLite, so what is
    // tested is the protection in the database file itself.
    void theFileRefusesChangesToIssuedDocuments_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("delete a document") << QStringLiteral("DELETE FROM documents");
        QTest::newRow("edit the stored invoice")
            << QStringLiteral("UPDATE document_bodies SET invoice_json = '{}'");
        QTest::newRow("delete the stored invoice") << QStringLiteral("DELETE FROM document_bodies");
        QTest::newRow("edit the settings of the day")
            << QStringLiteral("UPDATE settings_snapshots SET settings_json = '{}'");
        QTest::newRow("edit the total") << QStringLiteral("UPDATE documents SET total_minor = 1");
        QTest::newRow("renumber") << QStringLiteral("UPDATE documents SET number = 'X-1'");
        QTest::newRow("un-void") << QStringLiteral("UPDATE documents SET voided_at = NULL");
        QTest::newRow("delete a payment") << QStringLiteral("DELETE FROM payments");
        QTest::newRow("change a payment") << QStringLiteral("UPDATE payments SET amount_minor = 1");
        QTest::newRow("change a tax row")
            << QStringLiteral("UPDATE document_taxes SET tax_minor = 0");
        // One invoice has been issued by then, so the next value is 2, and setting it to 1 would
        // hand out the same number again.
        QTest::newRow("sequence back") << QStringLiteral("UPDATE sequences SET next_value = 1");
        QTest::newRow("drop a sequence") << QStringLiteral("DELETE FROM sequences");
    }
    void theFileRefusesChangesToIssuedDocuments()
    {
        QFETCH(QString, statement);
        Shop shop;
        const IssuedDocument doc = shop.issueDraft(QStringLiteral("Ana"), QString(), 5000);
        // The payment and the void give the statements on payments and voided_at a row to act on.
        // An UPDATE or DELETE that matches no row can succeed in SQLite without changing anything.
        QVERIFY(shop.records->recordPayment(doc.summary.id, QDate::currentDate(),
                                            Money::ofMinor(100), PaymentMethodKind::Cash));
        QVERIFY(shop.records->voidDocument(doc.summary.id, QStringLiteral("typo")));
        RecordsDatabase db(shop.databasePath());
        QSqlQuery q(db.connection());
        QVERIFY(!q.exec(statement));
        // The error has to carry the wording of a refusal. Otherwise a syntax error in a statement
        // would also make exec() fail, and the row would pass without testing anything.
        QVERIFY(q.lastError().text().contains(QStringLiteral("never")) ||
                q.lastError().text().contains(QStringLiteral("read-only")) ||
                q.lastError().text().contains(QStringLiteral("void")));
        QCOMPARE(shop.records->document(doc.summary.id)->invoice, doc.invoice);
    }

    void estimatesHaveTheirOwnSequenceAndConvert()
    {
        Shop shop;
        QVERIFY(shop.records->setEstimatePrefix(QStringLiteral("quo")));
        shop.fillDraft(QStringLiteral("Ben"), QStringLiteral("555 0101"), 8000);
        shop.draft->setAmountPaid(Money::ofMinor(1000)); // an estimate takes no payment
        const RecordsResult<IssuedDocument> estimate =
            shop.records->issueDraft(DocumentKind::Estimate);
        QVERIFY2(estimate, qPrintable(estimate.error));
        QCOMPARE(estimate->summary.number, QStringLiteral("QUO-0001"));
        QCOMPARE(estimate->summary.kind, DocumentKind::Estimate);
        // The 10.00 typed into the draft is dropped at issue rather than kept, and recording a
        // payment on the estimate later is refused too.
        QCOMPARE(estimate->invoice.amountPaid, Money::zero());
        // Printed as an estimate, without the payment block.
        QCOMPARE(estimate->settings.templateConfig.invoiceTitle, QStringLiteral("ESTIMATE"));
        QVERIFY(!estimate->settings.templateConfig.showPaymentInfo);
        QVERIFY(!estimate->settings.templateConfig.showBalance);
        QVERIFY(!shop.records->recordPayment(estimate->summary.id, QDate::currentDate(),
                                             Money::ofMinor(100), PaymentMethodKind::Cash));
        QCOMPARE(shop.settings->settings().nextSequence, 1); // no invoice number taken

        const RecordsResult<IssuedDocument> invoice =
            shop.records->convertEstimate(estimate->summary.id);
        QVERIFY2(invoice, qPrintable(invoice.error));
        QCOMPARE(invoice->summary.number, QStringLiteral("INV-0001"));
        QCOMPARE(invoice->summary.kind, DocumentKind::Invoice);
        // The two documents point at each other: the invoice through fromEstimateId and its
        // reference number, the estimate through convertedToId. The estimate is read afresh for
        // that, because the returned one dates from before the conversion.
        QCOMPARE(invoice->summary.fromEstimateId, estimate->summary.id);
        QCOMPARE(invoice->invoice.referenceNumber, QStringLiteral("QUO-0001"));
        QCOMPARE(invoice->invoice.items, estimate->invoice.items);
        QCOMPARE(invoice->settings.templateConfig.invoiceTitle, QStringLiteral("INVOICE"));
        const std::optional<IssuedDocument> after = shop.records->document(estimate->summary.id);
        QCOMPARE(after->summary.status, DocumentStatus::Converted);
        QCOMPARE(after->summary.convertedToId, invoice->summary.id);
        // Once only; and a converted estimate is not voided on its own.
        QVERIFY(!shop.records->convertEstimate(estimate->summary.id));
        QVERIFY(!shop.records->voidDocument(estimate->summary.id, QString()));
        QCOMPARE(shop.settings->settings().nextSequence, 2);
        QCOMPARE(sequences(shop, QStringLiteral("estimate")), oneTo(1));

        // One prefix for both kinds would give two documents one number: refused, and no
        // estimate number is spent on the refusal.
        QVERIFY(shop.records->setEstimatePrefix(QStringLiteral(" inv ")));
        shop.fillDraft(QStringLiteral("Cy"), QString(), 100);
        const RecordsResult<IssuedDocument> clash =
            shop.records->issueDraft(DocumentKind::Estimate);
        QVERIFY(!clash);
        QVERIFY(clash.error.contains(QStringLiteral("prefix")));
        // An empty prefix brings back EST. The number goes on at 2, since the sequence belongs to
        // the kind and not to the prefix, and the refused issue used none.
        QVERIFY(shop.records->setEstimatePrefix(QString()));
        QCOMPARE(shop.records->estimatePrefix(), QStringLiteral("EST"));
        QCOMPARE(shop.records->issueDraft(DocumentKind::Estimate)->summary.number,
                 QStringLiteral("EST-0002"));
    }

    // What the draft becomes when issued ("New estimate") is kept in the records: after a
    // restart the draft is still an estimate, and it is issued as one.
    void theDraftsKindSurvivesARestart()
    {
        Shop shop;
        QCOMPARE(shop.records->draftKind(), DocumentKind::Invoice);
        QSignalSpy changes(shop.records.get(), &RecordsController::changed);
        QVERIFY(shop.records->setDraftKind(DocumentKind::Estimate));
        QCOMPARE(changes.size(), 1);
        QVERIFY(shop.records->setDraftKind(DocumentKind::Estimate)); // no change, no signal
        QCOMPARE(changes.size(), 1);
        shop.restart();
        QCOMPARE(shop.records->draftKind(), DocumentKind::Estimate);
        shop.fillDraft(QStringLiteral("Dee"), QString(), 4200);
        const RecordsResult<IssuedDocument> issued =
            shop.records->issueDraft(shop.records->draftKind());
        QVERIFY2(issued, qPrintable(issued.error));
        QCOMPARE(issued->summary.kind, DocumentKind::Estimate);
        QCOMPARE(issued->summary.number, QStringLiteral("EST-0001"));
        // The way back has to survive a restart as well: the stored Estimate must be replaced, not
        // kept.
        QVERIFY(shop.records->setDraftKind(DocumentKind::Invoice));
        shop.restart();
        QCOMPARE(shop.records->draftKind(), DocumentKind::Invoice);
    }

    void theSettingsOfTheDayAreKept()
    {
        Shop shop;
        const QString logo = shop.dir.path() + QStringLiteral("/logo.png");
        QFile file(logo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Plain text is enough, since the bytes are compared and not drawn. Closing the file
        // flushes them before setLogo() is given the path.
        file.write("first logo bytes");
        file.close();
        QVERIFY(shop.settings->setLogo(logo));
        ShopProfile profile = shop.settings->settings().shop;
        profile.businessName = QStringLiteral("Fix-It");
        shop.settings->updateShop(profile);
        const IssuedDocument doc = shop.issueDraft(QStringLiteral("Ana"), QString(), 100);

        // Later the shop changes its name, template and logo.
        profile.businessName = QStringLiteral("Fix-It Pro");
        shop.settings->updateShop(profile);
        InvoiceTemplateConfig config = shop.settings->settings().templateConfig;
        config.accentColorValue = 0xFF112233;
        shop.settings->updateTemplate(config);
        // Same path, new content, as WriteOnly truncates the file. A record that kept just the
        // path would now show the second logo, so the bytes themselves must have been stored.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("second logo");
        file.close();
        QVERIFY(shop.settings->setLogo(logo));

        const std::optional<IssuedDocument> stored = shop.records->document(doc.summary.id);
        QCOMPARE(stored->settings.shop.businessName, QStringLiteral("Fix-It"));
        // The colour was untouched when the document was issued, so the template's default is
        // expected here, not 0xFF112233.
        QCOMPARE(stored->settings.templateConfig.accentColorValue,
                 InvoiceTemplateConfig{}.accentColorValue);
        QCOMPARE(stored->logoBytes, QByteArray("first logo bytes"));
        QCOMPARE(stored->logoExtension, QStringLiteral("png"));
        QCOMPARE(stored->invoice, doc.invoice);
    }

    void customersAreMergedByPhoneOrEmail_data()
    {
        QTest::addColumn<QString>("secondPhone");
        QTest::addColumn<QString>("secondEmail");
        QTest::addColumn<bool>("same");
        // Both spellings come down to the digits 491701234567. The e-mail is left empty, so the
        // phone alone has to make the match.
        QTest::newRow("phone written differently")
            << QStringLiteral("+49 (170) 123-4567") << QString() << true;
        QTest::newRow("e-mail in other case")
            << QString() << QStringLiteral(" ANA@Example.org ") << true;
        QTest::newRow("another phone") << QStringLiteral("+49 170 999 0000") << QString() << false;
    }
    void customersAreMergedByPhoneOrEmail()
    {
        QFETCH(QString, secondPhone);
        QFETCH(QString, secondEmail);
        QFETCH(bool, same);
        Shop shop;
        shop.fillDraft(QStringLiteral("Ana"), QStringLiteral("+49 170 1234567"), 100,
                       QStringLiteral("iPhone 12"));
        shop.draft->setCustomerEmail(QStringLiteral("ana@example.org"));
        const RecordsResult<IssuedDocument> first = shop.records->issueDraft();
        QVERIFY(first);
        shop.fillDraft(QStringLiteral("Ana Ruiz"), secondPhone, 200, QStringLiteral("Pixel 8"));
        shop.draft->setCustomerEmail(secondEmail);
        shop.draft->setCustomerAddress(QStringLiteral("Hauptstr. 5"));
        const RecordsResult<IssuedDocument> second = shop.records->issueDraft();
        QVERIFY(second);
        // Checked first, because two empty ids would compare as equal below and pass for a merge.
        QCOMPARE(first->summary.customerId.has_value(), true);
        QCOMPARE(first->summary.customerId == second->summary.customerId, same);
        // What follows looks at the merged customer, which the row with another phone does not
        // have.
        if (!same)
            return;
        const std::optional<CustomerRecord> customer =
            shop.records->customer(*first->summary.customerId);
        QCOMPARE(customer->name, QStringLiteral("Ana Ruiz")); // the newer name
        QCOMPARE(customer->address, QStringLiteral("Hauptstr. 5"));
        // In the phone row the second invoice came without an e-mail, so there it can be known
        // from the first invoice alone.
        QCOMPARE(customer->email.isEmpty(), false); // an empty field does not wipe a known one
        QCOMPARE(customer->documentCount, 2);
        const QList<CustomerDevice> devices = shop.records->customerDevices(customer->id);
        // The iPhone 12 of the first invoice and the Pixel 8 of the second; merging the customers
        // keeps both.
        QCOMPARE(devices.size(), 2);
        DocumentQuery theirs;
        theirs.customerId = customer->id;
        QCOMPARE(shop.records->count(theirs), 2);
        // The editor's autocomplete finds them by name, by phone digits and by e-mail.
        for (const QString& typed :
             {QStringLiteral("ruiz"), QStringLiteral("1701234"), QStringLiteral("ana@ex")}) {
            // 1701234 lies inside 491701234567, after the country code, so the search has to match
            // digits in the middle and ignore the spaces typed at issue. Exactly one hit also
            // shows that no second record for Ana was left behind.
            const QList<CustomerRecord> found = shop.records->customerSuggestions(typed);
            QVERIFY2(found.size() == 1 && found.first().id == customer->id, qPrintable(typed));
        }
    }
};

TORV_TEST_CLASS(IssuingTest);

#include "issuing_test.moc"
