/*
 * Shows the current draft as a PDF preview and prints or saves it, issuing it first when a
 * RecordsController is given. print() and savePdf() follow the same order: refuse bad input, turn
 * busy on, ask for a printer or path, call issue(), build the bytes, then hand them over. With
 * records the bytes come from the stored document through IssuedPdf; without them generate() lays
 * out the live draft and nothing is recorded. m_busy keeps the two actions from overlapping, and
 * each exit that leaves the dialog alive has to clear it.
 */
#include "features/invoice/screens/print_preview_dialog.h"

#include "core/theme/theme_runtime.h"
#include "features/invoice/dialogs/template_customizer_dialog.h"
#include "features/invoice/panels/pdf_preview_view.h"
#include "features/invoice/pdf/invoice_pdf_builder.h"
#include "features/invoice/records/records_controller.h"
#include "features/invoice/records/render/issued_pdf.h"
#include "features/invoice/screens/pdf_print_job.h"
#include "features/invoice/screens/studio_platform.h"
#include "features/invoice/services/invoice_storage.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/invoice/state/invoice_settings_controller.h"
#include "ui/common/busy_button.h"
#include "ui/common/buttons.h"
#include "ui/common/floating_notice.h"
#include "ui/common/flow_layout.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/icon_button.h"
#include "ui/common/paint_helpers.h"
#include "ui/common/screen_fit.h"
#include "ui/common/themed_label.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace torv {
namespace {

// Shown for an invalid custom size before printing, and by savePdf() when the layout comes out
// empty.
const QString kPaperError =
    QStringLiteral("Fix the custom paper size in Paper Settings before printing.");
const QString kNoItemsError = QStringLiteral("Add at least one item before printing.");
const QString kPrinterError =
    QStringLiteral("Couldn't reach the printer. Check that a printer is connected and try again.");
const QString kSaveError =
    QStringLiteral("Couldn't save the PDF. Choose a different location and try again.");
const QString kNoItemsToSave = QStringLiteral("Add at least one item before saving.");

// The preview's frame: surface variant with rounded corners.
class PreviewFrame final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The theme is read on each paint, so a changed theme shows at the next repaint.
        paintRoundedBox(p, QRectF(rect()), 8, currentTheme().color(ColorRole::SurfaceVariant));
    }
};

QString documentName(const QString& invoiceNumber)
{
    return InvoiceStorage::sanitizeFilename(QStringLiteral("Invoice_") + invoiceNumber);
}

} // namespace

void openTemplateCustomizer(StudioControllers controllers, QWidget* parent)
{
    // exec() returns once the customizer is closed, so the dialog can live on the stack.
    TemplateCustomizerDialog dialog(controllers.settings, controllers.draft, parent);
    dialog.exec();
}

QString PrintPreviewDialog::suggestedFileName(const QString& invoiceNumber)
{
    return documentName(invoiceNumber) + QStringLiteral(".pdf");
}

// records may be null; the dialog then prints and saves the draft without issuing it. m_preview
// and m_print start without a parent and are adopted when their layouts are installed below.
PrintPreviewDialog::PrintPreviewDialog(StudioControllers controllers, StudioChoosers& choosers,
                                       QWidget* studioPage, QWidget* parent,
                                       RecordsController* records)
    : QDialog(parent)
    , m_ctl(controllers)
    , m_choosers(choosers)
    , m_records(records)
    , m_studioPage(studioPage)
    , m_preview(new PdfPreviewView)
    , m_print(new BusyButton(QStringLiteral("Print"), ButtonVariant::Filled,
                             QStringLiteral("print"), BusyButtonStyle{14, 2, 1100}))
{
    setObjectName(QStringLiteral("printPreview"));
    setWindowTitle(QStringLiteral("Print preview"));
    setModal(true);
    resize(fitOnScreen(parent, QSize(720, 820)));

    auto* title = new QHBoxLayout;
    title->setContentsMargins(20, 16, 12, 8);
    title->setSpacing(10);
    title->addWidget(new GlyphIcon(QStringLiteral("print"), 22, ColorRole::PrimaryInk));
    title->addWidget(new ThemedLabel(QStringLiteral("Print preview"), TextStyle::TitleLarge), 1);
    auto* close = new IconButton(QStringLiteral("close"), QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("closePreview"));
    // Closing stays possible while a print or save runs.
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
    title->addWidget(close);

    auto* frame = new PreviewFrame;
    auto* inFrame = new QVBoxLayout(frame);
    inFrame->setContentsMargins(0, 0, 0, 0);
    inFrame->addWidget(m_preview);

    auto* changeTemplate = makeButton(QStringLiteral("Change template"), ButtonVariant::Text,
                                      QStringLiteral("palette"));
    auto* paper = makeButton(QStringLiteral("Paper settings"), ButtonVariant::Text,
                             QStringLiteral("straighten"));
    auto* save =
        makeButton(QStringLiteral("Save PDF"), ButtonVariant::Outlined, QStringLiteral("save"));
    changeTemplate->setObjectName(QStringLiteral("changeTemplate"));
    paper->setObjectName(QStringLiteral("paperSettings"));
    save->setObjectName(QStringLiteral("savePdf"));
    m_print->setObjectName(QStringLiteral("print"));
    // setBusy() walks this list, so a button that must be locked during a job has to be in it.
    m_buttons = {changeTemplate, paper, save, m_print};
    auto* buttonsBox = new QWidget;
    auto* buttons = new FlowLayout(buttonsBox, 8, 8, Qt::AlignRight);
    for (QPushButton* b : std::as_const(m_buttons))
        buttons->addWidget(b);
    // Both open the same customizer; its last section is the paper editor.
    for (QPushButton* button : {changeTemplate, paper})
        connect(button, &QPushButton::clicked, this,
                [this] { openTemplateCustomizer(m_ctl, this); });
    connect(save, &QPushButton::clicked, this, &PrintPreviewDialog::savePdf);
    connect(m_print, &QPushButton::clicked, this, &PrintPreviewDialog::print);
    // Shortcuts call the slots directly and still fire while the buttons are disabled, which is
    // why print() and savePdf() test m_busy themselves.
    auto* printKey = new QShortcut(QKeySequence::Print, this);
    connect(printKey, &QShortcut::activated, this, &PrintPreviewDialog::print);
    auto* saveKey = new QShortcut(QKeySequence::Save, this);
    connect(saveKey, &QShortcut::activated, this, &PrintPreviewDialog::savePdf);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(12);
    column->addLayout(title);
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(16, 0, 16, 0);
    middle->addWidget(frame);
    // The stretch of 1 gives the spare height to the preview; the title and button rows keep their
    // own.
    column->addLayout(middle, 1);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, 0, 16, 0);
    bottom->addWidget(buttonsBox);
    column->addLayout(bottom);

    // The draft and settings as they are now; later changes are not followed.
    const Invoice invoice = m_ctl.draft.invoice();
    // Copied, like the invoice, so that the render function captures values and stays valid
    // whenever the view calls it.
    const InvoiceSettings settings = m_ctl.settings.settings();
    m_preview->render([invoice, settings] {
        return InvoicePdfBuilder::build(settings.templateConfig, invoice, settings.shop);
    });
}

