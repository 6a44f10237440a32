// The template customizer over the real settings file and real renders of the PDF engine:
// edits stay pending until Save, the preview catches up after the pause.
#include "dialog_fixture.h"
#include "preview_renders.h"
#include "test_classes.h"

#include "features/invoice/dialogs/customizer_controls.h"
#include "features/invoice/dialogs/template_customizer_dialog.h"
#include "features/invoice/panels/editor_sections.h"
#include "features/invoice/panels/invoice_field_kit.h"
#include "features/invoice/panels/pdf_preview_view.h"
#include "features/invoice/pdf/invoice_pdf_builder.h"
#include "features/invoice/pdf/layout/pdf_rasterizer.h"
#include "features/invoice/screens/print_preview_dialog.h"
#include "features/invoice/screens/studio_platform.h"
#include "ui/common/floating_notice.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace torv;
using torv::test::StudioFixture;

namespace {

// The print dialog is never reached in these tests; counting asks proves that.
class CountingChoosers final : public StudioChoosers {
public:
    // Both overrides raise this one counter, so a single check for 0 covers the printer and the
    // save path alike.
    int asked = 0;
    std::optional<PrintRequest> choosePrinter(QWidget*, const PdfPageFormat&,
                                              const QString&) override
    {
        ++asked;
        return std::nullopt;
    }
    std::optional<QString> chooseSavePath(QWidget*, const QString&) override
    {
        ++asked;
        return std::nullopt;
    }
};

// The dialog shown over the studio's state, with its preview's first render done.
struct Customizer {
    // Declared before the dialog and so destroyed after it: the dialog is built on the controllers
    // in here and has to go first.
    StudioFixture studio;
    std::unique_ptr<TemplateCustomizerDialog> dialog;

    // Applies `start` to a copy of the stored template and saves it before the dialog opens, so
    // the dialog finds it as the existing setting and not as a pending edit. Without `start` the
    // defaults stay.
    explicit Customizer(const std::function<void(InvoiceTemplateConfig&)>& start = {})
    {
        if (start)
            studio.settings->updateTemplate(
                studio.settings->settings().templateConfig.copyWith(start));
        open();
    }
    void open()
    {
        dialog = std::make_unique<TemplateCustomizerDialog>(*studio.settings, *studio.draft);
        dialog->show();
        // Running out of the 20 seconds only warns; the test goes on and its own checks decide.
        if (!QTest::qWaitFor([this] { return !dialog->preview()->isLoading(); }, 20000))
            qWarning("the first preview did not arrive");
    }
    // Looks up by object name and type and gives null when no child matches, so the names used in
    // the tests must be the dialog's own.
    QLineEdit* field(const char* name) const
    {
        return dialog->findChild<QLineEdit*>(QLatin1String(name));
    }
    // Sends real key presses, so the dialog sees each step on the way: "98" arrives as 9 and then
    // as 98. Selecting everything first lets the first key replace the old text. Empty text has no
    // keys to send, so Backspace deletes the selection instead.
    void type(const char* name, const QString& text) const
    {
        QLineEdit* edit = field(name);
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }
    QPushButton* button(const char* name) const
    {
        return dialog->findChild<QPushButton*>(QLatin1String(name));
    }
    void pickTemplate(InvoiceTemplateId id) const
    {
        for (TemplateCard* card : dialog->findChildren<TemplateCard*>()) {
            if (card->templateId() == id)
                card->click();
        }
    }
    // The enum value doubles as the combo index, so the list must keep the order of
    // PaperPresetKind.
    void pickPaper(PaperPresetKind kind) const
    {
        auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("paperKind"));
        combo->setCurrentIndex(int(kind));
        // QComboBox sends activated() only when a user chooses, not on setCurrentIndex(), so the
        // helper emits it to stand for that choice.
        Q_EMIT combo->activated(int(kind));
    }
    SegmentedControl* segments(const char* name) const
    {
        return dialog->findChild<SegmentedControl*>(QLatin1String(name));
    }
    // Asks whether the widget would be visible with the dialog on screen, so a hidden parent in
    // between counts as hidden too. A widget that does not exist counts as not shown.
    bool shown(const char* name) const
    {
        auto* widget = dialog->findChild<QWidget*>(QLatin1String(name));
        return widget && widget->isVisibleTo(dialog.get());
    }
    bool orientationShown() const { return segments("orientation")->isVisibleTo(dialog.get()); }
    // Waits for the pause to end and the render it started to be shown.
    bool waitForRender(int identity) const
    {
        // Number 0 belongs to the render made on opening, so 1 is the first one caused by an edit.
        const QString wanted = QStringLiteral("preview-%1").arg(identity);
        // The identity has to change first: until the pause ends the preview still holds the
        // earlier, finished render, and asking only for completeness could succeed on that one.
        if (!QTest::qWaitFor([&] { return dialog->previewIdentity() == wanted; }, 5000))
            return false;
        return QTest::qWaitFor([this] { return dialog->preview()->isComplete(); }, 20000);
    }
    // The pages the preview shows, rendered again from `config` at the same width.
    QList<QImage> pagesOf(const InvoiceTemplateConfig& config) const;
};

