// The live preview's pause and renders, the print preview's refusals, busy state, saving, and
// printing through a real CUPS server.
#include "preview_renders.h"
#include "studio_fixture.h"
#include "test_classes.h"

#include "core/timing/debounce_timer.h"
#include "features/invoice/panels/live_preview_panel.h"
#include "features/invoice/panels/pdf_preview_view.h"
#include "features/invoice/pdf/invoice_pdf_builder.h"
#include "features/invoice/screens/pdf_print_job.h"
#include "features/invoice/screens/print_preview_dialog.h"
#include "ui/common/busy_button.h"
#include "ui/common/floating_notice.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QThread>

#include "features/invoice/records/records_controller.h"
#include "features/invoice/records/render/issued_pdf.h"

#include <QDir>
#include <QFileInfo>

using namespace torv;

namespace {

// A page with the dialog over it, as the studio opens it.
struct Dialog {
    // Declared first, so it is destroyed last: the records and the page are built on its settings,
    // draft and choosers and have to go before it.
    StudioFixture fx;
    std::unique_ptr<QWidget> page;
    // Becomes null by itself when the dialog is deleted, which lets shownNotice() fall back to the
    // page after a test has closed the dialog.
    QPointer<PrintPreviewDialog> dialog;
    std::unique_ptr<RecordsController> records; // none: the dialog records nothing

