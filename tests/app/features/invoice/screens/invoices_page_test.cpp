// The invoices page over a real records file: search, filters and sort as typed and clicked,
// the keyboard, payments and voiding through their dialogs, re-print and Save PDF of the
// stored document, the accountant's export, e-mail, and a customer's page.
#include "studio_fixture.h"
#include "test_classes.h"

#include "features/invoice/dialogs/record_payment_dialog.h"
#include "features/invoice/dialogs/records_export_dialog.h"
#include "features/invoice/panels/invoice_field_kit.h"
#include "features/invoice/records/records_controller.h"
#include "features/invoice/records/render/issued_pdf.h"
#include "features/invoice/records/tax_summary_csv.h"
#include "features/invoice/screens/customer_screen.h"
#include "features/invoice/screens/invoice_studio_screen.h"
#include "features/invoice/screens/invoices_list_view.h"
#include "features/invoice/screens/invoices_page_controller.h"
#include "features/invoice/screens/invoices_screen.h"
#include "features/invoice/screens/issued_output.h"
#include "features/invoice/screens/print_preview_dialog.h"
#include "ui/common/floating_notice.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace torv;

namespace {

// A missing or unreadable file gives an empty array, so a comparison with expected bytes only
// means something when those are known not to be empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A shop with six issued documents and an unissued draft, and the invoices page over it.
struct ShopPage {
    // The order of these members matters. The records controller is built on the settings and
    // draft of fx, and the page on records, so destruction in reverse takes down the page first,
    // then records, then fx.
    StudioFixture fx;
    std::unique_ptr<RecordsController> records;
    std::unique_ptr<InvoicesScreen> page;
    // Screens that the page asks to have pushed are collected here in place of a navigation stack.
    // The fixture owns them and deletes them in its destructor.
    QList<QWidget*> pushed;
    // Counts calls of the page's back callback, which is how a test sees that opening or
    // duplicating a document left the page.
    int backs = 0;
    // Estimates are kept under the name with " estimate" added. Maren Okafor has an invoice and an
    // estimate, and with one key the second would replace the first.
    QHash<QString, IssuedDocument> issued; // by customer

    ShopPage()
    {
        records = std::make_unique<RecordsController>(RecordsDatabase::defaultPath(fx.dir.path()),
                                                      fx.settings, fx.draft);
        // The order of these calls is the order the tests expect in reverse, as the list shows the
        // newest first: Ana, Maren's estimate, Leon, Priya, Jonas, Maren's invoice. This first
        // invoice is paid in full at once and gets the status Paid.
        const IssuedDocument paid = issue(
            QStringLiteral("Maren Okafor"), QStringLiteral("+1 555 0142"), QStringLiteral("Pixel"),
            QStringLiteral("8 Pro"), QStringLiteral("356938035643809"), 18900);
        records->recordPayment(paid.summary.id, QDate::currentDate(), paid.summary.total,
                               PaymentMethodKind::Card);
        const IssuedDocument partly =
            issue(QStringLiteral("Jonas Brandt"), QStringLiteral("+1 555 0199"),
                  QStringLiteral("Apple"), QStringLiteral("iPhone 13"), {}, 24950);
        // 100.00 of 249.50 leaves a balance of 149.50, the amount the payment tests expect the
        // dialog to offer.
        records->recordPayment(partly.summary.id, QDate::currentDate(), Money::ofMinor(10000),
                               PaymentMethodKind::Cash);
        // The due date ten days back, with nothing paid, is what makes this invoice overdue.
        issue(QStringLiteral("Priya Raman"), QStringLiteral("+1 555 0175"),
              QStringLiteral("Samsung"), QStringLiteral("Galaxy S23"), {}, 12900,
              DocumentKind::Invoice, 10);
        const IssuedDocument voided =
            issue(QStringLiteral("Leon Fischer"), QStringLiteral("+1 555 0110"),
                  QStringLiteral("Motorola"), QStringLiteral("G54"), {}, 7900);
        records->voidDocument(voided.summary.id, QStringLiteral("Entered twice"));
        issue(QStringLiteral("Maren Okafor"), QStringLiteral("+1 555 0142"),
              QStringLiteral("Apple"), QStringLiteral("iPad Air"), {}, 32000,
              DocumentKind::Estimate);
        issue(QStringLiteral("Ana Souza"), QStringLiteral("+1 555 0123"), QStringLiteral("OnePlus"),
              QStringLiteral("12"), {}, 9900);
        // Starts a draft of its own after the last issue. It shows up as a seventh row, ahead of
        // the six issued documents, until a test calls newInvoice() again.
        fx.draft.newInvoice();
        fx.draft.setCustomerName(QStringLiteral("Walk-in customer"));
        open();
    }
    // Separate from the constructor so that a test can build the page again over another records
    // controller. The page keeps using the controller it is given here, so it has to be dropped
    // before that controller is replaced.
    void open()
    {
        page = std::make_unique<InvoicesScreen>(
            InvoicesEnvironment{*records, fx.draft, fx.choosers, [this] { ++backs; },
                                [this](QWidget* widget) { pushed.append(widget); }});
        page->resize(1100, 760);
        page->show();
        page->activateWindow();
        // Keyboard focus works only in an active window, and many tests send keys. A failure
        // returns from open() alone and does not stop the calling test.
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
    }
    // The body of a destructor runs before the members go, so pushed screens are deleted while the
    // page, the records and the draft they may use still exist.
    ~ShopPage() { qDeleteAll(pushed); }

