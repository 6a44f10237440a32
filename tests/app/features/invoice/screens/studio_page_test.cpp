// The studio page: layouts by width, the toolbar commands, the keyboard and the Tab order.
#include "studio_fixture.h"
#include "test_classes.h"

#include "features/invoice/panels/invoice_editor_panel.h"
#include "features/invoice/panels/invoice_field_kit.h"
#include "features/invoice/panels/live_preview_panel.h"
#include "features/invoice/panels/pdf_preview_view.h"
#include "features/invoice/screens/invoice_studio_screen.h"
#include "features/invoice/screens/print_preview_dialog.h"
#include "ui/common/floating_notice.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace torv;

namespace {

// A studio screen that is shown and active, together with the fixture behind it. Tests change the
// draft through fx and read the widgets through find() and field(), or act on the widgets and read
// the draft, so both directions of the binding are covered.
struct Page {
    // Declared before the screen, so it outlives the screen that uses its controllers and
    // choosers.
    StudioFixture fx;
    // Goes up by one each time the screen asks to go back.
    int backs = 0;
    std::unique_ptr<InvoiceStudioScreen> screen;

    // The width decides the layout from the start: the default of 1200 is wide, and anything below
    // 980 gives the tabs.
    explicit Page(int width = 1200)
    {
        // The callback holds this, so a Page has to stay where it was built for as long as its
        // screen lives.
        screen = std::make_unique<InvoiceStudioScreen>(
            StudioEnvironment{fx.controllers(), fx.choosers, [this] { ++backs; }});
        screen->resize(width, 800);
        screen->show();
        screen->activateWindow();
        // Keyboard focus and shortcuts work only in the active window, so no test may send keys
        // before this.
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    }
    // Searches all descendants of the screen by object name and type; null if none matches both.
    template <class T = QWidget> T* find(const char* name) const
    {
        return screen->findChild<T*>(QLatin1String(name));
    }
    // The named widget is the field around the text input. This goes through to the line edit
    // inside it, which takes the keys and holds the text.
    QLineEdit* field(const char* name) const { return find<InvoiceTextField>(name)->lineEdit(); }
};

} // namespace

class StudioPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The change of layout lies between 979 and 980 px, and 980 already counts as wide.
    void layoutFollowsWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("979 px: tabs") << 979 << false;
        QTest::newRow("980 px: side by side") << 980 << true;
        QTest::newRow("1400 px") << 1400 << true;
        QTest::newRow("600 px") << 600 << false;
    }
    void layoutFollowsWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        Page page(width);
        QCOMPARE(page.screen->isWide(), wide);
        QCOMPARE(page.find("narrowLayout")->isVisible(), !wide);
        // Both panels are alive in either layout.
        QVERIFY(page.screen->editor());
        QVERIFY(page.screen->preview());
        if (wide) {
            QVERIFY(page.screen->editor()->isVisible());
            QVERIFY(page.screen->preview()->isVisible());
            // 5:4, a hairline between.
            const double ratio =
                double(page.screen->editor()->width()) / page.screen->preview()->width();
            // Five to four is 1.25. The tolerance covers the hairline and rounding to whole
            // pixels: 544 against 435 px gives 1.2506, while anything outside 1.20 to 1.30 fails.
            QVERIFY2(std::abs(ratio - 1.25) < 0.05, qPrintable(QString::number(ratio)));
        }
    }

    // Holds on to one line edit across the changes of layout. The panels must be moved and not
    // rebuilt, or the pointer, the text and the focus would be lost.
    void resizeWhileTypingKeepsTextAndShowsEditor()
    {
        Page page(1200);
        QLineEdit* name = page.field("customerName");
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Ana"));
        // 900 px is below the limit of 980, so this switches to the tabs in the middle of the
        // typing.
        page.screen->resize(900, 800);
        QVERIFY(!page.screen->isWide());
        QCOMPARE(page.screen->selectedTab(), 0);
        QTest::keyClicks(name, QStringLiteral(" Lima"));
        QCOMPARE(name->text(), QStringLiteral("Ana Lima"));
        QCOMPARE(page.fx.draft.invoice().customer.name, QStringLiteral("Ana Lima"));
        // keyClicks() sends keys straight to the widget it is given, focused or not, so the focus
        // needs a check of its own.
        QCOMPARE(QApplication::focusWidget(), name);
        // Preview tab, then wide again and narrow again: the tabs start on the editor.
        page.find<QAbstractButton>("previewTab")->click();
        QCOMPARE(page.screen->selectedTab(), 1);
        QVERIFY(page.screen->preview()->isVisible());
        // Crosses the limit twice. The preview tab chosen before must not be remembered when the
        // tabs come back.
        page.screen->resize(1200, 800);
        page.screen->resize(900, 800);
        QCOMPARE(page.screen->selectedTab(), 0);
        QVERIFY(page.screen->editor()->isVisible());
    }

    // Each row carries a function that fills in the draft. Hidden device details and blank items
    // don't count as entered, so the draft is replaced without a question; a payment or a customer
    // name alone is enough to ask.
    void newInvoiceAsksOnlyWhenSomethingIsEntered_data()
    {
        QTest::addColumn<std::function<void(InvoiceDraftController&)>>("enter");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QString>("answer"); // "startNew", "cancel", "escape"
        QTest::addColumn<bool>("replaced");
        using Enter = std::function<void(InvoiceDraftController&)>;
        QTest::newRow("nothing entered")
            << Enter([](InvoiceDraftController&) {}) << false << QString() << true;
        QTest::newRow("device typed, section off") << Enter([](InvoiceDraftController& d) {
            d.setDeviceSectionVisible(false);
            d.setDeviceBrand(QStringLiteral("Pixel"));
        }) << false << QString() << true;
        QTest::newRow("blank item only")
            << Enter([](InvoiceDraftController& d) { d.addBlankLineItem(); }) << false << QString()
            << true;
        QTest::newRow("only paid, cancel")
            << Enter([](InvoiceDraftController& d) { d.setAmountPaid(Money::ofMinor(100)); })
            << true << QStringLiteral("cancel") << false;
        QTest::newRow("customer, escape")
            << Enter([](InvoiceDraftController& d) { d.setCustomerName(QStringLiteral("A")); })
            << true << QStringLiteral("escape") << false;
        QTest::newRow("customer, start new")
            << Enter([](InvoiceDraftController& d) { d.setCustomerName(QStringLiteral("A")); })
            << true << QStringLiteral("startNew") << true;
    }
    void newInvoiceAsksOnlyWhenSomethingIsEntered()
    {
        QFETCH(std::function<void(InvoiceDraftController&)>, enter);
        QFETCH(bool, asks);
        QFETCH(QString, answer);
        QFETCH(bool, replaced);
        Page page;
        enter(page.fx.draft);
        // A reference alone is no content worth asking about; it shows whether the draft was
        // replaced (a fresh draft shows the same number: drafts take none).
        page.fx.draft.setReferenceNumber(QStringLiteral("marker"));
        bool asked = false;
        QString title;
        // Set up before the click, since the question blocks the click until it is answered. Where
        // no question is expected the helper gets only 300 ms, and the wait of 350 ms after the
        // click outlasts that.
        answerNextModal(
            [&](QWidget* modal) {
                asked = true;
                title = modal->windowTitle();
                // Apart from "escape", the answer is itself the object name of the button to
                // press.
                if (answer == QLatin1String("escape"))
                    QTest::keyClick(modal, Qt::Key_Escape);
                else
                    modal->findChild<QAbstractButton*>(answer)->click();
            },
            asks ? 5000 : 300);
        page.find<QAbstractButton>("newInvoice")->click();
        if (!asks)
            QTest::qWait(350); // long enough for a dialog to have shown
        QCOMPARE(asked, asks);
        if (asks)
            QCOMPARE(title, QStringLiteral("Start a new invoice?"));
        // The marker set above survives a cancelled question and is gone from a fresh draft, so an
        // empty reference means that the draft was replaced.
        QCOMPARE(page.fx.draft.invoice().referenceNumber.isEmpty(), replaced);
        if (replaced)
            QCOMPARE(page.field("customerName")->text(), QString());
    }

    void duplicateTwiceTakesNoNumber()
    {
        Page page;
        page.fx.draft.setCustomerName(QStringLiteral("Ana"));
        // Kept for comparison: the counter in the settings must stand at the same value after both
        // duplicates.
        const int next = page.fx.settings.settings().nextSequence;
        page.find<QAbstractButton>("duplicateInvoice")->click();
        const QString first = page.fx.draft.invoice().invoiceNumber;
        page.find<QAbstractButton>("duplicateInvoice")->click();
        const QString second = page.fx.draft.invoice().invoiceNumber;
        // Drafts show the next number and take it only when issued: no gaps.
        QCOMPARE(first, second);
        QCOMPARE(page.fx.settings.settings().nextSequence, next);
        // Pads the sequence with zeros to at least four digits: 7 gives "0007", while 12345 would
        // stay as it is.
        QVERIFY(second.endsWith(QStringLiteral("%1").arg(next, 4, 10, QLatin1Char('0'))));
        QCOMPARE(page.find<ReadonlyField>("invoiceNumber")->value(), second);
        QCOMPARE(page.field("customerName")->text(), QStringLiteral("Ana"));
    }

    // A duplicate keeps what was sold and to whom but drops what belongs to the old payment: the
    // amount paid and the due date are cleared, and the status follows from that.
    void duplicateOfPaidInvoiceIsUnpaid()
    {
        Page page;
        InvoiceDraftController& d = page.fx.draft;
        d.setCustomerName(QStringLiteral("Ana"));
        const QString id = d.addBlankLineItem();
        d.updateLineItem(id, [](const InvoiceLineItem& l) {
            InvoiceLineItem c = l;
            c.description = QStringLiteral("Screen");
            c.unitPrice = Money::ofMinor(1000);
            return c;
        });
        // Equal to the unit price of the only item, which brings the status to "Paid" before
        // duplicating.
        d.setAmountPaid(Money::ofMinor(1000));
        d.setDueDate(QDateTime(QDate(2026, 2, 1), QTime()));
        QCOMPARE(page.find("paymentStatus")->property("statusWord").toString(),
                 QStringLiteral("Paid"));
        page.find<QAbstractButton>("duplicateInvoice")->click();
        QCOMPARE(page.field("amountPaid")->text(), QString());
        QCOMPARE(page.find("paymentStatus")->property("statusWord").toString(),
                 QStringLiteral("Unpaid"));
        // The dash is what the date field shows when no date is set.
        QCOMPARE(page.find<DatePickerField>("dueDate")->shownText(), QStringLiteral("—"));
        QCOMPARE(page.field("customerName")->text(), QStringLiteral("Ana"));
        QCOMPARE(d.invoice().items.size(), 1);
    }

    // The page only calls the callback it was given; one click must reach it exactly once.
    void backAsksTheNavigator()
    {
        Page page;
        page.find<QAbstractButton>("back")->click();
        QCOMPARE(page.backs, 1);
    }

    // The toolbar's settings commands open their dialogs over the page; Esc closes them.
    void toolbarOpensTheSettingsDialogs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("shop") << "shopProfile"
                              << "shopProfileDialog";
        QTest::newRow("template") << "templateBranding"
                                  << "templateCustomizer";
        QTest::newRow("favorites") << "favoriteServices"
                                   << "favoritesManager";
    }
    void toolbarOpensTheSettingsDialogs()
    {
        QFETCH(QString, button);
        QFETCH(QString, dialog);
        Page page;
        QString opened;
        // Notes which dialog came up and closes it with Escape. It has to be in place before the
        // click, which doesn't return while the dialog is open.
        answerNextModal([&](QWidget* modal) {
            opened = modal->objectName();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        // Searches the screen directly because the name comes from the table as a QString, while
        // find() takes a plain C string.
        page.screen->findChild<QAbstractButton*>(button)->click();
        QCOMPARE(opened, dialog);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(page.screen->findChild<QAbstractButton*>(button)->isEnabled());
    }

    void shortcuts()
    {
        Page page;
        // Ctrl+N with nothing entered: a fresh draft at once (the reference shows it).
        page.fx.draft.setReferenceNumber(QStringLiteral("marker"));
        page.field("customerName")->setFocus();
        // The keys go to a text field, not to the page, which shows that the shortcuts still work
        // while the user is typing.
        QTest::keyClick(page.field("customerName"), Qt::Key_N, Qt::ControlModifier);
        QVERIFY(page.fx.draft.invoice().referenceNumber.isEmpty());
        // Ctrl+D duplicates: the same content, dated now.
        page.fx.draft.setReferenceNumber(QStringLiteral("kept"));
        const QDateTime before = page.fx.draft.invoice().invoiceDate;
        // The date is compared with a strict "later than", so a few milliseconds must pass or both
        // could be equal.
        QTest::qWait(5);
        QTest::keyClick(page.field("customerName"), Qt::Key_D, Qt::ControlModifier);
        // A new invoice would have cleared the reference, so its survival tells Ctrl+D apart from
        // Ctrl+N.
        QCOMPARE(page.fx.draft.invoice().referenceNumber, QStringLiteral("kept"));
        QVERIFY(page.fx.draft.invoice().invoiceDate > before);
        // Ctrl+P opens the print preview; Esc closes it.
        QString opened;
        answerNextModal([&](QWidget* modal) {
            opened = modal->objectName();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QTest::keyClick(page.field("customerName"), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(opened, QStringLiteral("printPreview"));
        QVERIFY(!QApplication::activeModalWidget());
        // Shortcuts follow the focus: back into the page.
        page.screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.screen.get()));
        page.field("customerName")->setFocus();
        // Ctrl+S opens it and goes straight to the save chooser.
        page.fx.choosers.nextSave.reset();
        answerNextModal([&page](QWidget* modal) {
            // Runs while the preview is open. It waits until the chooser has been asked, because
            // an earlier Escape could close the dialog before the save had begun.
            QTRY_COMPARE(page.fx.choosers.saveAsked, 1);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QTest::keyClick(page.field("customerName"), Qt::Key_S, Qt::ControlModifier);
        // Asked once and no more: opening the preview with Ctrl+S must not start a second save.
        QCOMPARE(page.fx.choosers.saveAsked, 1);
    }

    void tabOrderFollowsReadingOrder()
    {
        Page page;
        // The device section, an item line and the tax fields are shown only when in use. All
        // three are switched on so that their inputs take part in the walk.
        page.fx.draft.setDeviceSectionVisible(true);
        page.fx.draft.addBlankLineItem();
        page.fx.draft.setInvoiceTax(true);
        const QStringList expected = {
            QStringLiteral("currency"),          QStringLiteral("dueDate"),
            QStringLiteral("referenceNumber"),   QStringLiteral("customerName"),
            QStringLiteral("customerPhone"),     QStringLiteral("customerEmail"),
            QStringLiteral("customerAddress"),   QStringLiteral("deviceSwitch"),
            QStringLiteral("deviceBrand"),       QStringLiteral("deviceModel"),
            QStringLiteral("deviceImei"),        QStringLiteral("deviceProblem"),
            QStringLiteral("deviceTechnician"),  QStringLiteral("deviceNotes"),
            QStringLiteral("quickAddSearch"),    QStringLiteral("favoriteChip"),
            QStringLiteral("itemDescription"),   QStringLiteral("itemQuantity"),
            QStringLiteral("itemPrice"),         QStringLiteral("removeItem"),
            QStringLiteral("addItem"),           QStringLiteral("discountKind"),
            QStringLiteral("discountValue"),     QStringLiteral("taxSwitch"),
            QStringLiteral("taxPercent"),        QStringLiteral("taxLabel"),
            QStringLiteral("additionalCharge"),  QStringLiteral("amountPaid"),
            QStringLiteral("paymentMethod"),     QStringLiteral("customerNote"),
            QStringLiteral("warrantyText"),      QStringLiteral("termsText"),
            QStringLiteral("customerSignature"), QStringLiteral("technicianSignature"),
        };
        // Walk Tab from the currency picker and name each stop by its nearest named owner.
        QWidget* start = page.find("currency");
        start->setFocus();
        QStringList seen;
        // Stops once as many names are collected as the 34 expected, or after 80 presses, so an
        // order that runs in circles ends in a failed comparison and not an endless loop.
        for (int i = 0; i < 80 && seen.size() < expected.size(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QWidget* named = focus;
            // The focus may sit on an inner widget of a field, such as its line edit, so this
            // climbs to the nearest parent with an expected name. A stop without such a parent is
            // passed over.
            while (named && !expected.contains(named->objectName()))
                named = named->parentWidget();
            // Neighbouring stops with the same name count once, so three chips in a row add a
            // single "favoriteChip". A name that comes back later is added again and breaks the
            // comparison.
            if (named && (seen.isEmpty() || seen.last() != named->objectName()))
                seen.append(named->objectName());
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        // Chips repeat (several favourites); keep the first of each run, compare in order.
        QCOMPARE(seen, expected);
    }
};

TORV_TEST_CLASS(StudioPageTest);

#include "studio_page_test.moc"