    Dialog()
    {
        page = std::make_unique<QWidget>();
        page->resize(1000, 700);
        page->show();
    }
    // Hands the dialog whatever records holds at this moment, so keepRecords() has to come before
    // open(); called later, it would leave the dialog with a null pointer and nothing would be
    // issued. Uses show(), which returns at once, so the test itself can click the buttons.
    PrintPreviewDialog* open()
    {
        dialog = new PrintPreviewDialog(fx.controllers(), fx.choosers, page.get(), page.get(),
                                        records.get());
        dialog->show();
        return dialog;
    }
    // Looks the button up by object name among the dialog's children. The result is null for an
    // unknown name, and callers use it unchecked, so the names here must follow the dialog's.
    QPushButton* button(const char* name) const
    {
        return dialog->findChild<QPushButton*>(QLatin1String(name));
    }
    // The states come in the fixed order of the name list, so a whole row can be compared with
    // kAllEnabled or kAllDisabled in one check.
    QList<bool> enabled() const
    {
        QList<bool> states;
        for (const char* name : {"changeTemplate", "paperSettings", "savePdf", "print"})
            states.append(button(name)->isEnabled());
        return states;
    }
    // On the dialog while it is open, else on the page.
    FloatingNotice* shownNotice() const
    {
        FloatingNotice* onDialog = dialog ? FloatingNotice::current(dialog) : nullptr;
        // An open dialog without a notice of its own also falls through to the page's notice.
        return onDialog ? onDialog : FloatingNotice::current(page.get());
    }
    // An empty string means that no notice is up, so comparing with QString() checks that the user
    // was told nothing.
    QString notice() const
    {
        FloatingNotice* n = shownNotice();
        return n ? n->text() : QString();
    }
    // False both when there is no notice and when the notice is of another kind; tests pair it
    // with notice() to tell the two apart.
    bool noticeIsError() const
    {
        FloatingNotice* n = shownNotice();
        return n && n->kind() == FloatingNotice::Kind::Error;
    }
    // Adds a blank line, then replaces it with a copy that has a description and a unit price of
    // 4500 minor units. That makes it count as a real item, which a line from addBlankLineItem()
    // alone does not.
    void addItem(const QString& description)
    {
        const QString id = fx.draft.addBlankLineItem();
        fx.draft.updateLineItem(id, [description](const InvoiceLineItem& l) {
            InvoiceLineItem c = l;
            c.description = description;
            c.unitPrice = Money::ofMinor(4500);
            return c;
        });
    }
    // Opens a records database inside the fixture's own folder and ties it to the same settings
    // and draft as the dialog. Call it before open(), and after anything that must already lie at
    // the database path.
    void keepRecords()
    {
        records = std::make_unique<RecordsController>(RecordsDatabase::defaultPath(fx.dir.path()),
                                                      fx.settings, fx.draft);
    }
    // Changes the margin on a copy of the current template, so a paper kind or size set earlier by
    // setPaper() stays as it was.
    void setMargin(double marginMm)
    {
        fx.settings.updateTemplate(fx.settings.settings().templateConfig.copyWith(
            [=](InvoiceTemplateConfig& c) { c.paper.marginMm = marginMm; }));
    }
    // Stores the custom width and height whatever the kind is. A row can therefore pair A4 with a
    // useless 1 x 1 mm size and show that the size is ignored.
    void setPaper(PaperPresetKind kind, double widthMm, double heightMm)
    {
        fx.settings.updateTemplate(
            fx.settings.settings().templateConfig.copyWith([=](InvoiceTemplateConfig& c) {
                c.paper.kind = kind;
                c.paper.customWidthMm = widthMm;
                c.paper.customHeightMm = heightMm;
            }));
    }
};

// Extracts the text with the external pdftotext program, where "-" sends it to standard output. If
// the program can't be started or takes over 20 seconds the result is empty, so a check that the
// text contains something then fails.
QString pdfText(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(20000))
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// One entry for each name in Dialog::enabled(), in the same order; a button added there needs an
// entry in both lists.
const QList<bool> kAllEnabled = {true, true, true, true};
const QList<bool> kAllDisabled = {false, false, false, false};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot it is named after. Every test builds its own fixture or view, so drafts, settings and
// records don't carry over from one to the next.
class PreviewPrintTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Saving a PDF issues the draft once the file is chosen, and saves the stored document:
    // saving again later gives the document as it was issued, under the same number.
    void savingIssuesTheDraft()
    {
        Dialog d;
        d.keepRecords();
        ShopProfile shop = d.fx.settings.settings().shop;
        shop.businessName = QStringLiteral("Okafor Repairs");
        d.fx.settings.updateShop(shop);
        d.fx.draft.setCustomerName(QStringLiteral("Maren Okafor"));
        d.addItem(QStringLiteral("Display assembly"));
        // Read before anything is issued: the notice and the PDF must later carry this same
        // number, which shows that issuing keeps the number the draft was displaying.
        const QString provisional = d.fx.draft.invoice().invoiceNumber;
        d.open();

        d.fx.choosers.nextSave = std::nullopt; // cancelled: nothing issued
        d.button("savePdf")->click();
        QCOMPARE(d.records->count({}), 0);

        const QString first = d.fx.dir.filePath(QStringLiteral("first.pdf"));
        d.fx.choosers.nextSave = first;
        d.button("savePdf")->click();
        QCOMPARE(d.notice(), provisional + QStringLiteral(" issued. Saved to ") + first);
        QCOMPARE(d.records->count({}), 1);
        // The draft stays in place after issuing and is only marked as issued. That mark is what
        // makes the next save reuse the stored document.
        QCOMPARE(d.records->draftState(), DraftIssueState::Issued);
        QString text = pdfText(first);
        QVERIFY2(text.contains(provisional) && text.contains(QStringLiteral("Okafor Repairs")),
                 qPrintable(text));

        // The shop renames itself; the issued invoice keeps the name it was issued with.
        shop.businessName = QStringLiteral("Renamed Ltd");
        d.fx.settings.updateShop(shop);
        const QString again = d.fx.dir.filePath(QStringLiteral("again.pdf"));
        d.fx.choosers.nextSave = again;
        d.button("savePdf")->click();
        // The notice no longer says "issued" and the count stays at 1: the second save wrote out
        // the stored document and recorded nothing new.
        QCOMPARE(d.notice(), QStringLiteral("Saved to ") + again);
        QCOMPARE(d.records->count({}), 1);
        text = pdfText(again);
        QVERIFY(text.contains(QStringLiteral("Okafor Repairs")));
        QVERIFY(!text.contains(QStringLiteral("Renamed Ltd")));
    }

    // A re-print shows the logo the document was issued with, kept in the records, not the
    // shop's logo of today.
    void reprintsKeepTheLogoOfTheDay()
    {
        Dialog d;
        d.keepRecords();
        // Writes an 8 x 8 picture of one colour and makes it the shop's logo. Both calls use the
        // same file path, so after the blue one the red picture is gone from the source file and
        // can only come from the copy kept with the records.
        const auto logo = [&](Qt::GlobalColor colour) {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(colour);
            const QString path = d.fx.dir.filePath(QStringLiteral("logo-source.png"));
            QVERIFY(image.save(path));
            QVERIFY(d.fx.settings.setLogo(path));
        };
        logo(Qt::red);
        d.fx.draft.setCustomerName(QStringLiteral("Ana"));
        d.addItem(QStringLiteral("Battery"));
        // Issues straight through the controller, without a dialog, while the red logo is still
        // the shop's.
        const RecordsResult<IssuedDocument> issued = d.records->issueDraft();
        QVERIFY(issued);
        logo(Qt::blue);
        const std::optional<IssuedDocument> stored = d.records->document(issued->summary.id);
        QVERIFY(stored);
        // Rebuilds the shop's details from the stored document and the folder of kept logos, not
        // from the current settings, which by now hold the blue logo.
        const ShopProfile shop = IssuedPdf::shopOfTheDay(*stored, d.records->issuedLogoFolder());
        QVERIFY(shop.logoPath);
        // Pixel (4, 4) lies inside the 8 x 8 picture, and PNG keeps colours exactly, so an exact
        // comparison works.
        QCOMPARE(QImage(*shop.logoPath).pixelColor(4, 4), QColor(Qt::red));
        QVERIFY(IssuedPdf::build(*stored, d.records->issuedLogoFolder()).startsWith("%PDF"));
    }

