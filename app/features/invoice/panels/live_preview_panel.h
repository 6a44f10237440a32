#pragma once

#include "core/app_export.h"
#include "features/invoice/models/invoice.h"
#include "features/invoice/models/invoice_settings.h"
#include "features/invoice/panels/studio_controllers.h"

#include <QWidget>

#include <chrono>
#include <memory>

namespace torv {

class DebounceTimer;
class PdfPreviewView;

// The printed form of the current invoice, following the draft and the settings: every change
// restarts a 250 ms pause, and when it ends the panel snapshots both and renders once.
class TORV_APP_EXPORT InvoiceLivePreviewPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds rerenderDelay{250};

    // Without a timer a QTimer-based one is used.
    explicit InvoiceLivePreviewPanel(StudioControllers controllers,
                                     std::unique_ptr<DebounceTimer> timer = nullptr,
                                     QWidget* parent = nullptr);
    ~InvoiceLivePreviewPanel() override;

    int renderCounter() const { return m_counter; }
    // "<counter>-<invoice number>" of the render on screen or running.
    QString identity() const;
    const Invoice& renderInvoice() const { return m_renderInvoice; }
    const InvoiceSettings& renderSettings() const { return m_renderSettings; }
    PdfPreviewView* view() const { return m_view; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleRerender();
    void takeSnapshotsAndRender();

    StudioControllers m_ctl;
    std::unique_ptr<DebounceTimer> m_timer;
    PdfPreviewView* m_view;
    Invoice m_renderInvoice;
    InvoiceSettings m_renderSettings;
    int m_counter = 0;
};

} // namespace torv
