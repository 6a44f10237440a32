/*
 * Drives the invoice draft and settings controllers over one store and checks both what they show
 * and what they save. An edit changes the shown value at once; settings are then written in the
 * same call, while draft edits wait for a debounce timer that most tests fire by hand. Studio
 * wires store, storage, settings and draft in that order, so stored texts have to be planted
 * before start(), which loads them. The store's write count and its switch for failing writes show
 * how often saving happens and what survives a failure.
 */
#include "test_classes.h"

#include "core/prefs/preferences_store.h"
#include "features/invoice/services/invoice_storage.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/invoice/state/invoice_settings_controller.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace torv;

namespace {

// Written out and not taken from the storage class, so texts planted here stand for documents from
// earlier runs and a renamed key makes the tests fail.
const QString kDraftKey = QStringLiteral("invoice_studio_draft_v1");
const QString kSettingsKey = QStringLiteral("invoice_studio_settings_v1");

// A store, the storage over it, the settings controller and a draft controller whose save
// timer the test fires by hand.
struct Studio {
    // Members are destroyed in reverse order, and that order is needed: both controllers may write
    // unsaved changes as they go, so the storage and the store have to outlive them.
    MemoryPreferencesStore preferences;
    QTemporaryDir dataDir;
    std::unique_ptr<InvoiceStorage> storage;
    std::unique_ptr<InvoiceSettingsController> settings;
    // Not owned: the draft controller holds the timer. The pointer is null before start() and
    // dangles once `draft` is reset, so fire() is only valid in between.
    ManualDebounceTimer* timer = nullptr;
    std::unique_ptr<InvoiceDraftController> draft;

    // Kept apart from construction so that a test can plant stored texts first. The settings
    // controller has to exist before the draft controller, because a fresh draft takes its number
    // and defaults from it.
    void start()
    {
        storage = std::make_unique<InvoiceStorage>(preferences, dataDir.path());
        settings = std::make_unique<InvoiceSettingsController>(*storage);
        auto manual = std::make_unique<ManualDebounceTimer>();
        // Taken before the move below, which leaves `manual` empty.
        timer = manual.get();
        draft = std::make_unique<InvoiceDraftController>(*storage, *settings, std::move(manual));
    }

    // Puts the text straight into the store's map, as there is no storage before start(). Calling
    // it after start() would not reach a controller that has already loaded.
    void storeSettings(const InvoiceSettings& s)
    {
        preferences.values.insert(kSettingsKey, QString::fromUtf8(s.toJson().toCompactJson()));
    }
    void storeDraft(const Invoice& invoice)
    {
        preferences.values.insert(kDraftKey, QString::fromUtf8(invoice.toJson().toCompactJson()));
    }
    // Parses the stored text anew, so it shows what a restart would find and not what the
    // controller holds. It needs start() to have run, and it still works after the controllers are
    // reset.
    std::optional<Invoice> storedDraft() const { return storage->loadDraft(); }
    std::optional<InvoiceSettings> storedSettings() const { return storage->loadSettings(); }
};

// Gives the line order as plain text; the ids are generated, so they cannot be named in an
// expected list.
QStringList descriptions(const Invoice& invoice)
{
    QStringList list;
    for (const InvoiceLineItem& line : invoice.items)
        list.append(line.description);
    return list;
}

} // namespace

