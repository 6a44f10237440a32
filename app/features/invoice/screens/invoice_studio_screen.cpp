/*
 * Assembles the studio page and carries out its commands. Toolbar actions and keyboard shortcuts
 * end in the same methods, which work on the shared draft controller, the records and the dialogs.
 * The records pointer may be null: the page then has no customer suggestions, no kind mark and no
 * invoices page, and its methods test the pointer before using it.
 */
#include "features/invoice/screens/invoice_studio_screen.h"

#include "core/theme/theme_runtime.h"
#include "features/invoice/dialogs/document_defaults_dialog.h"
#include "features/invoice/dialogs/favorites_manager_dialog.h"
#include "features/invoice/dialogs/shop_profile_dialog.h"
#include "features/invoice/panels/invoice_editor_panel.h"
#include "features/invoice/panels/live_preview_panel.h"
#include "features/invoice/pdf/invoice_fonts.h"
#include "features/invoice/records/records_controller.h"
#include "features/invoice/screens/customer_autocomplete.h"
#include "features/invoice/screens/invoices_screen.h"
#include "features/invoice/screens/print_preview_dialog.h"
#include "features/invoice/screens/studio_body.h"
#include "features/invoice/screens/studio_toolbar.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "ui/common/buttons.h"
#include "ui/common/confirm_dialog.h"
#include "ui/common/themed_label.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace torv {

// Returns only once the question is answered, and the asking page may be deleted meanwhile.
// Callers therefore hold a QPointer to themselves and test it before going on.
bool confirmStartNewInvoice(QWidget* parent)
{
    return confirmChoice(parent, {.objectName = QStringLiteral("confirmNewInvoice"),
                                  .title = QStringLiteral("Start a new invoice?"),
                                  .text = QStringLiteral(
                                      "The current invoice has entered details that haven't been "
                                      "printed or saved. Starting a new invoice will clear them."),
                                  .confirm = QStringLiteral("Start new"),
                                  .confirmObjectName = QStringLiteral("startNew")});
}

InvoiceStudioScreen::InvoiceStudioScreen(StudioEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(environment))
{
    setObjectName(QStringLiteral("invoiceStudio"));
    InvoiceFonts::ensureLoaded(); // once, here, before any render thread needs them
    // The actions capture this page. That holds because the toolbar becomes its child through the
    // column layout and does not outlive it.
    StudioToolbarActions actions;
    actions.back = m_env.back;
    actions.invoices = [this] { openInvoices(); };
    actions.newInvoice = [this] { newInvoice(); };
    actions.duplicate = [this] { duplicateInvoice(); };
    actions.shopProfile = [this] {
        ShopProfileDialog dialog(m_env.controllers.settings, this);
        dialog.exec();
    };
    actions.documentDefaults = [this] {
        DocumentDefaultsDialog dialog(m_env.controllers.settings, this);
        dialog.exec();
    };
    actions.templateBranding = [this] { openTemplateCustomizer(m_env.controllers, this); };
    actions.favorites = [this] {
        FavoritesManagerDialog dialog(m_env.controllers.settings, this);
        dialog.exec();
    };
    actions.printPreview = [this] { openPrintPreview(); };
    m_toolbar = new StudioToolbar(std::move(actions));
    m_body = new StudioBody(new InvoiceEditorPanel(m_env.controllers),
                            new InvoiceLivePreviewPanel(m_env.controllers), wideMinWidth);
    // Needs the finished editor, since attach() looks the fields up inside it. The result can be
    // dropped because the editor owns it.
    if (m_env.records)
        CustomerAutocomplete::attach(m_body->editor(), *m_env.records, m_env.controllers.draft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_toolbar);
    column->addWidget(m_body, 1);

    if (m_env.records) {
        // The toolbar names an estimate being edited, as the records remember it.
        auto showKind = [this] {
            m_toolbar->setKindMark(m_env.records->draftKind() == DocumentKind::Estimate
                                       ? QStringLiteral("Estimate")
                                       : QString());
        };
        connect(m_env.records, &RecordsController::changed, this, showKind);
        // The signal reports later changes only, so the kind already set is shown by this first
        // call.
        showKind();
    }

    // The standard keys follow the platform, for example Ctrl+N or Cmd+N for New. Save opens the
    // same preview as Print, but starts the PDF saving in it.
    const std::pair<QKeySequence, std::function<void()>> keys[] = {
        {QKeySequence::New, [this] { newInvoice(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_D), [this] { duplicateInvoice(); }},
        {QKeySequence::Print, [this] { openPrintPreview(); }},
        {QKeySequence::Save, [this] { openPrintPreview(true); }},
    };
    // connect() stores a copy of each function, so the shortcuts keep working after this local
    // array is gone.
    for (const auto& [sequence, run] : keys) {
        auto* shortcut = new QShortcut(sequence, this);
        // The keys act only while the focus is on this page or inside it, not from another page or
        // a dialog.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, run);
    }
}

InvoiceStudioScreen::~InvoiceStudioScreen() = default;

bool InvoiceStudioScreen::isWide() const { return m_body->isWide(); }

int InvoiceStudioScreen::selectedTab() const { return m_body->selectedTab(); }

InvoiceEditorPanel* InvoiceStudioScreen::editor() const { return m_body->editor(); }

InvoiceLivePreviewPanel* InvoiceStudioScreen::preview() const { return m_body->preview(); }

void InvoiceStudioScreen::newInvoice()
{
    InvoiceDraftController& draft = m_env.controllers.draft;
    // An issued draft is kept in the records: starting afresh loses nothing.
    const bool kept = m_env.records && m_env.records->draftState() == DraftIssueState::Issued;
    // Without records nothing counts as kept, so entered details always bring up the question.
    if (draft.hasUnsavedContent() && !kept) {
        // Detects that the page was deleted while the question was open; the draft must not be
        // cleared through m_env then.
        QPointer<InvoiceStudioScreen> self(this);
        const bool confirmed = confirmStartNewInvoice(this);
        if (!self || !confirmed)
            return;
    }
    // The kind is reset along with the draft. Otherwise a new invoice begun after an estimate
    // would still carry the estimate mark.
    draft.newInvoice();
    if (m_env.records)
        m_env.records->setDraftKind(DocumentKind::Invoice);
}

void InvoiceStudioScreen::duplicateInvoice()
{
    // Asks nothing first, unlike newInvoice(). The copy becomes an invoice even when its source
    // was an estimate.
    m_env.controllers.draft.duplicateCurrentInvoice();
    if (m_env.records)
        m_env.records->setDraftKind(DocumentKind::Invoice);
}

void InvoiceStudioScreen::openInvoices()
{
    if (!m_env.records || !m_env.push)
        return;
    // The same back function is handed down, as one call leaves one page: CustomerScreen calls it
    // twice to get from its own page past the invoices page to the studio.
    m_env.push(new InvoicesScreen(InvoicesEnvironment{*m_env.records, m_env.controllers.draft,
                                                      m_env.choosers, m_env.back, m_env.push}));
}

void InvoiceStudioScreen::openPrintPreview(bool thenSave)
{
    PrintPreviewDialog dialog(m_env.controllers, m_env.choosers, this, this, m_env.records);
    // Queued, so that saving starts inside the event loop of exec() below. A direct call would run
    // before the dialog is on screen.
    if (thenSave)
        QMetaObject::invokeMethod(&dialog, &PrintPreviewDialog::savePdf, Qt::QueuedConnection);
    dialog.exec();
}

void InvoiceStudioScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), currentTheme().color(ColorRole::Background));
}

} // namespace torv