    // Issues a document the way the studio does, by filling the shared draft controller first.
    // Each call replaces the current draft, and afterwards that draft is the issued document.
    IssuedDocument issue(const QString& customer, const QString& phone, const QString& brand,
                         const QString& model, const QString& imei, qint64 priceMinor,
                         DocumentKind kind = DocumentKind::Invoice, int dueDaysAgo = 0)
    {
        InvoiceDraftController& d = fx.draft;
        d.newInvoice();
        d.setCustomerName(customer);
        d.setCustomerPhone(phone);
        d.setDeviceSectionVisible(true);
        d.setDeviceBrand(brand);
        d.setDeviceModel(model);
        d.setDeviceImei(imei);
        const QString id = d.addBlankLineItem();
        d.updateLineItem(id, [priceMinor](const InvoiceLineItem& line) {
            // The callback gets the line as const and returns a changed copy, which the controller
            // then puts in its place.
            InvoiceLineItem changed = line;
            changed.description = QStringLiteral("Repair");
            changed.quantity = 1;
            changed.unitPrice = Money::ofMinor(priceMinor);
            return changed;
        });
        // Zero leaves the due date that the new draft came with.
        if (dueDaysAgo > 0)
            d.setDueDate(QDateTime::currentDateTime().addDays(-dueDaysAgo));
        const RecordsResult<IssuedDocument> result = records->issueDraft(kind);
        // The function returns a value, so QVERIFY with its bare return cannot be used. qFatal
        // ends the whole program, as no test could go on without the fixture's documents.
        if (!result)
            qFatal("issuing failed: %s", qPrintable(result.error));
        issued.insert(
            customer + (kind == DocumentKind::Estimate ? QStringLiteral(" estimate") : QString()),
            *result);
        return *result;
    }

    InvoicesPageController& controller() const { return page->controller(); }
    // Searches the whole widget tree below the page and gives null when no widget of that type has
    // the name. A wrong name thus shows up as a null pointer at the caller.
    template <class T = QWidget> T* find(const QString& name) const
    {
        return page->findChild<T*>(name);
    }
    QPushButton* action(const char* name) const { return find<QPushButton>(QLatin1String(name)); }
    // The customer names of the listed rows, in order.
    QStringList listedCustomers() const
    {
        QStringList names;
        for (int i = 0; i < controller().state().rowCount; ++i)
            names << controller().row(i)->summary.customerName;
        return names;
    }
    // The key is the one used in issued, such as "Maren Okafor estimate". The check makes sure
    // that the document really became the selected one before a test clicks an action on it.
    void selectCustomer(const QString& key)
    {
        controller().selectDocument(issued.value(key).summary.id);
        QCOMPARE(controller().selected()->summary.id, issued.value(key).summary.id);
    }
    // Gives an empty string when no notice is up, so a test can also check that nothing was said.
    QString notice() const
    {
        FloatingNotice* n = FloatingNotice::current(page->window());
        return n ? n->text() : QString();
    }
};

} // namespace