    // Goes through the print button twice over one draft, after a cancelled attempt: the first
    // real print issues the draft and records it, the second only prints it again.
    void printingIssuesTheDraft()
    {
        Dialog d;
        d.keepRecords();
        d.fx.draft.setCustomerName(QStringLiteral("Maren Okafor"));
        d.addItem(QStringLiteral("Display assembly"));
        d.open();
        d.fx.choosers.nextPrint = std::nullopt; // cancelled: nothing issued
        d.button("print")->click();
        QCOMPARE(d.records->count({}), 0);
        const QString file = d.fx.dir.filePath(QStringLiteral("printed.pdf"));
        // The fields are printer, copies, pages and output file. With a file given, the PDF is
        // written there and no printer has to exist.
        d.fx.choosers.nextPrint = PrintRequest{{}, 1, {}, file};
        d.button("print")->click();
        const QString number = d.fx.draft.invoice().invoiceNumber;
        // The click returns before the job is finished and the notice comes later through the
        // event loop, so the test keeps polling for it.
        QTRY_COMPARE_WITH_TIMEOUT(d.notice(), number + QStringLiteral(" issued. Sent to printer."),
                                  20000);
        QCOMPARE(d.records->count({}), 1);
        QVERIFY(pdfText(file).contains(number));
        // A re-print takes no new number.
        d.button("print")->click();
        // The chooser still answers with the request set above, so this second job goes to the
        // same file. Only the word "issued" is missing from the notice.
        QTRY_COMPARE_WITH_TIMEOUT(d.notice(), QStringLiteral("Sent to printer."), 20000);
        QCOMPARE(d.records->count({}), 1);
    }