// Each test sets up its own store and controllers, so no draft, number or write count carries over
// to the next.
class ControllersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstStartStoresDefaults()
    {
        Studio studio;
        studio.start();
        QVERIFY(studio.settings->isLoaded());
        QCOMPARE(studio.settings->settings().favorites, defaultFavoriteServices());
        // The fresh draft shows sequence 1 and takes nothing: a number is taken when a
        // document is issued.
        QCOMPARE(studio.storedSettings()->nextSequence, 1);
        // Only the two ends are compared, because today's date stands between them.
        QVERIFY(studio.draft->invoice().invoiceNumber.endsWith(QStringLiteral("-0001")));
        QVERIFY(studio.draft->invoice().invoiceNumber.startsWith(QStringLiteral("INV-")));
        QVERIFY(!studio.preferences.values.contains(kDraftKey)); // written only after an edit
        QVERIFY(!studio.draft->isSavePending());
    }

    // Six is the number of default favourites. An empty list is filled up with them while the rest
    // of the stored settings is kept, as FX shows; a list with entries of its own is left alone.
    void storedSettingsLoad_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("favorites");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("empty favourites get the defaults")
            << QStringLiteral(R"({"invoicePrefix":"FX","favorites":[]})") << 6
            << QStringLiteral("FX");
        QTest::newRow("own favourites kept")
            << QStringLiteral(R"({"invoicePrefix":"FX","favorites":[{"id":"a","name":"Only"}]})")
            << 1 << QStringLiteral("FX");
        // One value of the wrong type makes the settings unreadable as a whole, so the prefix
        // falls back to INV together with everything else.
        QTest::newRow("unreadable settings give defaults")
            << QStringLiteral(R"({"invoicePrefix":5})") << 6 << QStringLiteral("INV");
        QTest::newRow("garbage gives defaults")
            << QStringLiteral("not json") << 6 << QStringLiteral("INV");
    }
    void storedSettingsLoad()
    {
        QFETCH(QString, stored);
        QFETCH(int, favorites);
        QFETCH(QString, prefix);
        Studio studio;
        studio.preferences.values.insert(kSettingsKey, stored);
        studio.start();
        QCOMPARE(studio.settings->settings().favorites.size(), favorites);
        QCOMPARE(studio.settings->settings().invoicePrefix, prefix);
        QVERIFY(studio.storedSettings()); // rewritten readable at once
        QCOMPARE(studio.storedSettings()->favorites.size(), favorites);
    }

    void draftsTakeNoNumber()
    {
        Studio studio;
        // With sequence 7 and no date part the expected number is the fixed text INV-0007,
        // whatever day the test runs.
        InvoiceSettings stored = InvoiceSettings::defaults();
        stored.nextSequence = 7;
        stored.includeDateInNumber = false;
        studio.storeSettings(stored);
        studio.start();
        QCOMPARE(studio.draft->invoice().invoiceNumber, QStringLiteral("INV-0007"));
        QCOMPARE(studio.storedSettings()->nextSequence, 7);

        // Starting again, new or duplicated, shows the same next number and leaves no gap.
        studio.draft->setCustomerName(QStringLiteral("Ana"));
        studio.draft->duplicateCurrentInvoice();
        QCOMPARE(studio.draft->invoice().invoiceNumber, QStringLiteral("INV-0007"));
        QCOMPARE(studio.draft->invoice().customer.name, QStringLiteral("Ana"));
        studio.draft->newInvoice();
        QCOMPARE(studio.draft->invoice().invoiceNumber, QStringLiteral("INV-0007"));
        QCOMPARE(studio.storedSettings()->nextSequence, 7);
        // Duplicating and starting anew write the draft themselves and leave nothing to the timer,
        // so the stored draft can be read without firing it.
        QVERIFY(!studio.draft->isSavePending());
        QCOMPARE(studio.storedDraft()->invoiceNumber, QStringLiteral("INV-0007"));

        // Once the records have issued 7, the next draft shows 8.
        studio.settings->raiseNextSequence(8);
        // The larger value wins: 8 stays when 5 comes in. A late or repeated call therefore cannot
        // bring back a number already used.
        studio.settings->raiseNextSequence(5); // never back
        studio.draft->newInvoice();
        QCOMPARE(studio.draft->invoice().invoiceNumber, QStringLiteral("INV-0008"));
        QCOMPARE(studio.storedSettings()->nextSequence, 8);
    }

    void documentDefaultsApplyToNewDocuments()
    {
        Studio studio;
        studio.start();
        // Starts from the current defaults and changes some of them; the whole set is handed back
        // in one call.
        DocumentDefaults defaults = studio.settings->documentDefaults();
        defaults.currencyCode = QStringLiteral("EUR");
        defaults.taxEnabled = true;
        defaults.taxPercent = 19;
        defaults.taxLabel = QStringLiteral("VAT");
        defaults.warrantyText = QStringLiteral("6 months");
        defaults.termsText = QStringLiteral("Due in 14 days");
        defaults.invoicePrefix = QStringLiteral("sh");
        defaults.includeDateInNumber = false;
        studio.settings->updateDocumentDefaults(defaults);
        QCOMPARE(studio.settings->documentDefaults(), defaults);
        // Read back without any timer, since settings are saved within the call that changes them.
        QCOMPARE(studio.storedSettings()->defaultTaxLabel, QStringLiteral("VAT")); // stored

        studio.draft->newInvoice();
        const Invoice& invoice = studio.draft->invoice();
        QCOMPARE(invoice.currencyCode, QStringLiteral("EUR"));
        QVERIFY(invoice.taxEnabled);
        QCOMPARE(invoice.taxPercent, 19.0);
        QCOMPARE(invoice.taxLabel, QStringLiteral("VAT"));
        QCOMPARE(invoice.warrantyText, QStringLiteral("6 months"));
        QCOMPARE(invoice.termsText, QStringLiteral("Due in 14 days"));
        // The comparison above shows that "sh" is kept as typed, so it is upper-cased only when
        // the number is formed.
        QCOMPARE(invoice.invoiceNumber, QStringLiteral("SH-0001"));
    }

    void freshInvoiceTakesSettingsDefaults()
    {
        Studio studio;
        // Here the defaults come from settings stored earlier and are applied during start(), with
        // no call to newInvoice().
        InvoiceSettings stored = InvoiceSettings::defaults();
        stored.currencyCode = QStringLiteral("EUR");
        stored.defaultTaxEnabled = true;
        stored.defaultTaxPercent = 19;
        stored.defaultTaxLabel = QStringLiteral("MwSt");
        stored.defaultWarrantyText = QStringLiteral("1 year");
        stored.defaultTermsText = QStringLiteral("net 14");
        stored.templateConfig.templateId = InvoiceTemplateId::RepairShop;
        stored.templateConfig.showDeviceSection = false;
        stored.invoicePrefix = QStringLiteral("rp");
        studio.storeSettings(stored);
        studio.start();
        const Invoice& invoice = studio.draft->invoice();
        QCOMPARE(invoice.currencyCode, QStringLiteral("EUR"));
        QVERIFY(invoice.taxEnabled);
        QCOMPARE(invoice.taxPercent, 19.0);
        QCOMPARE(invoice.taxLabel, QStringLiteral("MwSt"));
        QCOMPARE(invoice.warrantyText, QStringLiteral("1 year"));
        QCOMPARE(invoice.termsText, QStringLiteral("net 14"));
        // The settings hold the template as an enum and the invoice as text, so RepairShop has to
        // arrive as "repairShop".
        QCOMPARE(invoice.templateId, QStringLiteral("repairShop"));
        QVERIFY(!invoice.showDeviceSection);
        // Only the start is compared: the lower-case "rp" has to come out upper-cased and be
        // followed by today's date.
        QVERIFY(invoice.invoiceNumber.startsWith(
            QStringLiteral("RP-") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
        QVERIFY(invoice.items.isEmpty());
    }

    // A stored draft is resumed only if it holds real content. A customer name counts; a reference
    // number alone does not, and such a draft is replaced by a fresh one.
    void draftResume_data()
    {
        QTest::addColumn<bool>("meaningful");
        QTest::newRow("customer named: resumed") << true;
        QTest::newRow("only a reference number: replaced") << false;
    }
    void draftResume()
    {
        QFETCH(bool, meaningful);
        Studio studio;
        // OLD-1 has a form the number service would not produce from these settings, so it shows
        // clearly whether the stored draft or a fresh one is in use.
        Invoice stored(QStringLiteral("OLD-1"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        stored.referenceNumber = QStringLiteral("R-9");
        if (meaningful)
            stored.customer.name = QStringLiteral("Ana");
        studio.storeDraft(stored);
        studio.start();
        if (meaningful) {
            // The whole value is compared, so resuming must not refresh the date, the number or
            // any default.
            QCOMPARE(studio.draft->invoice(), stored);          // same number and date
            QCOMPARE(studio.storedSettings()->nextSequence, 1); // no number reserved
        } else {
            QVERIFY(studio.draft->invoice().invoiceNumber != QStringLiteral("OLD-1"));
            QVERIFY(studio.draft->invoice().referenceNumber.isEmpty());
            QCOMPARE(studio.storedSettings()->nextSequence, 1);
        }
    }

    void burstOfEditsIsWrittenOnce()
    {
        Studio studio;
        studio.start();
        QSignalSpy changed(studio.draft.get(), &InvoiceDraftController::changed);
        // start() has already stored the settings, so the count is not zero and the checks have to
        // be relative to it.
        const int writesBefore = studio.preferences.writeCount;
        for (int i = 0; i < 10; ++i)
            studio.draft->setCustomerName(QStringLiteral("Name %1").arg(i));
        // Every edit is announced at once, so screens follow the typing although nothing has been
        // written yet.
        QCOMPARE(changed.count(), 10);
        QCOMPARE(studio.preferences.writeCount, writesBefore);
        QVERIFY(studio.draft->isSavePending());
        // Each edit starts the timer again, so the 500 ms run from the last edit. Ten edits mean
        // ten starts but only one write, and that write holds the last value, "Name 9".
        QCOMPARE(studio.timer->startCount, 10);
        QCOMPARE(studio.timer->lastDelay, std::chrono::milliseconds(500));
        studio.timer->fire();
        QCOMPARE(studio.preferences.writeCount, writesBefore + 1);
        QCOMPARE(studio.storedDraft()->customer.name, QStringLiteral("Name 9"));
        QVERIFY(!studio.draft->isSavePending());
    }

    void realTimerSavesAfterTheDelay()
    {
        MemoryPreferencesStore preferences;
        InvoiceStorage storage(preferences, QString());
        InvoiceSettingsController settings(storage);
        // With no timer passed in, the controller uses its own, so this covers the real waiting
        // that the hand-fired timer skips.
        InvoiceDraftController draft(storage, settings); // QTimer-based
        const int writesBefore = preferences.writeCount;
        for (int i = 0; i < 10; ++i)
            draft.setReferenceNumber(QString::number(i));
        QVERIFY(draft.isSavePending());
        // No event loop has run since the first edit, so the timer cannot have fired yet, however
        // slow the machine.
        QCOMPARE(preferences.writeCount, writesBefore);
        // The macro runs the event loop while it waits, which lets the timer fire. The 5000 ms are
        // only an upper limit, well above the delay of 500 ms.
        QTRY_COMPARE_WITH_TIMEOUT(preferences.writeCount, writesBefore + 1, 5000);
        QCOMPARE(storage.loadDraft()->referenceNumber, QStringLiteral("9"));
    }

    void newInvoiceCancelsPendingSave()
    {
        Studio studio;
        studio.start();
        // Kept as a copy, because newInvoice() replaces the invoice that the reference points
        // into.
        const QString firstNumber = studio.draft->invoice().invoiceNumber;
        studio.draft->setCustomerName(QStringLiteral("Ana"));
        QVERIFY(studio.draft->isSavePending());
        QVERIFY(studio.draft->hasUnsavedContent());
        studio.draft->newInvoice();
        // The pending save belonged to the draft being left. newInvoice() cancels it and writes
        // the fresh draft at once, which is why the store below already has an empty customer.
        QVERIFY(!studio.draft->isSavePending());
        QVERIFY(!studio.draft->hasUnsavedContent());
        QCOMPARE(studio.draft->invoice().invoiceNumber, firstNumber); // no number consumed
        QCOMPARE(studio.storedDraft()->invoiceNumber, studio.draft->invoice().invoiceNumber);
        QVERIFY(studio.storedDraft()->customer.isEmpty());
        const int writes = studio.preferences.writeCount;
        // Fires by hand after the cancel: a late timer must neither write again nor bring Ana
        // back.
        studio.timer->fire(); // nothing pending any more
        QCOMPARE(studio.preferences.writeCount, writes);
    }

    void failedWriteKeepsDraftAndNextSaveWritesIt()
    {
        Studio studio;
        studio.start();
        studio.preferences.failWrites = true;
        studio.draft->setCustomerName(QStringLiteral("Ana"));
        studio.timer->fire();
        // No draft had been written before, so after the failed write the store still has none.
        QVERIFY(!studio.storedDraft());
        QCOMPARE(studio.draft->invoice().customer.name,
                 QStringLiteral("Ana")); // nothing rolled back
        // The failed save has to leave a mark, or nothing would know that the shown draft and the
        // stored one differ.
        QVERIFY(studio.draft->hasUnwrittenChanges());

        studio.preferences.failWrites = false;
        // Edits another field on purpose. A save writes the whole document, so the name from the
        // failed attempt has to arrive along with the phone number.
        studio.draft->setCustomerPhone(QStringLiteral("555"));
        studio.timer->fire();
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE(studio.storedDraft()->customer,
                 (ContactInfo{QStringLiteral("Ana"), QStringLiteral("555"), {}, {}}));
        QVERIFY(!studio.draft->hasUnwrittenChanges());
    }

    void closingWritesWhatIsPendingOrFailed()
    {
        Studio studio;
        studio.start();
        studio.draft->setCustomerName(QStringLiteral("Pending"));
        studio.draft.reset(); // closed before the timer fired
        QCOMPARE(studio.storedDraft()->customer.name, QStringLiteral("Pending"));

        Studio failing;
        failing.start();
        failing.preferences.failWrites = true;
        failing.draft->setCustomerName(QStringLiteral("Retried"));
        // This write fails and uses up the timer. What saves the name later is the mark for
        // unwritten changes, which the controller acts on when it is destroyed.
        failing.timer->fire();
        // Writes have to work again before the reset, since closing gives the draft just this one
        // more try.
        failing.preferences.failWrites = false;
        failing.draft.reset();
        QCOMPARE(failing.storedDraft()->customer.name, QStringLiteral("Retried"));
    }

    void editsReplaceTheValue()
    {
        Studio studio;
        studio.start();
        InvoiceDraftController& d = *studio.draft;
        // A copy and not a reference, so the number and date from before the edits are still there
        // to compare with at the end.
        const Invoice before = d.invoice();
        d.setTemplateId(QStringLiteral("thermal"));
        d.setReferenceNumber(QStringLiteral("R"));
        d.setDueDate(QDateTime(QDate(2027, 1, 1), QTime(0, 0)));
        d.setCurrencyCode(QStringLiteral("GBP"));
        // The short texts all differ, so a setter that wrote to its neighbour's field would show
        // in the comparisons below.
        d.setCustomerName(QStringLiteral("n"));
        d.setCustomerPhone(QStringLiteral("p"));
        d.setCustomerEmail(QStringLiteral("e"));
        d.setCustomerAddress(QStringLiteral("a"));
        d.setDeviceBrand(QStringLiteral("b"));
        d.setDeviceModel(QStringLiteral("m"));
        d.setDeviceImei(QStringLiteral("i"));
        d.setDeviceProblem(QStringLiteral("pr"));
        d.setDeviceTechnician(QStringLiteral("t"));
        d.setDeviceNotes(QStringLiteral("no"));
        d.setDeviceSectionVisible(false);
        d.setInvoiceDiscount(DiscountKind::Percent, 5);
        d.setInvoiceTax(true, 8.5, QStringLiteral("VAT"));
        d.setAdditionalCharge(Money::ofMinor(100));
        d.setAmountPaid(Money::ofMinor(50));
        d.setPaymentMethod(PaymentMethodKind::Other);
        d.setPaymentMethodCustom(QStringLiteral("barter"));
        d.setCustomerNote(QStringLiteral("cn"));
        d.setWarrantyText(QStringLiteral("w"));
        d.setTermsText(QStringLiteral("tt"));
        d.setShowCustomerSignature(true);
        d.setShowTechnicianSignature(true);
        const Invoice& after = d.invoice();
        QCOMPARE(after.templateId, QStringLiteral("thermal"));
        QCOMPARE(after.dueDate, std::optional(QDateTime(QDate(2027, 1, 1), QTime(0, 0))));
        QCOMPARE(after.customer, (ContactInfo{"n", "p", "e", "a"}));
        QCOMPARE(after.device, (DeviceInfo{"b", "m", "i", "pr", "t", "no"}));
        QVERIFY(!after.showDeviceSection);
        QCOMPARE(after.invoiceDiscountKind, DiscountKind::Percent);
        QCOMPARE(after.invoiceDiscountValue, 5.0);
        QVERIFY(after.taxEnabled);
        QCOMPARE(after.taxPercent, 8.5);
        QCOMPARE(after.taxLabel, QStringLiteral("VAT"));
        QCOMPARE(after.additionalCharge.minor, 100);
        QCOMPARE(after.amountPaid.minor, 50);
        QCOMPARE(after.paymentMethod, std::optional(PaymentMethodKind::Other));
        QCOMPARE(after.paymentMethodCustom, QStringLiteral("barter"));
        QCOMPARE(after.customerNote, QStringLiteral("cn"));
        QCOMPARE(after.warrantyText, QStringLiteral("w"));
        QCOMPARE(after.termsText, QStringLiteral("tt"));
        QVERIFY(after.showCustomerSignature && after.showTechnicianSignature);
        // Number, date and QR fields have no operations and keep their values.
        QCOMPARE(after.invoiceNumber, before.invoiceNumber);
        QCOMPARE(after.invoiceDate, before.invoiceDate);

        // Switching tax off without a rate or label keeps both, so 8.5 and VAT are still there
        // when it is switched on again.
        d.setInvoiceTax(false);
        QVERIFY(!d.invoice().taxEnabled);
        QCOMPARE(d.invoice().taxPercent, 8.5);
        QCOMPARE(d.invoice().taxLabel, QStringLiteral("VAT"));
        // An empty optional means that no payment method is chosen, which differs from Other.
        d.setPaymentMethod(std::nullopt);
        QVERIFY(!d.invoice().paymentMethod);
    }

    void publishedValuesAreNotChangedLater()
    {
        Studio studio;
        studio.start();
        studio.draft->addBlankLineItem();
        // Invoices are values: this copy has to stay as it was shown, so an edit must build a new
        // value and not write into shared data.
        const Invoice shown = studio.draft->invoice(); // what a screen holds
        const QString id = shown.items.first().id;
        // The callback gets a line by value and returns the changed one; the controller puts the
        // result in place of the line with that id.
        studio.draft->updateLineItem(id, [](InvoiceLineItem line) {
            line.description = QStringLiteral("changed");
            return line;
        });
        QCOMPARE(shown.items.first().description, QString());
        QCOMPARE(studio.draft->invoice().items.first().description, QStringLiteral("changed"));
    }

    void lineOperations()
    {
        Studio studio;
        studio.start();
        InvoiceDraftController& d = *studio.draft;
        const QString blankId = d.addBlankLineItem();
        const InvoiceLineItem blank = d.invoice().items.last();
        QCOMPARE(blank.id, blankId);
        // Ids are random UUIDs, so lines made in different runs do not clash as counters would.
        QCOMPARE(QUuid(blankId).version(), QUuid::Random);
        QCOMPARE(blank.quantity, 1.0);
        QCOMPARE(blank.unitPrice, Money::zero());
        QCOMPARE(blank.discountKind, DiscountKind::None);

        // A local copy with its tax changed, to show that the line takes the rate from the service
        // passed in and not from the stored favourites.
        FavoriteService service = defaultFavoriteServices().first();
        service.defaultTaxPercent = 7;
        const QString favId = d.addFavoriteAsLineItem(service);
        const InvoiceLineItem fav = d.invoice().items.last();
        QCOMPARE(fav.id, favId);
        // The line gets an id of its own. With the favourite's id, adding the same service twice
        // would give two lines that updates and removals could not tell apart.
        QVERIFY(fav.id != service.id);
        QCOMPARE(fav.description, QStringLiteral("Screen Replacement"));
        QCOMPARE(fav.unitPrice.minor, 12000);
        QCOMPARE(fav.taxPercent, 7.0);
        QCOMPARE(fav.quantity, 1.0);

        // Set up after the two additions, so it counts only the signals from here on.
        QSignalSpy changed(&d, &InvoiceDraftController::changed);
        // An id that matches no line changes nothing in the list and is not an error.
        d.updateLineItem(QStringLiteral("no-such-id"),
                         [](const InvoiceLineItem& line) { return line; });
        QCOMPARE(changed.count(), 1); // still published and saved
        QVERIFY(d.isSavePending());

        d.removeLineItem(blankId);
        QCOMPARE(d.invoice().items.size(), 1);
        QCOMPARE(d.invoice().items.first().id, favId);
    }

    // The target is a gap in the list as it was before the move, not a final index. Moving A from
    // 0 to 2 means before C: once A is taken out that gap is index 1, so the result is B, A, C.
    // Gap 3 is the end.
    void reorder_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("first past the end") << 0 << 3 << QStringList{"B", "C", "A"};
        QTest::newRow("last to the front") << 2 << 0 << QStringList{"C", "A", "B"};
        QTest::newRow("down by one slot") << 0 << 2 << QStringList{"B", "A", "C"};
        QTest::newRow("onto itself") << 1 << 1 << QStringList{"A", "B", "C"};
        // A bad source or a negative target leaves the order alone, whereas a target past the end
        // is brought back to the end, so 99 acts like 3.
        QTest::newRow("source out of range ignored") << 5 << 0 << QStringList{"A", "B", "C"};
        QTest::newRow("negative target ignored") << 0 << -1 << QStringList{"A", "B", "C"};
        QTest::newRow("far target goes to the end") << 0 << 99 << QStringList{"B", "C", "A"};
    }
    void reorder()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        Studio studio;
        studio.start();
        // Blank lines look alike, so each one gets its letter through an update by the id just
        // returned.
        for (const char* name : {"A", "B", "C"}) {
            const QString id = studio.draft->addBlankLineItem();
            studio.draft->updateLineItem(id, [name](InvoiceLineItem line) {
                line.description = QString::fromLatin1(name);
                return line;
            });
        }
        studio.draft->reorderLineItem(from, to);
        QCOMPARE(descriptions(studio.draft->invoice()), order);
    }

    void settingsOperations()
    {
        Studio studio;
        studio.start();
        InvoiceSettingsController& s = *studio.settings;
        QSignalSpy changed(&s, &InvoiceSettingsController::changed);

        const FavoriteService added =
            s.addFavorite(QStringLiteral("Water damage"), Money::fromMajor(45), 5, true);
        // The six default favourites come first, so the new one is sorted at 6, and the stored
        // list then has 7 entries.
        QCOMPARE(added.sortOrder, 6);
        QVERIFY(added.isFavorite);
        QCOMPARE(QUuid(added.id).version(), QUuid::Random);
        QCOMPARE(s.settings().favorites.last(), added);
        QCOMPARE(studio.storedSettings()->favorites.size(), 7);
        QVERIFY(!s.addFavorite(QStringLiteral("Unstarred"), Money::zero(), 0, false).isFavorite);

        // Toggling finds the entry by id and changes it in place: Labor stays at index 4 and goes
        // from unstarred to starred.
        s.toggleFavoriteStar(QStringLiteral("svc_labor"));
        QVERIFY(s.settings().favorites.at(4).isFavorite);
        QCOMPARE(s.settings().favorites.at(4).name, QStringLiteral("Labor"));

        // A changed copy that keeps its id, so it replaces the entry at index 1 and is not added
        // as a new one.
        FavoriteService renamed = s.settings().favorites.at(1);
        renamed.name = QStringLiteral("Battery");
        s.updateFavorite(renamed);
        QCOMPARE(s.settings().favorites.at(1).name, QStringLiteral("Battery"));

        s.deleteFavorite(QStringLiteral("svc_screen"));
        // Six defaults plus two added less one deleted makes 7, and the battery entry moves up to
        // the front.
        QCOMPARE(s.settings().favorites.size(), 7);
        QCOMPARE(s.settings().favorites.first().id, QStringLiteral("svc_battery"));

        const int writes = studio.preferences.writeCount;
        s.toggleFavoriteStar(QStringLiteral("unknown"));
        QCOMPARE(studio.preferences.writeCount, writes + 1); // published and saved all the same

        ShopProfile shop;
        shop.businessName = QStringLiteral("Fix It");
        s.updateShop(shop);
        QCOMPARE(studio.storedSettings()->shop.businessName, QStringLiteral("Fix It"));

        // Starts from the current template, because updateTemplate takes a whole configuration.
        InvoiceTemplateConfig config = s.settings().templateConfig;
        config.accentColorValue = 0xFF000000;
        s.updateTemplate(config);
        QCOMPARE(studio.storedSettings()->templateConfig.accentColorValue, 0xFF000000u);
        // One signal for each changing call: two additions, two toggles (one with an unknown id),
        // an update, a deletion, the shop and the template.
        QCOMPARE(changed.count(), 8);
    }

    void logo()
    {
        Studio studio;
        studio.start();
        InvoiceSettingsController& s = *studio.settings;
        QTemporaryDir source;
        const QString gif = source.filePath(QStringLiteral("logo.gif"));
        QFile file(gif);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("GIF89a");
        // Closed here so that the bytes are on disk before the import and the later copy read the
        // file.
        file.close();

        const int writes = studio.preferences.writeCount;
        // A refused import reports false and leaves the settings alone. The write count shows that
        // no save took place either.
        QVERIFY(!s.setLogo(gif));
        QCOMPARE(studio.preferences.writeCount, writes); // nothing changed, nothing saved
        QVERIFY(!s.settings().shop.logoPath);

        const QString png = source.filePath(QStringLiteral("logo.png"));
        // The same bytes under a .png name are accepted, so the extension decides and not the
        // content.
        QVERIFY(QFile::copy(gif, png));
        QVERIFY(s.setLogo(png));
        // The settings point to the copy in the data folder and not to the chosen file, so the
        // logo stays usable when the source is gone.
        const QString copied = s.settings().shop.logoPath.value_or(QString());
        QCOMPARE(copied, studio.dataDir.path() + QStringLiteral("/invoice/shop_logo.png"));
        QVERIFY(studio.storage->logoExists(copied));
        QCOMPARE(studio.storedSettings()->shop.logoPath, std::optional(copied));

        // Clearing only drops the path from the settings.
        s.clearLogo();
        QVERIFY(!s.settings().shop.logoPath);
        QVERIFY(QFileInfo::exists(copied)); // the copy stays on disk
    }

    void settingsFailedWriteIsRetried()
    {
        Studio studio;
        studio.start();
        studio.preferences.failWrites = true;
        studio.settings->raiseNextSequence(3); // the records issued 1 and 2
        // Unlike the draft, settings have no timer: the save was tried within the call, and its
        // failure is remembered here.
        QVERIFY(studio.settings->hasUnsavedChanges());
        QCOMPARE(studio.settings->settings().nextSequence, 3); // published anyway
        studio.preferences.failWrites = false;
        // The draft controller was built on the settings controller, so it has to go first.
        studio.draft.reset();
        // Destroying the settings controller tries the failed save once more. The storage stays
        // alive, so the result can still be read back below.
        studio.settings.reset();
        QCOMPARE(studio.storedSettings()->nextSequence, 3);
    }
};

TORV_TEST_CLASS(ControllersTest);

#include "controllers_test.moc"