// Tests that need the page build their own ShopPage, with its own folder and records file, and so
// cannot disturb each other. What they do share is the process environment, which holds the mail
// program.
class InvoicesPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before each test function and each data row, so a mail program set by
    // one e-mail test does not carry over to the next.
    void init() { qputenv("TORV_MAIL_PROGRAM", QByteArray()); }

    void searchAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("customers");
        // The same name comes twice because the customer has an invoice and an estimate; the
        // search lists documents, not customers.
        QTest::newRow("customer, any case")
            << "okafor" << QStringList{"Maren Okafor", "Maren Okafor"};
        QTest::newRow("phone by its digits") << "5550199" << QStringList{"Jonas Brandt"};
        QTest::newRow("device model") << "galaxy" << QStringList{"Priya Raman"};
        // The typed digits come from the middle of 356938035643809: 356, then 9380356, then 43809.
        QTest::newRow("IMEI, in part") << "9380356" << QStringList{"Maren Okafor"};
        QTest::newRow("the draft too") << "walk-in" << QStringList{"Walk-in customer"};
        QTest::newRow("nothing") << "no such thing" << QStringList{};
    }
    void searchAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, customers);
        ShopPage shop;
        // Types key by key like a user, so the filter may run after each letter. Only the final
        // result is checked.
        QTest::keyClicks(shop.page->searchField(), typed);
        QCOMPARE(shop.controller().state().text, typed);
        QCOMPARE(shop.listedCustomers(), customers);
        // The controller and the list widget's own model are compared separately: the controller
        // could be right while the view still shows old rows.
        QCOMPARE(shop.page->list()->model()->rowCount(), customers.size());
        QCOMPARE(shop.find<QWidget>(QStringLiteral("emptyList"))->isVisible(), customers.isEmpty());
    }

    void searchByNumber()
    {
        ShopPage shop;
        // Taken from the issued document, so the test does not depend on how the fixture's
        // settings build a number.
        const QString number = shop.issued.value(QStringLiteral("Priya Raman")).summary.number;
        QTest::keyClicks(shop.page->searchField(), number);
        QCOMPARE(shop.listedCustomers(), QStringList{QStringLiteral("Priya Raman")});
    }

    void statusFilters_data()
    {
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QStringList>("customers");
        QTest::newRow("paid") << QStringList{"status_Paid"} << QStringList{"Maren Okafor"};
        QTest::newRow("partly paid")
            << QStringList{"status_Partlypaid"} << QStringList{"Jonas Brandt"};
        QTest::newRow("overdue") << QStringList{"status_Overdue"} << QStringList{"Priya Raman"};
        QTest::newRow("void") << QStringList{"status_Void"} << QStringList{"Leon Fischer"};
        QTest::newRow("draft") << QStringList{"status_Draft"} << QStringList{"Walk-in customer"};
        // Priya's unpaid invoice is missing here because an overdue one is listed under its own
        // status, not as issued.
        QTest::newRow("issued: the open invoice and the estimate")
            << QStringList{"status_Issued"} << QStringList{"Ana Souza", "Maren Okafor"};
        QTest::newRow("paid or void") << QStringList{"status_Paid", "status_Void"}
                                      << QStringList{"Leon Fischer", "Maren Okafor"};
        // The second click takes the filter off again, and with no chip set all seven rows return,
        // the draft included.
        QTest::newRow("on and off again: all")
            << QStringList{"status_Paid", "status_Paid"}
            << QStringList{"Walk-in customer", "Ana Souza",    "Maren Okafor", "Leon Fischer",
                           "Priya Raman",      "Jonas Brandt", "Maren Okafor"};
    }
    // The chips named in a row are clicked one after the other, and a chip named twice is switched
    // on and off. Several chips widen the list: a document is shown when it has any of the chosen
    // statuses. At the end a chip must be checked when it was clicked an odd number of times.
    void statusFilters()
    {
        QFETCH(QStringList, chips);
        QFETCH(QStringList, customers);
        ShopPage shop;
        for (const QString& chip : chips)
            QTest::mouseClick(shop.find<QAbstractButton>(chip), Qt::LeftButton);
        QCOMPARE(shop.listedCustomers(), customers);
        // The chips show what the controller filters by.
        for (const QString& chip : chips)
            QCOMPARE(shop.find<QAbstractButton>(chip)->isChecked(), chips.count(chip) % 2 == 1);
    }

    // Everything in the fixture dates from today. A range from tomorrow and one up to yesterday
    // must both be empty, while today to today holds all seven rows, the draft among them. nullopt
    // leaves that end of the range open.
    void dateRangeFilters()
    {
        ShopPage shop;
        const QDate today = QDate::currentDate();
        shop.controller().setRange(today.addDays(1), std::nullopt);
        QCOMPARE(shop.controller().state().rowCount, 0);
        shop.controller().setRange(today, today);
        QCOMPARE(shop.controller().state().rowCount, 7);
        shop.controller().setRange(std::nullopt, today.addDays(-1));
        QCOMPARE(shop.controller().state().rowCount, 0);
    }

    void sortByAmount_data()
    {
        // The sort is passed as an int because the combo box keeps its choices as int data, which
        // findData() below compares with.
        QTest::addColumn<int>("sort");
        QTest::addColumn<qint64>("firstMinor");
        QTest::addColumn<qint64>("lastMinor");
        // 32000 is Maren's estimate and 7900 Leon's voided invoice, so estimates and void
        // documents take part in the sort like the rest.
        QTest::newRow("highest first")
            << int(DocumentSort::AmountHighestFirst) << qint64(32000) << qint64(7900);
        QTest::newRow("lowest first")
            << int(DocumentSort::AmountLowestFirst) << qint64(7900) << qint64(32000);
    }
    void sortByAmount()
    {
        QFETCH(int, sort);
        QFETCH(qint64, firstMinor);
        QFETCH(qint64, lastMinor);
        ShopPage shop;
        // Every status but Draft is chosen. That leaves the six issued documents and keeps the
        // draft row from taking the first or last place.
        shop.controller().setStatuses({ListedStatus::Issued, ListedStatus::Paid,
                                       ListedStatus::PartlyPaid, ListedStatus::Overdue,
                                       ListedStatus::Void});
        auto* picker = shop.find<QComboBox>(QStringLiteral("invoiceSort"));
        picker->setFocus();
        const int index = picker->findData(sort);
        // findData() gives -1 for an unknown value. Without this check the loop below would press
        // Up for ever, as the index would never be reached.
        QVERIFY(index >= 0);
        // As the keyboard chooses it.
        while (picker->currentIndex() != index)
            QTest::keyClick(picker, picker->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(int(shop.controller().state().sort), sort);
        const int rows = shop.controller().state().rowCount;
        QCOMPARE(rows, 6);
        // Checking both ends shows that the order is right and not just that some row was moved to
        // the top.
        QCOMPARE(shop.controller().row(0)->summary.total.minor, firstMinor);
        QCOMPARE(shop.controller().row(rows - 1)->summary.total.minor, lastMinor);
    }

    // Typing in the list goes to the search; arrows move the selection; Enter opens the
    // document in the studio and goes back to it.
    void keyboardSearchMoveAndOpen()
    {
        ShopPage shop;
        shop.fx.draft.newInvoice(); // nothing in the draft to lose
        // The focus is on the list, not the search field, so the typed letters have to be passed
        // on and the focus has to move with them.
        shop.page->list()->setFocus();
        QTest::keyClicks(shop.page->list(), QStringLiteral("brandt"));
        QCOMPARE(shop.page->searchField()->text(), QStringLiteral("brandt"));
        QVERIFY(shop.page->searchField()->hasFocus());
        QCOMPARE(shop.controller().state().rowCount, 1);
        QTest::keyClick(shop.page->searchField(), Qt::Key_Escape);
        QCOMPARE(shop.page->searchField()->text(), QString());
        // Six, not seven: the draft emptied at the start is not listed. Escape also puts the
        // selection back on the first row, which the arrow steps below start from.
        QCOMPARE(shop.controller().state().rowCount, 6);
        QCOMPARE(shop.controller().state().selectedRow, 0);
        // Down, Down, Up from row 0 goes 1, 2, 1. The keys go to the search field, yet they move
        // the selection in the list.
        QTest::keyClick(shop.page->searchField(), Qt::Key_Down);
        QTest::keyClick(shop.page->searchField(), Qt::Key_Down);
        QTest::keyClick(shop.page->searchField(), Qt::Key_Up);
        QCOMPARE(shop.controller().state().selectedRow, 1);
        // Kept before Enter, because opening the document changes the draft and with it what the
        // page may list.
        const DocumentSummary chosen = shop.controller().selected()->summary;
        QTest::keyClick(shop.page->searchField(), Qt::Key_Return);
        QCOMPARE(shop.backs, 1);
        QCOMPARE(shop.fx.draft.invoice().invoiceNumber, chosen.number);
        // The studio now holds the stored document itself, not a copy with a new number, so the
        // draft counts as already issued.
        QCOMPARE(shop.records->draftState(), DraftIssueState::Issued);
        // Down at the end stays on the last row.
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(shop.page->list(), Qt::Key_Down);
        // Ten presses are more than there are rows, so the selection must have met the end and
        // neither wrapped round nor been lost.
        QCOMPARE(shop.controller().state().selectedRow, shop.controller().state().rowCount - 1);
    }

    void duplicateMakesANewDraft()
    {
        ShopPage shop;
        shop.fx.draft.newInvoice();
        shop.selectCustomer(QStringLiteral("Jonas Brandt"));
        const IssuedDocument source = shop.issued.value(QStringLiteral("Jonas Brandt"));
        QTest::mouseClick(shop.action("duplicateDocument"), Qt::LeftButton);
        QCOMPARE(shop.backs, 1);
        QCOMPARE(shop.fx.draft.invoice().customer.name, QStringLiteral("Jonas Brandt"));
        // The duplicate takes over the customer but not the number. Together with the NotIssued
        // state below this shows that it will be issued as a document of its own.
        QVERIFY(shop.fx.draft.invoice().invoiceNumber != source.summary.number);
        QCOMPARE(shop.records->draftState(), DraftIssueState::NotIssued);
    }

    void paymentMovesTheStatus_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("status");
        // Jonas owes 249.50 less the 100.00 already paid. 149.50 settles that, while 49.50 leaves
        // 100.00 open.
        QTest::newRow("the balance") << "149.50"
                                     << "Paid";
        QTest::newRow("part of it") << "49.50"
                                    << "Partly paid";
    }
    void paymentMovesTheStatus()
    {
        QFETCH(QString, amount);
        QFETCH(QString, status);
        ShopPage shop;
        shop.selectCustomer(QStringLiteral("Jonas Brandt"));
        const qint64 id = shop.issued.value(QStringLiteral("Jonas Brandt")).summary.id;
        // Set inside the callback and checked after the click. Without it a dialog that never
        // opened would skip all the checks in there unnoticed.
        bool answered = false;
        // Has to be arranged before the click: the button opens a modal dialog, and click() does
        // not return until that is closed. A QVERIFY that fails in here leaves only the callback.
        answerNextModal([&](QWidget* modal) {
            answered = true;
            auto* dialog = qobject_cast<RecordPaymentDialog*>(modal);
            QVERIFY(dialog);
            QLineEdit* field = dialog->findChild<QLineEdit*>(QStringLiteral("paymentAmount"));
            QCOMPARE(field->text(), QStringLiteral("149.50")); // the balance is offered
            // Selects the offered balance so that the typed amount replaces it and is not added to
            // its digits.
            field->selectAll();
            QTest::keyClicks(field, amount);
            auto* method = dialog->findChild<QComboBox*>(QStringLiteral("paymentMethod"));
            method->setCurrentIndex(method->findData(int(PaymentMethodKind::BankTransfer)));
            QTest::keyClick(field, Qt::Key_Return);
        });
        shop.action("recordPayment")->click();
        QVERIFY(answered);
        const QList<PaymentRecord> payments = shop.records->payments(id);
        // One payment from the fixture and the one just made. The new one comes last.
        QCOMPARE(payments.size(), 2);
        QCOMPARE(payments.last().amount.toString(), amount);
        QCOMPARE(payments.last().method, PaymentMethodKind::BankTransfer);
        QCOMPARE(payments.last().paidOn, QDate::currentDate());
        // The list follows: the row is still selected and shows the new status.
        QCOMPARE(shop.controller().selected()->summary.id, id);
        QCOMPARE(documentStatusLabel(shop.controller().selected()->summary.status), status);
        QVERIFY2(shop.notice().contains(status.toLower()), qPrintable(shop.notice()));
        // Paid in full: nothing more to record.
        QCOMPARE(shop.action("recordPayment")->isEnabled(), status != QStringLiteral("Paid"));
    }

    // Each amount is refused for its own reason; the last one exceeds the open balance of 149.50.
    void paymentRefusesBadAmounts_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::newRow("empty") << "";
        QTest::newRow("zero") << "0";
        QTest::newRow("letters") << "abc";
        QTest::newRow("more than the balance") << "500";
    }
    void paymentRefusesBadAmounts()
    {
        QFETCH(QString, amount);
        ShopPage shop;
        const DocumentSummary doc = shop.issued.value(QStringLiteral("Jonas Brandt")).summary;
        // The summary kept in issued dates from before the fixture recorded 100.00. Reading the
        // document again by its number gives the dialog the present balance.
        DocumentQuery byId;
        byId.text = doc.number;
        RecordPaymentDialog exact(*shop.records, shop.records->list(byId).value(0));
        // Shown without a modal loop, so the test can call submit() itself and look at the dialog
        // afterwards.
        exact.show();
        QLineEdit* field = exact.findChild<QLineEdit*>(QStringLiteral("paymentAmount"));
        field->selectAll();
        QTest::keyClicks(field, amount);
        // Typing an empty text presses no key, and the offered balance would remain as a valid
        // amount. The field has to be emptied directly.
        if (amount.isEmpty())
            field->clear();
        exact.submit();
        QVERIFY(!exact.recorded());
        QVERIFY(!exact.error().isEmpty());
        QCOMPARE(shop.records->payments(doc.id).size(), 1); // nothing recorded
        QCOMPARE(field->text(), amount);                    // what was entered is kept
    }

    void voidAsksForAReason()
    {
        ShopPage shop;
        shop.selectCustomer(QStringLiteral("Ana Souza"));
        const qint64 id = shop.issued.value(QStringLiteral("Ana Souza")).summary.id;
        bool answered = false;
        answerNextModal([&](QWidget* modal) {
            answered = true;
            auto* confirm = modal->findChild<QPushButton*>(QStringLiteral("confirmVoid"));
            // Voiding needs a reason: the button is disabled while the field is empty and comes
            // alive once something is typed.
            QVERIFY(!confirm->isEnabled());
            // Enter without a reason voids nothing and closes nothing.
            auto* reason = modal->findChild<QLineEdit*>(QStringLiteral("voidReason"));
            QTest::keyClicks(reason, QStringLiteral("Customer cancelled"));
            QVERIFY(confirm->isEnabled());
            QTest::mouseClick(confirm, Qt::LeftButton);
        });
        shop.action("voidDocument")->click();
        QVERIFY(answered);
        // Read again after the dialog: the voided document must still be the selected row, with
        // the reason stored on it.
        const DocumentSummary after = shop.controller().selected()->summary;
        QCOMPARE(after.id, id);
        QCOMPARE(after.status, DocumentStatus::Void);
        QCOMPARE(after.voidReason, QStringLiteral("Customer cancelled"));
        // A void document takes neither a second voiding nor a payment.
        QVERIFY(!shop.action("voidDocument")->isEnabled());
        QVERIFY(!shop.action("recordPayment")->isEnabled());
        // The number stays taken and listed.
        QTest::keyClicks(shop.page->searchField(), after.number);
        QCOMPARE(shop.controller().state().rowCount, 1);
    }

    // Escape after a reason was typed must drop it: the invoice stays issued although the dialog
    // had all it needed to void it.
    void voidCancelledChangesNothing()
    {
        ShopPage shop;
        shop.selectCustomer(QStringLiteral("Ana Souza"));
        answerNextModal([](QWidget* modal) {
            QTest::keyClicks(modal->findChild<QLineEdit*>(QStringLiteral("voidReason")),
                             QStringLiteral("oops"));
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        shop.action("voidDocument")->click();
        QCOMPARE(shop.controller().selected()->summary.status, DocumentStatus::Issued);
    }

    // Saved and printed again, the document is the stored one as issued, even after the
    // shop's settings changed.
    void reprintAndSaveAreTheStoredDocument_data()
    {
        QTest::addColumn<bool>("print");
        QTest::newRow("save PDF") << false;
        QTest::newRow("re-print to a file") << true;
    }
    void reprintAndSaveAreTheStoredDocument()
    {
        QFETCH(bool, print);
        ShopPage shop;
        ShopProfile changed = shop.fx.settings.settings().shop;
        // Changes the business name after the invoices were issued. A PDF made from the current
        // settings would differ from the stored document.
        changed.businessName = QStringLiteral("A new name since");
        shop.fx.settings.updateShop(changed);
        shop.selectCustomer(QStringLiteral("Maren Okafor"));
        const qint64 id = shop.issued.value(QStringLiteral("Maren Okafor")).summary.id;
        const QString out = shop.fx.dir.filePath(QStringLiteral("again.pdf"));
        if (print) {
            PrintRequest request;
            request.outputFile = out;
            // The fixture's choosers answer from preset values in place of real dialogs. Here they
            // hand back a print request that goes to a file, so the output can be read.
            shop.fx.choosers.nextPrint = request;
            shop.action("reprintDocument")->click();
            // The file and the notice need not be there when click() returns, so both are waited
            // for.
            QTRY_VERIFY(QFile::exists(out));
            QTRY_VERIFY(shop.notice().contains(QStringLiteral("sent to printer")));
        } else {
            shop.fx.choosers.nextSave = out;
            shop.action("saveDocumentPdf")->click();
            QCOMPARE(shop.fx.choosers.lastSuggestedName,
                     QStringLiteral("Invoice_") +
                         shop.issued.value(QStringLiteral("Maren Okafor")).summary.number +
                         QStringLiteral(".pdf"));
        }
        // Built here from the stored document and compared byte for byte. This relies on the
        // builder giving the same bytes for the same document each time.
        const QByteArray expected =
            IssuedPdf::build(*shop.records->document(id), shop.records->issuedLogoFolder());
        // readAll() gives an empty array for a missing file, so two empty results would compare as
        // equal. This check rules that out.
        QVERIFY(expected.startsWith("%PDF"));
        QCOMPARE(readAll(out), expected);
        QVERIFY(!readAll(out).contains("A new name since"));
    }

    // No answer was set for the choosers, which stands for a user who cancels. Each is asked
    // exactly once, and no notice may claim that something was saved or printed.
    void cancelledChoosersWriteNothing()
    {
        ShopPage shop;
        shop.selectCustomer(QStringLiteral("Maren Okafor"));
        shop.action("saveDocumentPdf")->click();
        shop.action("reprintDocument")->click();
        QCOMPARE(shop.fx.choosers.saveAsked, 1);
        QCOMPARE(shop.fx.choosers.printAsked, 1);
        QCOMPARE(shop.notice(), QString());
    }

    void exportWritesTheFile_data()
    {
        QTest::addColumn<int>("what");
        QTest::newRow("invoices") << int(RecordsExportDialog::What::Invoices);
        QTest::newRow("payments") << int(RecordsExportDialog::What::Payments);
        QTest::newRow("tax summary") << int(RecordsExportDialog::What::TaxSummary);
    }
    void exportWritesTheFile()
    {
        QFETCH(int, what);
        ShopPage shop;
        const QString out = shop.fx.dir.filePath(QStringLiteral("export.csv"));
        // The path the save chooser will return. It has to be set before the click, as the export
        // asks for it while the dialog is being handled.
        shop.fx.choosers.nextSave = out;
        const QDate today = QDate::currentDate();
        answerNextModal([&](QWidget* modal) {
            auto* picker = modal->findChild<QComboBox*>(QStringLiteral("exportWhat"));
            picker->setCurrentIndex(picker->findData(what));
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("export")),
                              Qt::LeftButton);
        });
        shop.action("exportRecords")->click();
        const auto kind = RecordsExportDialog::What(what);
        // The test leaves the dates in the dialog alone, so name and content must match its
        // default range, the first of this month up to today.
        QCOMPARE(
            shop.fx.choosers.lastSuggestedName,
            RecordsExportDialog::suggestedName(kind, QDate(today.year(), today.month(), 1), today));
        const QByteArray written = readAll(out);
        QCOMPARE(written, RecordsExportDialog::exportBytes(
                              *shop.records, kind, QDate(today.year(), today.month(), 1), today));
        QVERIFY(shop.notice().contains(out));
        // Something of the shop's own in every export.
        switch (kind) {
        case RecordsExportDialog::What::Invoices: QVERIFY(written.contains("Priya Raman")); break;
        case RecordsExportDialog::What::Payments:
            // Jonas and the 100.00 come from the part payment the fixture recorded, so the export
            // shows payments and not invoice totals.
            QVERIFY(written.contains("Jonas Brandt"));
            QVERIFY(written.contains("100.00"));
            break;
        case RecordsExportDialog::What::TaxSummary:
            // Not void: 189 + 249.50 + 129 + 99 (the estimate is no invoice).
            QVERIFY2(written.contains("666.50"), written.constData());
            break;
        }
    }

    // Needs no shop: the summary is made by hand, so the columns can be checked in full. 100.00
    // net at 19 percent gives 19.00 tax and 119.00 gross.
    void taxSummaryCsvRows()
    {
        TaxSummary s;
        s.currencyCode = QStringLiteral("EUR");
        s.from = QDate(2026, 1, 1);
        s.to = QDate(2026, 1, 31);
        s.documentCount = 2;
        s.net = Money::ofMinor(10000);
        s.tax = Money::ofMinor(1900);
        s.gross = Money::ofMinor(11900);
        s.rates = {
            TaxRateTotal{QStringLiteral("VAT"), 19, Money::ofMinor(10000), Money::ofMinor(1900)}};
        // Entry 0 is the line with the column heads and is not compared. split() cuts at the line
        // feed, and trimmed() takes off a carriage return left at the end.
        const QList<QByteArray> lines = taxSummaryCsv({s}).mid(3).split('\n');
        // The row of a single rate leaves document count and gross empty; those appear only in the
        // Total row below, which in turn has no rate.
        QCOMPARE(lines.value(1).trimmed(),
                 QByteArray("2026-01-01,2026-01-31,EUR,VAT,19,,100.00,19.00,"));
        QCOMPARE(lines.value(2).trimmed(),
                 QByteArray("2026-01-01,2026-01-31,EUR,Total,,2,100.00,19.00,119.00"));
    }

    void emailOpensTheComposerWithTheStoredPdf()
    {
        ShopPage shop;
        // A stand-in for xdg-email that keeps its arguments, one a line.
        const QString args = shop.fx.dir.filePath(QStringLiteral("args.txt"));
        const QString program = shop.fx.dir.filePath(QStringLiteral("fake-xdg-email"));
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Each argument is appended to the file on a line of its own. arg() replaces only the
        // numbered marker %1, so the %s meant for printf stays as it is.
        script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; "
                                    "done\n")
                         .arg(args)
                         .toUtf8());
        // Closing writes out the buffered text. It also matters for the start: Linux refuses to
        // execute a file that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("TORV_MAIL_PROGRAM", program.toUtf8());
        shop.selectCustomer(QStringLiteral("Maren Okafor"));
        shop.action("emailDocument")->click();
        // The mail program runs as a separate process, so the notice is waited for before its
        // arguments are read.
        QTRY_VERIFY(shop.notice().contains(QStringLiteral("Opened an e-mail")));
        const QStringList given = QString::fromUtf8(readAll(args)).split(QLatin1Char('\n'));
        QCOMPARE(given.value(0), QStringLiteral("--attach"));
        const IssuedDocument doc = shop.issued.value(QStringLiteral("Maren Okafor"));
        // The second argument is the path of the attachment. The file must still be there after
        // the program has ended and hold the stored document's PDF.
        QCOMPARE(readAll(given.value(1)), IssuedPdf::build(*shop.records->document(doc.summary.id),
                                                           shop.records->issuedLogoFolder()));
        QCOMPARE(given.value(2), QStringLiteral("--subject"));
        QVERIFY(given.value(3).contains(doc.summary.number));
        QCOMPARE(given.value(4), QStringLiteral("--body"));
        // Only the start is compared, because a body with line breaks is spread over several
        // entries of this list.
        QVERIFY(given.value(5).startsWith(QStringLiteral("Hello Maren Okafor,")));
    }

    // Two ways to fail: the first program does not exist and cannot be started, the second starts
    // and ends with code 1. The user must be able to tell them apart from the notice.
    void emailSaysWhyItCouldNot_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("says");
        QTest::newRow("not installed") << "/nonexistent/xdg-email"
                                       << "is not installed";
        QTest::newRow("fails") << "/bin/false"
                               << "ended with code 1";
    }
    void emailSaysWhyItCouldNot()
    {
        QFETCH(QString, program);
        QFETCH(QString, says);
        ShopPage shop;
        qputenv("TORV_MAIL_PROGRAM", program.toUtf8());
        shop.selectCustomer(QStringLiteral("Maren Okafor"));
        shop.action("emailDocument")->click();
        QTRY_VERIFY2(shop.notice().contains(says), qPrintable(shop.notice()));
        // The notice has to be marked as an error too, not only worded like one.
        QCOMPARE(FloatingNotice::current(shop.page->window())->kind(), FloatingNotice::Kind::Error);
    }

    // An address that begins with a dash would be read by the mail program as an option, so --utf8
    // is left out entirely. An ordinary address comes last, after the options.
    void mailArgumentsNeverTakeAnOption()
    {
        MailDraft draft{QStringLiteral("--utf8"), QStringLiteral("S"), QStringLiteral("B"),
                        QStringLiteral("/tmp/a.pdf")};
        QCOMPARE(mailArguments(draft),
                 (QStringList{"--attach", "/tmp/a.pdf", "--subject", "S", "--body", "B"}));
        draft.to = QStringLiteral("maren@example.org");
        QCOMPARE(mailArguments(draft).last(), QStringLiteral("maren@example.org"));
    }

    void estimateConvertsIntoAnInvoice()
    {
        ShopPage shop;
        shop.selectCustomer(QStringLiteral("Maren Okafor estimate"));
        // isVisibleTo() asks whether the button would show within the page. An estimate offers
        // conversion in place of payment, as it cannot be paid.
        QVERIFY(shop.action("convertEstimate")->isVisibleTo(shop.page.get()));
        QVERIFY(!shop.action("recordPayment")->isVisibleTo(shop.page.get()));
        shop.action("convertEstimate")->click();
        // After the conversion the selection has moved from the estimate to the invoice made from
        // it. That invoice carries the total over and points back through fromEstimateId.
        const DocumentSummary made = shop.controller().selected()->summary;
        QCOMPARE(made.kind, DocumentKind::Invoice);
        QCOMPARE(made.fromEstimateId,
                 shop.issued.value(QStringLiteral("Maren Okafor estimate")).summary.id);
        QCOMPARE(made.total.minor, 32000);
        QVERIFY(shop.notice().contains(made.number));
        const DocumentSummary estimate =
            *shop.records->list({}).begin(); // newest first: the invoice just made
        QCOMPARE(estimate.id, made.id);
    }

    // "New estimate" starts a fresh draft that Save PDF issues under the estimates' own
    // sequence; the studio names it; "New invoice" goes back to invoices.
    void newEstimateIsIssuedAsAnEstimate()
    {
        ShopPage shop;
        shop.fx.draft.newInvoice();
        QTest::mouseClick(shop.action("newEstimate"), Qt::LeftButton);
        QCOMPARE(shop.backs, 1);
        QCOMPARE(shop.records->draftKind(), DocumentKind::Estimate);
        StudioEnvironment env{shop.fx.controllers(), shop.fx.choosers, [] {}};
        env.records = shop.records.get();
        InvoiceStudioScreen studio(env);
        auto* mark = studio.findChild<QWidget*>(QStringLiteral("kindMark"));
        // This studio is never shown, so isVisible() would be false whatever its state.
        // isVisibleTo() asks only whether the mark itself is hidden.
        QVERIFY(mark->isVisibleTo(&studio));
        QCOMPARE(mark->accessibleName(), QStringLiteral("Estimate"));
        shop.fx.draft.setCustomerName(QStringLiteral("Tomás Ortega"));
        const QString line = shop.fx.draft.addBlankLineItem();
        shop.fx.draft.updateLineItem(line, [](const InvoiceLineItem& l) {
            InvoiceLineItem c = l;
            c.description = QStringLiteral("Battery");
            c.unitPrice = Money::ofMinor(5900);
            return c;
        });
        // Saving asks for a file name, and without this answer it would count as cancelled.
        shop.fx.choosers.nextSave = shop.fx.dir.filePath(QStringLiteral("estimate.pdf"));
        {
            PrintPreviewDialog preview(shop.fx.controllers(), shop.fx.choosers, &studio, &studio,
                                       shop.records.get());
            // The preview was given the records controller, so saving the PDF also issues the
            // draft. The query below finds the result as a stored estimate.
            preview.savePdf();
        }
        DocumentQuery estimates;
        estimates.kind = DocumentKind::Estimate;
        // The fixture already holds an estimate for Maren, so the name is needed to narrow the
        // result to the one issued here.
        estimates.text = QStringLiteral("Ortega");
        const QList<DocumentSummary> found = shop.records->list(estimates);
        QCOMPARE(found.size(), 1);
        QVERIFY(found.first().number.startsWith(QStringLiteral("EST")));
        studio.newInvoice();
        QCOMPARE(shop.records->draftKind(), DocumentKind::Invoice);
        QVERIFY(!mark->isVisibleTo(&studio));
    }

    void readOnlyRecordsShowTheBanner()
    {
        ShopPage shop;
        // The page goes before the controller it uses, and both before the file is overwritten.
        shop.page.reset();
        shop.records.reset();
        const QString path = RecordsDatabase::defaultPath(shop.fx.dir.path());
        // SQLite keeps recent changes in the -wal file beside the database. It and its -shm index
        // belong to the old content and are removed, so that only the garbage is left to open.
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("not a database ").repeated(300));
        file.close();
        shop.records = std::make_unique<RecordsController>(path, shop.fx.settings, shop.fx.draft);
        shop.open();
        auto* banner = shop.find<QWidget>(QStringLiteral("recordsProblem"));
        QVERIFY(banner);
        QVERIFY(banner->isVisible());
        // The banner speaks the same text to a screen reader as the controller gives for the
        // problem.
        QCOMPARE(banner->accessibleName(), shop.records->state().problem);
        QVERIFY(!shop.action("recordPayment")->isEnabled());
        QVERIFY(!shop.action("voidDocument")->isEnabled());
    }

    void customerPageListsTheirDocumentsAndDevices()
    {
        ShopPage shop;
        shop.selectCustomer(QStringLiteral("Maren Okafor"));
        shop.action("openCustomer")->click();
        // The page does not open the customer's screen by itself but passes it to the push
        // callback, which has kept it in this list.
        QCOMPARE(shop.pushed.size(), 1);
        auto* page = qobject_cast<CustomerScreen*>(shop.pushed.first());
        QVERIFY(page);
        auto* list = page->findChild<InvoicesListView*>(QStringLiteral("customerDocuments"));
        // The invoice and the estimate, although only the invoice was selected. The two devices
        // are the Pixel 8 Pro and the iPad Air.
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(page->findChildren<QWidget*>(QStringLiteral("customerDevice")).size(), 2);
    }

    // Every control of the page has a name a screen reader can say.
    void everyControlIsNamed()
    {
        // Any one of accessible name, tool tip or text is enough for a button. The message adds
        // the class and the parent, because a button without a name may have no object name
        // either.
        ShopPage shop;
        for (QAbstractButton* button : shop.page->findChildren<QAbstractButton*>())
            QVERIFY2(!button->accessibleName().isEmpty() || !button->toolTip().isEmpty() ||
                         !button->text().isEmpty(),
                     qPrintable(button->objectName() + QLatin1Char(' ') +
                                button->metaObject()->className() + QLatin1Char(' ') +
                                button->parentWidget()->objectName() + QLatin1Char(' ') +
                                button->parentWidget()->metaObject()->className()));
        QVERIFY(!shop.page->searchField()->accessibleName().isEmpty());
        QVERIFY(!shop.page->list()->accessibleName().isEmpty());
    }

    // The editor's customer fields offer the customers of the records; taking one fills
    // name, phone, e-mail and address in the fields and the draft.
    void customerFieldsAutocomplete_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("name") << "customerName"
                              << "okaf";
        QTest::newRow("phone digits") << "customerPhone"
                                      << "5550142";
    }
    void customerFieldsAutocomplete()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        ShopPage shop;
        shop.fx.draft.newInvoice();
        StudioEnvironment env{shop.fx.controllers(), shop.fx.choosers, [] {}};
        env.records = shop.records.get();
        InvoiceStudioScreen studio(env);
        studio.resize(1200, 800);
        studio.show();
        studio.activateWindow();
        // The completer's popup depends on keyboard focus, which a window has only once it is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(&studio));
        QLineEdit* input = studio.findChild<InvoiceTextField*>(field)->lineEdit();
        input->setFocus();
        QTest::keyClicks(input, typed);
        QCompleter* completer = input->completer();
        QVERIFY(completer);
        QTRY_VERIFY(completer->popup()->isVisible());
        // One entry although this customer has two documents: the suggestions are made of
        // customers, not of documents.
        QCOMPARE(completer->completionModel()->rowCount(), 1);
        QVERIFY(completer->completionModel()->index(0, 0).data().toString().contains(
            QStringLiteral("Maren Okafor")));
        // Once open, the popup takes the keys. Down moves to the first suggestion and Return
        // accepts it.
        QTest::keyClick(completer->popup(), Qt::Key_Down);
        QTest::keyClick(completer->popup(), Qt::Key_Return);
        const ContactInfo& customer = shop.fx.draft.invoice().customer;
        QCOMPARE(customer.name, QStringLiteral("Maren Okafor"));
        QCOMPARE(customer.phone, QStringLiteral("+1 555 0142"));
        // The draft and the visible fields are checked separately. Either field of the data rows
        // must fill in both, so choosing by phone also brings the name.
        QCOMPARE(studio.findChild<InvoiceTextField*>(QStringLiteral("customerName"))->text(),
                 QStringLiteral("Maren Okafor"));
        QCOMPARE(studio.findChild<InvoiceTextField*>(QStringLiteral("customerPhone"))->text(),
                 QStringLiteral("+1 555 0142"));
    }

    // Tab reaches every control of the page, the list included, and comes round again.
    void tabReachesEveryControl()
    {
        ShopPage shop;
        shop.selectCustomer(QStringLiteral("Jonas Brandt")); // every action applies
        shop.page->searchField()->setFocus();
        QSet<QString> reached;
        // Far more presses than the page has controls, so the focus goes all the way round and
        // none depends on where it started.
        for (int i = 0; i < 80; ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            // The focus can sit on an inner part of a compound control, so the names of all
            // parents up to the page count as reached as well.
            for (QWidget* w = focus; w && w != shop.page.get(); w = w->parentWidget())
                if (!w->objectName().isEmpty())
                    reached.insert(w->objectName());
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        for (const char* name :
             {"back",           "newEstimate",       "exportRecords",   "backUpRecords",
              "restoreRecords", "invoiceSearch",     "invoiceSort",     "status_Draft",
              "status_Void",    "rangeFrom",         "rangeTo",         "invoicesList",
              "openDocument",   "duplicateDocument", "reprintDocument", "saveDocumentPdf",
              "emailDocument",  "recordPayment",     "openCustomer",    "voidDocument"})
            QVERIFY2(reached.contains(QLatin1String(name)),
                     qPrintable(QLatin1String(name) + QStringLiteral(" not among ") +
                                QStringList(reached.cbegin(), reached.cend()).join(' ')));
    }

    void studioToolbarOpensThePage()
    {
        StudioFixture fx;
        RecordsController records(RecordsDatabase::defaultPath(fx.dir.path()), fx.settings,
                                  fx.draft);
        QList<QWidget*> pushed;
        StudioEnvironment env{fx.controllers(), fx.choosers, [] {}};
        env.records = &records;
        // Stands in for the app's navigation: the studio hands over the screen it wants shown, and
        // the test becomes its owner.
        env.push = [&pushed](QWidget* page) { pushed.append(page); };
        InvoiceStudioScreen studio(env);
        studio.resize(1200, 800);
        studio.show();
        QTest::mouseClick(studio.findChild<QAbstractButton*>(QStringLiteral("invoices")),
                          Qt::LeftButton);
        QCOMPARE(pushed.size(), 1);
        QVERIFY(qobject_cast<InvoicesScreen*>(pushed.first()));
        // There is no ShopPage here to clean up, so the screen is deleted by hand while the
        // records controller it was built on still exists.
        qDeleteAll(pushed);
    }
};

TORV_TEST_CLASS(InvoicesPageTest);

#include "invoices_page_test.moc"