    // One row fails on the draft's content, the other on the database. The second text is only the
    // beginning of the notice, since the reason after the colon depends on the failure.
    void whatCannotBeRecordedIsNotSaved_data()
    {
        QTest::addColumn<bool>("brokenRecords");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no valid item")
            << false << QStringLiteral("Add at least one item before saving.");
        QTest::newRow("records unreadable")
            << true << QStringLiteral("This invoice could not be recorded, so no PDF was saved: ");
    }
    // Whatever stops the invoice from being recorded must also stop the PDF: an error notice, no
    // file at the chosen path, and the buttons usable again.
    void whatCannotBeRecordedIsNotSaved()
    {
        QFETCH(bool, brokenRecords);
        QFETCH(QString, notice);
        Dialog d;
        if (brokenRecords) {
            // The junk file, 15 characters repeated 100 times or 1500 bytes, has to lie at the
            // database path before keepRecords() builds the controller that will try to open it.
            const QString path = RecordsDatabase::defaultPath(d.fx.dir.path());
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("not a database ").repeated(100));
            file.close();
            d.addItem(QStringLiteral("Battery"));
        } else {
            // The draft does have a line, but a blank one, which doesn't count as an item.
            d.fx.draft.addBlankLineItem();
        }
        d.keepRecords();
        d.open();
        const QString path = d.fx.dir.filePath(QStringLiteral("out.pdf"));
        d.fx.choosers.nextSave = path;
        d.button("savePdf")->click();
        QVERIFY2(d.notice().startsWith(notice), qPrintable(d.notice()));
        QVERIFY(d.noticeIsError());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(d.enabled(), kAllEnabled);
        // Nothing to save is said before a file is chosen.
        QCOMPARE(d.fx.choosers.saveAsked, brokenRecords ? 1 : 0);
    }

    // Drives the panel with a hand-fired timer in place of a real pause, so the number of renders
    // can be counted exactly without any waiting.
    void burstOfKeystrokesRendersOnce()
    {
        StudioFixture fx;
        auto timer = std::make_unique<ManualDebounceTimer>();
        // The panel takes ownership of the timer below, so this plain pointer is taken first and
        // is good only as long as the panel lives.
        ManualDebounceTimer* pause = timer.get();
        InvoiceLivePreviewPanel panel(fx.controllers(), std::move(timer));
        PdfPreviewView* view = panel.view();
        QCOMPARE(view->rendersStarted(), 1); // the first render, at once
        QCOMPARE(panel.renderCounter(), 0);
        QString name;
        for (QChar c : QStringLiteral("Maren Okaf")) {
            name += c;
            fx.draft.setCustomerName(name);
        }
        // "Maren Okaf" has ten characters, and each one starts the pause afresh: ten starts but,
        // after a single fire(), only one more render.
        QCOMPARE(pause->startCount, 10);
        QCOMPARE(pause->lastDelay, std::chrono::milliseconds(250));
        QCOMPARE(view->rendersStarted(), 1); // nothing while the pause runs
        pause->fire();
        QCOMPARE(view->rendersStarted(), 2);
        // The view has started two renders but the counter stands at 1, because the counter was
        // still 0 after the first one.
        QCOMPARE(panel.renderCounter(), 1);
        QCOMPARE(panel.renderInvoice().customer.name, QStringLiteral("Maren Okaf"));
        // The identity joins the counter and the invoice number with a hyphen, so it changes with
        // every new render even when the number stays the same.
        QCOMPARE(panel.identity(), QStringLiteral("1-") + fx.draft.invoice().invoiceNumber);
        // The bytes are made in the background. Pages and bytes are looked at only once loading
        // has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!view->isLoading(), 20000);
        QVERIFY(!view->pages().isEmpty());
        QVERIFY(view->bytes().startsWith("%PDF"));
    }

    // Nothing in the draft is touched here. A change to the template alone must start the same
    // pause and lead to one render with the new settings.
    void settingsChangeAloneRerenders()
    {
        StudioFixture fx;
        auto timer = std::make_unique<ManualDebounceTimer>();
        ManualDebounceTimer* pause = timer.get();
        InvoiceLivePreviewPanel panel(fx.controllers(), std::move(timer));
        fx.settings.updateTemplate(fx.settings.settings().templateConfig.copyWith(
            [](InvoiceTemplateConfig& c) { c.accentColorValue = 0xFF3BA99C; }));
        QVERIFY(pause->isPending());
        pause->fire();
        QCOMPARE(panel.renderCounter(), 1);
        QCOMPARE(panel.renderSettings().templateConfig.accentColorValue, 0xFF3BA99Cu);
        QCOMPARE(panel.view()->rendersStarted(), 2);
    }

    void onlyTheNewestRenderIsShown()
    {
        PdfPreviewView view;
        view.resize(400, 600);
        // The two documents differ only in the text given to Invoice, so comparing bytes later
        // tells which of them is on show.
        const QByteArray pdfA =
            InvoicePdfBuilder::build(InvoiceTemplateConfig{}, Invoice(QStringLiteral("A"), {}), {});
        const QByteArray pdfB =
            InvoicePdfBuilder::build(InvoiceTemplateConfig{}, Invoice(QStringLiteral("B"), {}), {});
        view.render([pdfA] {
            QThread::msleep(300); // still running when the next render starts
            return pdfA;
        });
        // Starts while the first render is still in its 300 ms sleep, so B is ready before A and
        // A's result arrives late.
        view.render([pdfB] { return pdfB; });
        QTRY_VERIFY_WITH_TIMEOUT(!view.isLoading(), 20000);
        // Lets the slow render come to its end too. Without this the count below could be taken
        // before A's result had its chance to replace B.
        QVERIFY(finishPreviewRenders());
        QCOMPARE(view.rendersShown(), 1);
        QCOMPARE(view.bytes(), pdfB);
    }

    void renderFinishingAfterTheViewIsGoneChangesNothing()
    {
        // The flags are shared and captured by value because the render outlives both the view and
        // the block it was started in; a reference to a local could dangle.
        auto started = std::make_shared<QAtomicInt>(0);
        auto finished = std::make_shared<QAtomicInt>(0);
        {
            PdfPreviewView view;
            view.render([started, finished] {
                started->storeRelaxed(1);
                QThread::msleep(200);
                finished->storeRelaxed(1);
                return QByteArray("%PDF-not really");
            });
            // The view must go while the render is running. Without this wait it could be
            // destroyed before the render had begun, and the test would show nothing about a late
            // result.
            QTRY_COMPARE_WITH_TIMEOUT(started->loadRelaxed(), 1, 10000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished->loadRelaxed(), 1, 10000);
        QVERIFY(finishPreviewRenders()); // the delivery finds the view gone and does nothing
    }

    // Bytes that can't be read as a PDF must end the loading state and set the error, not leave
    // the view waiting.
    void brokenDocumentShowsTheErrorText()
    {
        PdfPreviewView view;
        view.render([] { return QByteArray("not a pdf"); });
        QTRY_VERIFY_WITH_TIMEOUT(!view.isLoading(), 10000);
        QVERIFY(view.hasError());
    }

    // The rows sit on both sides of each limit: custom paper may be 20 to 2000 mm wide and up to
    // 5000 mm high, and 19 mm is too little either way. An empty error means that the print
    // chooser is reached.
    void printRefusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("withItem");
        QTest::addColumn<QString>("error");
        // The kind travels through the table as an int and is turned back into the enum in
        // printRefusals().
        const int custom = int(PaperPresetKind::Custom);
        const QString paper =
            QStringLiteral("Fix the custom paper size in Paper Settings before printing.");
        const QString items = QStringLiteral("Add at least one item before printing.");
        QTest::newRow("19 mm wide") << custom << 19.0 << 100.0 << true << paper;
        QTest::newRow("20 mm wide") << custom << 20.0 << 100.0 << true << QString();
        QTest::newRow("2000 mm wide") << custom << 2000.0 << 100.0 << true << QString();
        QTest::newRow("2001 mm wide") << custom << 2001.0 << 100.0 << true << paper;
        QTest::newRow("5000 mm high") << custom << 100.0 << 5000.0 << true << QString();
        QTest::newRow("5001 mm high") << custom << 100.0 << 5001.0 << true << paper;
        QTest::newRow("19 mm high") << custom << 100.0 << 19.0 << true << paper;
        QTest::newRow("A4 ignores the custom size")
            << int(PaperPresetKind::A4) << 1.0 << 1.0 << true << QString();
        QTest::newRow("only blank items")
            << int(PaperPresetKind::A4) << 0.0 << 0.0 << false << items;
        // Both things are wrong here, and only the paper message is expected, which pins down the
        // order of the two checks.
        QTest::newRow("paper checked before items") << custom << 19.0 << 100.0 << false << paper;
    }
    // A refusal shows its notice without asking the chooser. An accepted row asks once, is
    // cancelled, and must leave no notice; the buttons are enabled again either way.
    void printRefusals()
    {
        QFETCH(int, kind);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, withItem);
        QFETCH(QString, error);
        Dialog d;
        d.setPaper(PaperPresetKind(kind), width, height);
        // Added in every row, so the accepted rows also show that a blank line next to a real item
        // doesn't stop printing.
        d.fx.draft.addBlankLineItem();
        if (withItem)
            d.addItem(QStringLiteral("Screen"));
        d.open();
        d.fx.choosers.nextPrint.reset(); // cancel, if asked
        d.button("print")->click();
        QCOMPARE(d.fx.choosers.printAsked, error.isEmpty() ? 1 : 0);
        QCOMPARE(d.notice(), error);
        QCOMPARE(d.noticeIsError(), !error.isEmpty());
        QCOMPARE(d.enabled(), kAllEnabled);
    }

    // "Change template" and "Paper settings" both open the customizer over the dialog.
    void templateAndPaperOpenTheCustomizer_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("change template") << "changeTemplate";
        QTest::newRow("paper settings") << "paperSettings";
    }
    // The answer is set up before the click, because the click returns only after the customizer
    // has closed. Escape must close the customizer alone and leave the preview dialog standing.
    void templateAndPaperOpenTheCustomizer()
    {
        QFETCH(QString, button);
        Dialog d;
        d.open();
        QString opened;
        answerNextModal([&](QWidget* modal) {
            opened = modal->objectName();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        d.button(qPrintable(button))->click();
        QCOMPARE(opened, QStringLiteral("templateCustomizer"));
        QVERIFY(d.dialog);
    }

    // Without keepRecords() there is nothing to issue, so the need for a valid item falls away and
    // a blank draft can be saved.
    void saveWorksWithOnlyBlankItems()
    {
        Dialog d;
        d.fx.draft.addBlankLineItem();
        // Too narrow for the printer, but with room to print on: no checks before saving.
        d.setPaper(PaperPresetKind::Custom, 19, 100);
        // Margins of 4 mm on both sides of 19 mm leave 11 mm to print on. With margins of 14 mm
        // the same paper has no room left, as saveWithNoPrintableAreaSaysWhy() shows.
        d.setMargin(4);
        d.open();
        const QString path = d.fx.dir.filePath(QStringLiteral("out.pdf"));
        d.fx.choosers.nextSave = path;
        d.button("savePdf")->click();
        QCOMPARE(d.notice(), QStringLiteral("Saved to ") + path);
        QVERIFY(!d.noticeIsError());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("%PDF"));
        QCOMPARE(d.enabled(), kAllEnabled);
    }

    void saveReplacesAnExistingFileWhole()
    {
        Dialog d;
        d.addItem(QStringLiteral("Battery"));
        const QString path = d.fx.dir.filePath(QStringLiteral("existing.pdf"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // 1 << 20 is 1,048,576 bytes. If the save wrote over the start without dropping the
            // rest, a long run of x would remain after the PDF, and the check for eight of them in
            // a row would find it.
            old.write(QByteArray(1 << 20, 'x')); // longer than the new document
        }
        d.open();
        d.fx.choosers.nextSave = path;
        d.button("savePdf")->click();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        QVERIFY(!bytes.contains("xxxxxxxx"));
        QVERIFY(pdfText(path).contains(QStringLiteral("Battery")));
    }

    // 19 mm less twice 14 mm is -9 mm, so no page can be built. The save reports this with the
    // same text as the print check, and no file may appear at the chosen path.
    void saveWithNoPrintableAreaSaysWhy()
    {
        Dialog d;
        d.addItem(QStringLiteral("Screen"));
        d.setPaper(PaperPresetKind::Custom, 19, 100); // the 14 mm margins leave nothing
        d.open();
        const QString path = d.fx.dir.filePath(QStringLiteral("out.pdf"));
        d.fx.choosers.nextSave = path;
        d.button("savePdf")->click();
        QCOMPARE(d.notice(),
                 QStringLiteral("Fix the custom paper size in Paper Settings before printing."));
        QVERIFY(d.noticeIsError());
        QVERIFY(!QFile::exists(path));
    }

    // The folders in the path don't exist and nothing creates them. No records are kept, so the
    // failure comes from writing the file and not from issuing.
    void saveToAnUnwritablePlaceFails()
    {
        Dialog d;
        d.open();
        d.fx.choosers.nextSave = d.fx.dir.filePath(QStringLiteral("missing/folder/out.pdf"));
        d.button("savePdf")->click();
        QCOMPARE(
            d.notice(),
            QStringLiteral("Couldn't save the PDF. Choose a different location and try again."));
        QVERIFY(d.noticeIsError());
        QCOMPARE(d.enabled(), kAllEnabled);
    }

    // Slash, colon and star each turn into an underscore, so "A:B*C" gives "Invoice_A_B_C.pdf",
    // while hyphens, letters and digits stay.
    void suggestedNameIsSafe_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("suggested");
        QTest::newRow("slash") << "INV/2026/0001"
                               << "Invoice_INV_2026_0001.pdf";
        QTest::newRow("plain") << "INV-20260101-0001"
                               << "Invoice_INV-20260101-0001.pdf";
        QTest::newRow("colon and star") << "A:B*C"
                                        << "Invoice_A_B_C.pdf";
    }
    void suggestedNameIsSafe()
    {
        QFETCH(QString, number);
        QFETCH(QString, suggested);
        QCOMPARE(PrintPreviewDialog::suggestedFileName(number), suggested);
    }

    // Checks that the chooser really is offered the name built from the draft's number. The save
    // is then cancelled, since only the suggestion matters.
    void suggestedNameReachesTheChooser()
    {
        Dialog d;
        d.open();
        d.fx.choosers.nextSave.reset();
        d.button("savePdf")->click();
        QCOMPARE(d.fx.choosers.lastSuggestedName,
                 PrintPreviewDialog::suggestedFileName(d.fx.draft.invoice().invoiceNumber));
        QVERIFY(d.fx.choosers.lastSuggestedName.endsWith(QStringLiteral(".pdf")));
    }

    // On a screen smaller than the dialog's own size, the dialog shrinks to it and keeps its
    // buttons in view.
    void theDialogFitsTheScreen()
    {
        Dialog d;
        d.open();
        // The available geometry leaves out space taken by panels and task bars, so it can be
        // smaller than the screen itself.
        const QSize room = d.dialog->screen()->availableGeometry().size();
        QVERIFY2(d.dialog->width() <= room.width() && d.dialog->height() <= room.height(),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                .arg(d.dialog->width())
                                .arg(d.dialog->height())
                                .arg(room.width())
                                .arg(room.height())));
        QTRY_VERIFY(d.button("print")->isVisible());
        for (const char* name : {"changeTemplate", "paperSettings", "savePdf", "print"}) {
            QPushButton* b = d.button(name);
            // A button's own geometry is relative to its direct parent. Mapping its corner to the
            // dialog lets the whole button be tested against the dialog's rectangle, so one cut
            // off at an edge fails.
            const QRect inDialog(b->mapTo(d.dialog, QPoint(0, 0)), b->size());
            QVERIFY2(d.dialog->rect().contains(inDialog), name);
        }
    }

    void cancelledSaveLeavesEverythingEnabled()
    {
        Dialog d;
        d.open();
        QList<bool> duringChooser;
        // Runs while the chooser is open, that is, inside the click below. This is the only moment
        // at which a cancelled save can be seen to have disabled the buttons.
        d.fx.choosers.whileOpen = [&] { duringChooser = d.enabled(); };
        d.fx.choosers.nextSave.reset();
        d.button("savePdf")->click();
        QCOMPARE(duringChooser, kAllDisabled);
        QCOMPARE(d.enabled(), kAllEnabled);
        QCOMPARE(d.notice(), QString());
        QVERIFY(!d.dialog->isBusy());
    }

    // Looks at the dialog twice: from inside the chooser, when all four buttons are disabled and
    // the print button spins, and after the job, when everything is enabled again.
    void busyWhilePrinting()
    {
        Dialog d;
        d.addItem(QStringLiteral("Charging port"));
        d.open();
        QList<bool> duringChooser;
        bool spinning = false;
        d.fx.choosers.whileOpen = [&] {
            duringChooser = d.enabled();
            spinning = d.dialog->findChild<BusyButton*>(QStringLiteral("print"))->isBusy();
        };
        // Printing to a file from the print dialog: the bytes themselves.
        const QString out = d.fx.dir.filePath(QStringLiteral("printed.pdf"));
        d.fx.choosers.nextPrint = PrintRequest{QString(), 1, QString(), out};
        d.button("print")->click();
        QCOMPARE(duringChooser, kAllDisabled);
        QVERIFY(spinning);
        // The job is named like the suggested file but without the .pdf ending.
        QCOMPARE(d.fx.choosers.lastDocumentName,
                 QStringLiteral("Invoice_") + d.fx.draft.invoice().invoiceNumber);
        QTRY_COMPARE(d.notice(), QStringLiteral("Sent to printer."));
        QCOMPARE(d.enabled(), kAllEnabled);
        QVERIFY(pdfText(out).contains(QStringLiteral("Charging port")));
        // The close button stays enabled while busy.
        QVERIFY(d.dialog->findChild<QAbstractButton*>(QStringLiteral("closePreview"))->isEnabled());
    }

    void printerFailureIsReported()
    {
        // Puts a path that doesn't exist in place of the lp program, so handing over the job fails
        // on any machine, whether it has a printer or not.
        qputenv("TORV_LP_PROGRAM", "/nonexistent/lp");
        Dialog d;
        d.addItem(QStringLiteral("Screen"));
        d.open();
        // A printer name and no output file, so the job goes through the lp program set above.
        d.fx.choosers.nextPrint = PrintRequest{QStringLiteral("Nowhere"), 1, {}, {}};
        d.button("print")->click();
        QTRY_COMPARE(d.notice(), QStringLiteral("Couldn't reach the printer. Check that a "
                                                "printer is connected and try again."));
        QVERIFY(d.noticeIsError());
        QCOMPARE(d.enabled(), kAllEnabled);
        qunsetenv("TORV_LP_PROGRAM");
    }

    void closingWhilePrintingFinishesQuietly()
    {
        // A printing system that takes a moment, and says when it has the whole document.
        QTemporaryDir bin;
        const QString lp = bin.filePath(QStringLiteral("slow-lp"));
        const QString received = bin.filePath(QStringLiteral("received.pdf"));
        {
            // The inner block closes the script before it is run: it makes sure the text is
            // written out, and Linux refuses to execute a file that is still open for writing. The
            // script waits half a second, then copies its input to a file.
            QFile script(lp);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(
                QStringLiteral("#!/bin/sh\nsleep 0.5\ncat > '%1'\n").arg(received).toUtf8());
        }
        // A newly written file has no execute permission, and without it the script could not be
        // started.
        QFile::setPermissions(lp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("TORV_LP_PROGRAM", lp.toUtf8());
        // Clears the variable even when a failing check returns early, so later tests don't print
        // through this script.
        const auto restore = qScopeGuard([] { qunsetenv("TORV_LP_PROGRAM"); });

        Dialog d;
        d.addItem(QStringLiteral("Screen"));
        d.open();
        d.fx.choosers.nextPrint = PrintRequest{QStringLiteral("Front"), 1, {}, {}};
        d.button("print")->click();
        QVERIFY(d.dialog->isBusy());
        // The script is still in its half-second sleep, so the job is under way. From here the
        // pointer is null and notice() looks at the page.
        delete d.dialog; // closed while the job is handed over
        // The shell creates the file empty before cat has copied anything, so its existence alone
        // proves nothing; a size above zero means that bytes have arrived.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(received).size() > 0, 10000);
        // Gives the rest of the document and any late notice time to arrive before both are
        // checked.
        QTest::qWait(200);
        QCOMPARE(d.notice(), QString());
        QFile file(received);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("%PDF"));
    }

    // The page option -P is present only when pages are given, and the closing "-" makes lp read
    // the document from its standard input. A count of 0 is raised to 1.
    void lpArguments_data()
    {
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one copy, all pages")
            << 1 << QString() << QStringList{"-d", "Front",     "-n", "1",
                                             "-t", "Invoice_X", "-o", "media=Custom.210x297mm",
                                             "-"};
        QTest::newRow("three copies of pages 2-3")
            << 3 << QStringLiteral("2-3")
            << QStringList{"-d",  "Front", "-n",        "3",  "-P",
                           "2-3", "-t",    "Invoice_X", "-o", "media=Custom.210x297mm",
                           "-"};
        QTest::newRow("zero copies means one")
            << 0 << QString() << QStringList{"-d", "Front",     "-n", "1",
                                             "-t", "Invoice_X", "-o", "media=Custom.210x297mm",
                                             "-"};
    }
    void lpArguments()
    {
        QFETCH(int, copies);
        QFETCH(QString, pages);
        QFETCH(QStringList, expected);
        // The format is held in points, while the expected argument is in whole millimetres, so
        // this also checks the conversion back to 210x297.
        const PdfPageFormat a4{210 * pointsPerMillimetre, 297 * pointsPerMillimetre};
        QCOMPARE(PdfPrintJob::lpArguments(PrintRequest{QStringLiteral("Front"), copies, pages, {}},
                                          a4, QStringLiteral("Invoice_X")),
                 expected);
    }

    // The bytes go through a real print server: a private cupsd whose queue copies each job
    // into a folder; the job must be the invoice's PDF, text and all.
    void printsThroughCups()
    {
        // Declared before the guard that stops the server, so the server is stopped first and its
        // folder removed afterwards.
        QTemporaryDir server;
        QProcess start;
        start.start(QStringLiteral(TORV_PRIVATE_CUPSD), {QStringLiteral("start"), server.path()});
        QVERIFY(start.waitForFinished(30000));
        // Exit code 77 from the script means that there is no cupsd to start; the test is then
        // skipped, while any other code except 0 fails it.
        if (start.exitCode() == 77)
            QSKIP("cupsd is not installed (scripts/install-deps installs it)");
        QCOMPARE(start.exitCode(), 0);
        // The script prints the private server's socket; trimming drops the line end, which would
        // spoil the value of CUPS_SERVER.
        const QString socket = QString::fromUtf8(start.readAllStandardOutput()).trimmed();
        const auto stop = qScopeGuard([&] {
            QProcess::execute(QStringLiteral(TORV_PRIVATE_CUPSD),
                              {QStringLiteral("stop"), server.path()});
            qunsetenv("CUPS_SERVER");
        });
        // Points the CUPS client programs at the private server instead of the machine's own. It
        // must be set before the print button starts one.
        qputenv("CUPS_SERVER", socket.toUtf8());

        Dialog d;
        d.fx.draft.setCustomerName(QStringLiteral("Maren Okafor"));
        d.addItem(QStringLiteral("Display assembly"));
        d.open();
        d.fx.choosers.nextPrint = PrintRequest{QStringLiteral("TorvaneTest"), 1, {}, {}};
        d.button("print")->click();
        QTRY_COMPARE_WITH_TIMEOUT(d.notice(), QStringLiteral("Sent to printer."), 20000);
        // The server is new, so this is its first job and the file name is known in advance.
        const QString job = server.filePath(QStringLiteral("out/job-1.pdf"));
        // The queue's backend writes its copy as the job arrives: wait for the whole PDF.
        const auto copied = [&job] {
            QFile file(job);
            return file.open(QIODevice::ReadOnly) && file.readAll().trimmed().endsWith("%%EOF");
        };
        QTRY_VERIFY_WITH_TIMEOUT(copied(), 20000);
        const QString text = pdfText(job);
        QVERIFY2(text.contains(QStringLiteral("Display assembly")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Maren Okafor")));
        QVERIFY(text.contains(d.fx.draft.invoice().invoiceNumber));
    }
};

TORV_TEST_CLASS(PreviewPrintTest);

#include "preview_print_test.moc"