// The two dashes make pdftotext read the PDF from standard input and write the text to standard
// output. It gives an empty string when the tool cannot be started or takes longer than 20
// seconds, so a search for expected text then fails.
QString pdfText(const QByteArray& pdf)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-"), QStringLiteral("-")});
    pdftotext.write(pdf);
    // Marks the end of the input; without it pdftotext would go on waiting for more of the PDF.
    pdftotext.closeWriteChannel();
    if (!pdftotext.waitForFinished(20000))
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

QByteArray buildWith(const StudioFixture& studio, const InvoiceTemplateConfig& config)
{
    // Works on a clone, so drawing with a tried template leaves the draft's own template name
    // alone. The clone gets the name from `config`, so invoice and config agree on the template.
    Invoice copy = studio.draft->invoice().clone();
    copy.templateId = enumName(config.templateId);
    return InvoicePdfBuilder::build(config, copy, studio.settings->settings().shop);
}

// Takes the pixel width from the first page on screen, because images of different sizes would not
// compare equal even with the same content. With no page shown there is no width to use and the
// list is empty.
QList<QImage> Customizer::pagesOf(const InvoiceTemplateConfig& config) const
{
    const QList<QImage>& shown = dialog->preview()->pages();
    if (shown.isEmpty())
        return {};
    return pdf::PdfRasterizer::renderAll(buildWith(studio, config),
                                         pdf::PdfRasterizer::Target::width(shown.first().width()));
}

} // namespace

