/*
 * Keeps a PDF preview in step with the invoice draft and the settings. The constructor renders
 * once straight from its first snapshots. After that, a change signal from either controller
 * reaches scheduleRerender, whose timer calls takeSnapshotsAndRender. The PDF is built on the
 * view's worker thread, so the lambda captures copies by value and touches neither the controllers
 * nor the members.
 */
#include "features/invoice/panels/live_preview_panel.h"

#include "core/theme/theme_runtime.h"
#include "core/timing/debounce_timer.h"
#include "features/invoice/panels/pdf_preview_view.h"
#include "features/invoice/pdf/invoice_pdf_builder.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/invoice/state/invoice_settings_controller.h"

#include <QPainter>
#include <QVBoxLayout>

namespace torv {

InvoiceLivePreviewPanel::InvoiceLivePreviewPanel(StudioControllers controllers,
                                                 std::unique_ptr<DebounceTimer> timer,
                                                 QWidget* parent)
    : QWidget(parent)
    , m_ctl(controllers)
    , m_timer(timer ? std::move(timer) : std::make_unique<QtDebounceTimer>())
    , m_view(new PdfPreviewView)
    , m_renderInvoice(m_ctl.draft.invoice())
    , m_renderSettings(m_ctl.settings.settings())
{
    setObjectName(QStringLiteral("livePreview"));
    // paintEvent fills the background from the current theme, so Qt's own palette fill is off.
    setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(&m_ctl.draft, &InvoiceDraftController::changed, this,
            &InvoiceLivePreviewPanel::scheduleRerender);
    connect(&m_ctl.settings, &InvoiceSettingsController::changed, this,
            &InvoiceLivePreviewPanel::scheduleRerender);
    // The first render uses the snapshots taken above, at once.
    const Invoice invoice = m_renderInvoice;
    const InvoiceSettings settings = m_renderSettings;
    m_view->render([invoice, settings] {
        return InvoicePdfBuilder::build(settings.templateConfig, invoice, settings.shop);
    });
}

// The timer goes with the panel: a pending re-render fires into nothing.
InvoiceLivePreviewPanel::~InvoiceLivePreviewPanel() = default;

void InvoiceLivePreviewPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), currentTheme().color(ColorRole::SurfaceVariant));
}

QString InvoiceLivePreviewPanel::identity() const
{
    // The first render of invoice A-7 is "0-A-7", the next "1-A-7". The number is put in last, so
    // a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("%1-%2").arg(m_counter).arg(m_renderInvoice.invoiceNumber);
}

void InvoiceLivePreviewPanel::scheduleRerender()
{
    // Changes at 0, 100 and 200 ms give one render, at about 450 ms.
    m_timer->start(rerenderDelay, [this] { takeSnapshotsAndRender(); });
}

void InvoiceLivePreviewPanel::takeSnapshotsAndRender()
{
    // Both are taken again whichever one changed, so the getters, the identity and the document
    // describe the same moment.
    m_renderInvoice = m_ctl.draft.invoice();
    m_renderSettings = m_ctl.settings.settings();
    ++m_counter;
    // A new identity: exactly one render, from copies the worker owns.
    const Invoice invoice = m_renderInvoice;
    const InvoiceSettings settings = m_renderSettings;
    m_view->render([invoice, settings] {
        return InvoicePdfBuilder::build(settings.templateConfig, invoice, settings.shop);
    });
}

} // namespace torv