// Reads the draft and settings at the time of the call, unlike the preview, which keeps the copies
// taken in the constructor.
QByteArray PrintPreviewDialog::generate() const
{
    const InvoiceSettings& settings = m_ctl.settings.settings();
    return InvoicePdfBuilder::build(settings.templateConfig, m_ctl.draft.invoice(), settings.shop);
}

// Has three outcomes. No value means the user has already been told why, and the caller just
// clears the busy state. A default document means there is no RecordsController, and the caller
// falls back to generate(). Otherwise it is the stored document. newlyIssued must not be null, as
// it is written first.
std::optional<IssuedDocument> PrintPreviewDialog::issue(const QString& whatNot, bool* newlyIssued)
{
    *newlyIssued = false;
    if (!m_records)
        return IssuedDocument{};
    // Callers refuse an empty draft before opening their chooser; this repeats the test right
    // before issuing, after the chooser has closed.
    if (m_ctl.draft.invoice().validItems().isEmpty()) {
        toast(kNoItemsToSave, true);
        return std::nullopt;
    }
    *newlyIssued = m_records->draftState() != DraftIssueState::Issued;
    // newlyIssued has to be worked out before this call, because issuing changes the draft state
    // it is read from. After a failure its value means nothing, as no document is returned.
    RecordsResult<IssuedDocument> issued = m_records->issueDraft(m_records->draftKind());
    if (!issued) {
        toast(QStringLiteral("This invoice could not be recorded, so ") + whatNot +
                  QStringLiteral(": ") + issued.error,
              true);
        return std::nullopt;
    }
    return *issued.value;
}

void PrintPreviewDialog::setBusy(bool busy)
{
    m_busy = busy;
    for (QPushButton* b : std::as_const(m_buttons)) {
        // The print button is left out because its own setBusy() below handles it.
        if (b != m_print)
            b->setEnabled(!busy);
    }
    m_print->setBusy(busy);
}

// The notice is anchored to the dialog while visible, then to the studio page if it still exists,
// then to the parent. A print job that ends after the dialog was hidden but not deleted can thus
// still report on the page.
void PrintPreviewDialog::toast(const QString& text, bool error)
{
    // While the dialog is open it covers the page's notice area: the notice goes where the user
    // is looking.
    QWidget* anchor = isVisible()    ? static_cast<QWidget*>(this)
                      : m_studioPage ? m_studioPage.data()
                                     : parentWidget();
    // With no widget left to show it on, the message is dropped.
    if (!anchor)
        return;
    FloatingNotice::show(anchor, text,
                         error ? FloatingNotice::Kind::Error : FloatingNotice::Kind::Info);
}