// Each test makes its own Customizer with its own temporary directory, so no saved setting or
// draft carries over from one test or data row to the next.
class CustomizerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A title with nothing but blanks falls back to INVOICE; any other title loses its outer
    // spaces and keeps its case.
    void titleAndFooterOnSave_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << ""
                               << "INVOICE";
        QTest::newRow("all blank") << "   "
                                   << "INVOICE";
        QTest::newRow("trimmed") << "  Repair Bill  "
                                 << "Repair Bill";
        QTest::newRow("lower case kept") << "receipt"
                                         << "receipt";
    }
    void titleAndFooterOnSave()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // "BILL" is none of the stored titles, so finding it in the PDF at the end would mean the
        // old title survived. The search minds case: "Repair Bill" does not count as "BILL".
        Customizer c([](InvoiceTemplateConfig& t) { t.invoiceTitle = QStringLiteral("BILL"); });
        c.type("invoiceTitle", typed);
        c.type("footerText", QStringLiteral("  See you soon  "));
        // The preview tries the title exactly as typed.
        QVERIFY(c.waitForRender(1));
        // Trimming and the fallback belong to Save: until then the render gets "  Repair Bill  "
        // with its spaces, or an empty title.
        QCOMPARE(c.dialog->renderConfig().invoiceTitle, typed);
        c.button("save")->click();

        QCOMPARE(c.dialog->result(), int(QDialog::Accepted));
        // Read through a second store on the same file, which shows that the save reached the disk
        // and not just the controller in memory.
        const InvoiceTemplateConfig saved = c.studio.reopenedSettings().templateConfig;
        QCOMPARE(saved.invoiceTitle, stored);
        QCOMPARE(saved.footerText, QStringLiteral("See you soon"));
        const QString text = pdfText(buildWith(c.studio, saved));
        QVERIFY2(text.contains(stored), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("BILL")));
    }

    // Template and paper are independent choices; only thermal paper has no orientation.
    void templateAndPaper_data()
    {
        QTest::addColumn<int>("templateId");
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("orientation");
        QTest::addColumn<bool>("customSize");
        // Enum values travel through the data table as int and are cast back in the test.
        const int thermal = int(InvoiceTemplateId::Thermal);
        const int modern = int(InvoiceTemplateId::Modern);
        QTest::newRow("thermal template on A4")
            << thermal << int(PaperPresetKind::A4) << true << false;
        QTest::newRow("thermal template on Letter")
            << thermal << int(PaperPresetKind::Letter) << true << false;
        QTest::newRow("80 mm paper") << modern << int(PaperPresetKind::Thermal80) << false << false;
        QTest::newRow("58 mm paper") << modern << int(PaperPresetKind::Thermal58) << false << false;
        QTest::newRow("A5 paper") << modern << int(PaperPresetKind::A5) << true << false;
        QTest::newRow("custom paper") << modern << int(PaperPresetKind::Custom) << true << true;
    }
    void templateAndPaper()
    {
        QFETCH(int, templateId);
        QFETCH(int, paper);
        QFETCH(bool, orientation);
        QFETCH(bool, customSize);
        // Landscape is set on purpose, so that a change of template or paper that reset the
        // orientation would show.
        Customizer c([](InvoiceTemplateConfig& t) {
            t.paper.kind = PaperPresetKind::A4;
            t.paper.orientation = PaperOrientation::Landscape;
        });
        const PaperSizeConfig before = c.dialog->pending().paper;
        c.pickTemplate(InvoiceTemplateId(templateId));
        QCOMPARE(c.dialog->pending().templateId, InvoiceTemplateId(templateId));
        // The whole paper config is compared, so even the thermal template must not bring its own
        // paper along.
        QCOMPARE(c.dialog->pending().paper, before);
        c.pickPaper(PaperPresetKind(paper));

        const PaperSizeConfig now = c.dialog->pending().paper;
        QCOMPARE(now.kind, PaperPresetKind(paper));
        // Choosing a kind leaves the stored custom size and the orientation alone.
        QCOMPARE(now.customWidthMm, before.customWidthMm);
        QCOMPARE(now.customHeightMm, before.customHeightMm);
        QCOMPARE(now.orientation, PaperOrientation::Landscape);
        // On thermal paper the control is hidden but the stored orientation is still Landscape, so
        // it is in force again once another paper is picked.
        QCOMPARE(c.orientationShown(), orientation);
        QCOMPARE(c.shown("customWidth"), customSize);
        QCOMPARE(c.shown("customHeight"), customSize);
    }

    // Both ends of each range are allowed, so the rows sit on a limit and just beyond it: 20 and
    // 2000 pass for the width, 19 and 2001 do not. A number out of range is still taken as the
    // pending width; only the error line tells the difference.
    void customSizeLine_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<double>("pendingWidth"); // typed key by key
        QTest::addColumn<bool>("errorLine");
        QTest::newRow("19 wide") << "19"
                                 << "100" << 19.0 << true;
        QTest::newRow("20 wide") << "20"
                                 << "100" << 20.0 << false;
        QTest::newRow("2000 wide") << "2000"
                                   << "100" << 2000.0 << false;
        QTest::newRow("2001 wide") << "2001"
                                   << "100" << 2001.0 << true;
        QTest::newRow("5000 high") << "100"
                                   << "5000" << 100.0 << false;
        QTest::newRow("5001 high") << "100"
                                   << "5001" << 100.0 << true;
        QTest::newRow("19.5 high") << "100"
                                   << "19.5" << 100.0 << true;
        // "19," is not a number: the width stays at the 19 typed before it.
        QTest::newRow("comma decimal") << "19,5"
                                       << "100" << 19.0 << true;
    }
    void customSizeLine()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(double, pendingWidth);
        QFETCH(bool, errorLine);
        // Starts from a valid 100 × 150 mm, so a line shown later can only come from what was
        // typed.
        Customizer c([](InvoiceTemplateConfig& t) {
            t.paper.kind = PaperPresetKind::Custom;
            t.paper.customWidthMm = 100;
            t.paper.customHeightMm = 150;
        });
        QVERIFY(!c.shown("paperError"));
        c.type("customWidth", width);
        c.type("customHeight", height);
        QCOMPARE(c.dialog->pending().paper.customWidthMm, pendingWidth);
        QCOMPARE(c.shown("paperError"), errorLine);
        auto* line = c.dialog->findChild<QLabel*>(QStringLiteral("paperError"));
        // The text is the same in rows with and without an error: the label always carries it and
        // only its visibility changes.
        QCOMPARE(line->text(), QStringLiteral("Width must be 20–2000mm, height 20–5000mm."));
        // The line belongs to custom paper only.
        c.pickPaper(PaperPresetKind::A4);
        QVERIFY(!c.shown("paperError"));
    }

    // An invalid custom size is saved as typed; the print preview then refuses to print.
    void invalidCustomSizeIsSavedAndPrintingRefuses()
    {
        Customizer c;
        c.pickPaper(PaperPresetKind::Custom);
        c.type("customWidth", QStringLiteral("19"));
        c.type("customHeight", QStringLiteral("100"));
        QVERIFY(c.shown("paperError"));
        c.button("save")->click();
        // Unlike a margin that does not fit, a bad custom size does not block Save, so the 19 mm
        // must come back from the file unchanged.
        const PaperSizeConfig saved = c.studio.reopenedSettings().templateConfig.paper;
        QCOMPARE(saved.kind, PaperPresetKind::Custom);
        QCOMPARE(saved.customWidthMm, 19.0);

        // Gives the invoice a described and priced line, so that an empty invoice cannot be what
        // stops the print.
        const QString id = c.studio.draft->addBlankLineItem();
        c.studio.draft->updateLineItem(id, [](const InvoiceLineItem& l) {
            InvoiceLineItem item = l;
            item.description = QStringLiteral("Screen");
            item.unitPrice = Money::ofMinor(4500);
            return item;
        });
        QWidget page;
        page.resize(900, 700);
        page.show();
        CountingChoosers choosers;
        auto* print =
            new PrintPreviewDialog({*c.studio.draft, *c.studio.settings}, choosers, &page, &page);
        print->print();
        // The refusal has to come before either chooser is asked; the user learns of it from a
        // notice on the page.
        QCOMPARE(choosers.asked, 0);
        FloatingNotice* notice = FloatingNotice::current(&page);
        QVERIFY(notice);
        QCOMPARE(notice->text(),
                 QStringLiteral("Fix the custom paper size in Paper Settings before printing."));
    }

    // `margin` is the pending value after the last key and `message` the expected error text,
    // where empty means that no error line shows. Text that is not a number keeps the previous
    // margin without a message; a number that is refused keeps it with one.
    void marginRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("margin");
        QTest::addColumn<QString>("message");
        // The render command refuses the same margins with the same texts.
        const QString negative = QStringLiteral("Margin must be 0 mm or more.");
        QTest::newRow("-3 keeps the previous") << "-3" << 12.4 << negative;
        QTest::newRow("0 sets none") << "0" << 0.0 << "";
        QTest::newRow("decimal") << "7.5" << 7.5 << "";
        // This parses to negative zero, which equals 0 and is not below it, so it is accepted.
        QTest::newRow("-0 is at least 0") << "-0" << 0.0 << "";
        QTest::newRow("letters keep the previous") << "abc" << 12.4 << "";
        QTest::newRow("empty keeps the previous") << "" << 12.4 << "";
        // The margin counts on both sides: 210 − 2 × 97 leaves 16 mm of width, while 98 would
        // leave 14 and is refused.
        QTest::newRow("the largest A4 takes") << "97" << 97.0 << "";
        // Typed a key at a time: 9 is taken, 98 is not.
        QTest::newRow("98 mm leaves 14 mm of A4's width")
            << "98" << 9.0
            << QStringLiteral("A margin of 98 mm leaves too little of this 210 × 297 mm paper to "
                              "print on: use at most 97 mm.");
    }
    void marginRule()
    {
        QFETCH(QString, typed);
        QFETCH(double, margin);
        QFETCH(QString, message);
        // 12.4 differs from its rounded display, so a field that wrote its own text back would
        // turn the kept value into 12 and fail the rows that expect 12.4.
        Customizer c([](InvoiceTemplateConfig& t) { t.paper.marginMm = 12.4; });
        // Shown rounded to whole millimetres; the stored value stays exact until edited.
        QCOMPARE(c.field("margin")->text(), QStringLiteral("12"));
        c.type("margin", typed);
        QCOMPARE(c.dialog->pending().paper.marginMm, margin);
        // The field keeps what was typed even when it was refused, so text and pending margin may
        // differ until the user corrects it.
        QCOMPARE(c.field("margin")->text(), typed);
        QCOMPARE(c.shown("marginError"), !message.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(c.dialog->findChild<QLabel*>(QStringLiteral("marginError"))->text(), message);
        // A refused margin was never taken, so the one kept can still be saved.
        QVERIFY(c.button("save")->isEnabled());
    }

    void smallerPaperRefusesTheKeptMargin()
    {
        // 14 mm on 20 mm wide paper leaves nothing to print on: saying so, and not saving it,
        // until the margin fits.
        Customizer c([](InvoiceTemplateConfig& t) {
            // The custom size is only stored here; the paper in force is still the default A4, on
            // which 14 mm fits. The conflict starts when Custom is picked.
            t.paper.customWidthMm = 20;
            t.paper.customHeightMm = 150;
            t.paper.marginMm = 14;
        });
        QVERIFY(!c.shown("marginError"));
        c.pickPaper(PaperPresetKind::Custom);
        QVERIFY(c.shown("marginError"));
        // 20 − 2 × 14 is below zero. With 2 mm on each side 16 mm remain, the same rest that 97 mm
        // leaves on A4.
        QCOMPARE(c.dialog->findChild<QLabel*>(QStringLiteral("marginError"))->text(),
                 QStringLiteral("A margin of 14 mm leaves too little of this 20 × 150 mm paper to "
                                "print on: use at most 2 mm."));
        // A refused entry leaves an older, usable margin behind and Save stays enabled. Here the
        // kept margin itself no longer fits, so there is nothing valid to save.
        QVERIFY(!c.button("save")->isEnabled());
        c.type("margin", QStringLiteral("2"));
        QCOMPARE(c.dialog->pending().paper.marginMm, 2.0);
        QVERIFY(!c.shown("marginError"));
        QVERIFY(c.button("save")->isEnabled());
    }

    void cancelAfterManyChangesTouchesNothing_data()
    {
        QTest::addColumn<QString>("how");
        // "cancel" and "closeButton" are the object names of the buttons to click; "escape" is
        // handled apart as a key press.
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("close button") << "closeButton";
        QTest::newRow("Escape") << "escape";
    }
    void cancelAfterManyChangesTouchesNothing()
    {
        QFETCH(QString, how);
        Customizer c;
        c.studio.draft->setCustomerName(QStringLiteral("Dana"));
        // Three snapshots, because a leak could show in any of them: the settings in memory, the
        // settings file and the draft. They are taken after the customer name is set, so that
        // change is not mistaken for one by the dialog.
        const InvoiceSettings settingsBefore = c.studio.settings->settings();
        const InvoiceSettings fileBefore = c.studio.reopenedSettings();
        const Invoice draftBefore = c.studio.draft->invoice();

        c.pickTemplate(InvoiceTemplateId::RepairShop);
        c.dialog->findChildren<SwatchButton*>().last()->click();
        c.type("invoiceTitle", QStringLiteral("Receipt"));
        c.type("footerText", QString());
        // Space flips each switch, whatever its starting state.
        for (InvoiceToggleRow* row : c.dialog->findChildren<InvoiceToggleRow*>())
            QTest::keyClick(row, Qt::Key_Space);
        c.segments("fontScale")->segment(2)->click();
        c.pickPaper(PaperPresetKind::Custom);
        c.type("customWidth", QStringLiteral("19"));
        c.segments("orientation")->segment(1)->click();
        c.type("margin", QStringLiteral("3"));
        // Guards the comparisons below: if the edits had not reached the dialog, finding
        // everything unchanged would prove nothing.
        QVERIFY(c.dialog->pending() != settingsBefore.templateConfig);

        const int started = c.dialog->preview()->rendersStarted();
        if (how == QLatin1String("escape"))
            QTest::keyClick(c.field("margin"), Qt::Key_Escape);
        else
            c.dialog->findChild<QAbstractButton*>(how)->click();
        // Rejected is 0, which is also the result of a dialog that was not closed yet, so the
        // visibility check is needed as well.
        QCOMPARE(c.dialog->result(), int(QDialog::Rejected));
        QVERIFY(!c.dialog->isVisible());
        QCOMPARE(c.studio.settings->settings(), settingsBefore);
        QCOMPARE(c.studio.draft->invoice(), draftBefore);
        QCOMPARE(c.studio.reopenedSettings(), fileBefore);
        // The pending render was called off with the dialog.
        QTest::qWait(int(TemplateCustomizerDialog::previewDelay.count()) + 150);
        QCOMPARE(c.dialog->previewIdentity(), QStringLiteral("preview-0"));
        QCOMPARE(c.dialog->preview()->rendersStarted(), started);
    }

    // Return in a field does not save: many controls are edited before one Save.
    void returnInAFieldDoesNotSave_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("title") << "invoiceTitle";
        QTest::newRow("margin") << "margin";
    }
    void returnInAFieldDoesNotSave()
    {
        QFETCH(QString, field);
        Customizer c;
        const InvoiceSettings before = c.studio.reopenedSettings();
        QLineEdit* edit = c.field(qPrintable(field));
        edit->setFocus();
        // QDialog answers an unhandled Return by clicking its default button, which is how Return
        // could end up saving.
        QTest::keyClick(edit, Qt::Key_Return);
        // Nothing was edited, so a save could write equal settings; the dialog still being open is
        // the stronger sign that none happened.
        QVERIFY(c.dialog->isVisible());
        QCOMPARE(c.studio.reopenedSettings(), before);
    }

    void saveSetsTheDraftTemplateAndClearsTheNote_data()
    {
        QTest::addColumn<QString>("draftTemplate");
        QTest::addColumn<int>("picked");
        QTest::newRow("draft on the default, new default")
            << "modern" << int(InvoiceTemplateId::RepairShop);
        // The default does not change in this row, yet Save must still move the draft from thermal
        // to modern.
        QTest::newRow("draft on another, default kept")
            << "thermal" << int(InvoiceTemplateId::Modern);
        // A name that matches no template counts as differing from the default, and Save replaces
        // it like any other.
        QTest::newRow("draft on an unknown name") << "retro" << int(InvoiceTemplateId::Compact);
    }
    void saveSetsTheDraftTemplateAndClearsTheNote()
    {
        QFETCH(QString, draftTemplate);
        QFETCH(int, picked);
        Customizer c;
        c.studio.draft->setTemplateId(draftTemplate);
        // Built on the same controllers as the dialog and kept alive across Save, so the note has
        // to follow the change without the header being made again.
        HeaderSection header({*c.studio.draft, *c.studio.settings});
        auto* note = header.findChild<QLabel*>(QStringLiteral("templateNote"));
        // The note shows whenever the draft's template is not the default one, which is modern in
        // a new studio.
        QCOMPARE(note->isVisibleTo(&header), draftTemplate != QLatin1String("modern"));
        c.pickTemplate(InvoiceTemplateId(picked));
        // Trying a template is not choosing it.
        QCOMPARE(c.studio.draft->invoice().templateId, draftTemplate);
        c.button("save")->click();

        const QString name = enumName(InvoiceTemplateId(picked));
        QCOMPARE(c.studio.draft->invoice().templateId, name);
        QCOMPARE(c.studio.reopenedSettings().templateConfig.templateId, InvoiceTemplateId(picked));
        // Save gave the draft and the default the same template, so there is no difference left to
        // point out.
        QVERIFY(!note->isVisibleTo(&header));
    }

    // Quick changes render once, after the pause; the draft is drawn with the tried template.
    void previewRendersOncePerPause()
    {
        Customizer c;
        QCOMPARE(c.dialog->previewIdentity(), QStringLiteral("preview-0"));
        PdfPreviewView* preview = c.dialog->preview();
        // The render on opening counts, so the tests start from 1 and not from 0.
        QCOMPARE(preview->rendersStarted(), 1);
        QVERIFY(!preview->hasError());
        // Four different kinds of control are changed within one pause, so each of them has to go
        // through the same delay.
        c.pickTemplate(InvoiceTemplateId::Compact);
        QTest::keyClick(c.dialog->findChildren<InvoiceToggleRow*>().first(), Qt::Key_Space);
        c.type("invoiceTitle", QStringLiteral("Bill"));
        c.segments("fontScale")->segment(0)->click();
        // Nothing renders before the pause ends.
        QCOMPARE(c.dialog->previewIdentity(), QStringLiteral("preview-0"));
        // The render config lags behind the pending one: it stays at the saved template until the
        // pause ends, then takes over all four edits at once.
        QCOMPARE(c.dialog->renderConfig(), c.studio.settings->settings().templateConfig);

        QVERIFY(c.waitForRender(1));
        QCOMPARE(c.dialog->renderConfig(), c.dialog->pending());
        // Waits out one more pause to catch a second render that an extra timer would start.
        QTest::qWait(int(TemplateCustomizerDialog::previewDelay.count()) + 150);
        QCOMPARE(c.dialog->previewIdentity(), QStringLiteral("preview-1"));
        // One render on opening and one for the four edits together.
        QCOMPARE(preview->rendersStarted(), 2);
        QCOMPARE(preview->rendersShown(), 2);
        // The preview drew the invoice as Compact, but from a copy: the draft keeps its template
        // until Save.
        QCOMPARE(c.studio.draft->invoice().templateId, QStringLiteral("modern"));
        QCOMPARE(preview->pages(), c.pagesOf(c.dialog->pending()));
    }

    // Each fired timer starts one render; what stays on screen is the newest.
    void onlyTheNewestRenderIsShown()
    {
        Customizer c;
        PdfPreviewView* preview = c.dialog->preview();
        c.pickTemplate(InvoiceTemplateId::Minimal);
        // Waits only until the Minimal render has started, not until it is shown, so that it may
        // still be running when Thermal is picked.
        QVERIFY(QTest::qWaitFor(
            [&] { return c.dialog->previewIdentity() == QLatin1String("preview-1"); }));
        c.pickTemplate(InvoiceTemplateId::Thermal);
        QVERIFY(c.waitForRender(2));
        QVERIFY(finishPreviewRenders());
        // Opening, Minimal and Thermal: the newer choice does not take back the start of the older
        // render.
        QCOMPARE(preview->rendersStarted(), 3);
        QCOMPARE(c.dialog->renderConfig().templateId, InvoiceTemplateId::Thermal);
        QCOMPARE(preview->pages(), c.pagesOf(c.dialog->pending()));
        // Shows that the two templates give different images; otherwise the equality above could
        // not tell which render is on screen.
        QVERIFY(preview->pages() !=
                c.pagesOf(c.dialog->pending().copyWith(
                    [](InvoiceTemplateConfig& t) { t.templateId = InvoiceTemplateId::Minimal; })));
    }

    // A render still running when the dialog goes changes nothing.
    void renderFinishingAfterTheDialogIsGone()
    {
        Customizer c;
        c.pickTemplate(InvoiceTemplateId::Compact);
        // The new identity means that the render was started; completion is not awaited, so the
        // dialog can go while it runs.
        QVERIFY(QTest::qWaitFor(
            [&] { return c.dialog->previewIdentity() == QLatin1String("preview-1"); }));
        // Only the dialog goes; the studio's controllers stay alive until the end of the test.
        c.dialog.reset();
        QVERIFY(finishPreviewRenders());
    }
};

TORV_TEST_CLASS(CustomizerTest);

#include "customizer_test.moc"