void PrintPreviewDialog::print()
{
    if (m_busy)
        return;
    const Invoice& invoice = m_ctl.draft.invoice();
    const PaperSizeConfig paper = m_ctl.settings.settings().templateConfig.paper;
    // Only a custom size is validated; presets pass straight through.
    if (paper.kind == PaperPresetKind::Custom && !paper.isValidCustomSize()) {
        toast(kPaperError, true);
        return;
    }
    if (invoice.validItems().isEmpty()) {
        toast(kNoItemsError, true);
        return;
    }
    // Set before the chooser opens, so a second print or save started meanwhile returns at once.
    setBusy(true);
    const QString name = documentName(invoice.invoiceNumber);
    const PdfPageFormat format = paper.toPdfPageFormat();
    QPointer<PrintPreviewDialog> self(this);
    const std::optional<PrintRequest> request = m_choosers.choosePrinter(this, format, name);
    // The dialog was destroyed while the chooser was open, so no member may be touched, not even
    // to clear the busy state.
    if (!self)
        return;
    if (!request) {
        setBusy(false); // cancelled: nothing to say
        return;
    }
    // Printing issues the draft: it is stored under its number first, and the stored
    // document is what goes to the printer.
    bool newlyIssued = false;
    // Issued only after a printer was chosen, so cancelling the chooser leaves the draft unissued.
    const std::optional<IssuedDocument> issued =
        issue(QStringLiteral("nothing was printed"), &newlyIssued);
    // issue() has already shown the reason.
    if (!issued) {
        setBusy(false);
        return;
    }
    // Decides the source of the bytes, the page size and the job title together, so all of them
    // describe the same document.
    const bool recorded = m_records && issued->summary.id != 0;
    // The document as it is when the printing system asks for it.
    const QByteArray pdf =
        recorded ? IssuedPdf::build(*issued, m_records->issuedLogoFolder()) : generate();
    // A recorded document has already been issued by this point; this exit just reports and
    // releases the buttons.
    if (pdf.isEmpty()) {
        toast(kPrinterError, true);
        setBusy(false);
        return;
    }
    // The page the document was laid out on (a thermal roll is as long as its content).
    const pdf::PdfPageFormat laidOut =
        recorded ? IssuedPdf::pageFormat(*issued)
                 : InvoicePdfBuilder::pageFormat(m_ctl.settings.settings().templateConfig,
                                                 m_ctl.draft.invoice());
    // The chooser was given the size from the paper settings; the job gets the size of the
    // finished layout.
    const PdfPageFormat printed{laidOut.width, laidOut.height};
    // For number 1042 the first print says "1042 issued. Sent to printer." and a repeat says "Sent
    // to printer." Without records newlyIssued stays false, so the empty number of the default
    // document is never shown.
    const QString sent = newlyIssued
                             ? issued->summary.number + QStringLiteral(" issued. Sent to printer.")
                             : QStringLiteral("Sent to printer.");
    // The title takes the stored number when there is one, since name was made from the draft
    // before it was issued. The dialog stays busy until the callback runs.
    PdfPrintJob::start(
        pdf, *request, printed, recorded ? documentName(issued->summary.number) : name,
        [self, sent](bool ok) {
            if (!self)
                return; // closed meanwhile: finish without a notice
            self->toast(ok ? sent : kPrinterError, !ok);
            self->setBusy(false);
        },
        // Not the dialog: closing it must not stop a job half-submitted.
        QCoreApplication::instance());
}

void PrintPreviewDialog::savePdf()
{
    if (m_busy)
        return;
    // Refused before a file is chosen, as printing is before a printer is.
    if (m_records && m_ctl.draft.invoice().validItems().isEmpty()) {
        // Applies only with records; without them a draft with no items goes on to generate().
        toast(kNoItemsToSave, true);
        return;
    }
    setBusy(true);
    QPointer<PrintPreviewDialog> self(this);
    // The suggested name uses the draft's number, as nothing has been issued yet.
    const std::optional<QString> path =
        m_choosers.chooseSavePath(this, suggestedFileName(m_ctl.draft.invoice().invoiceNumber));
    if (!self)
        return;
    // Cancelling ends here, before issue(), so the draft stays as it was.
    if (!path) {
        setBusy(false);
        return;
    }
    // Saving issues the draft, as printing does; the stored document is what is saved.
    bool newlyIssued = false;
    const std::optional<IssuedDocument> issued =
        issue(QStringLiteral("no PDF was saved"), &newlyIssued);
    if (!issued) {
        setBusy(false);
        return;
    }
    // The null test comes first: without records the document is a default one, and its id must
    // not decide.
    const bool recorded = m_records && issued->summary.id != 0;
    // An empty document means the paper leaves no room to print on: say so, rather than
    // blaming the chosen location.
    const QByteArray pdf =
        recorded ? IssuedPdf::build(*issued, m_records->issuedLogoFolder()) : generate();
    if (pdf.isEmpty())
        toast(kPaperError, true);
    else if (writeFileAtomically(*path, pdf))
        toast((newlyIssued ? issued->summary.number + QStringLiteral(" issued. ") : QString()) +
                  QStringLiteral("Saved to ") + *path,
              false);
    else
        toast(kSaveError, true);
    // Writing is finished by now, so a single reset covers success and both failures; print() has
    // to wait for its job's callback instead.
    setBusy(false);
}

} // namespace torv
