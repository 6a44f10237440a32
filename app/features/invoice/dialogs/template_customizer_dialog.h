#pragma once

#include "core/app_export.h"
#include "features/invoice/models/invoice_template_config.h"

#include <QDialog>
#include <QList>

#include <chrono>

class QComboBox;
class QTimer;

class QPushButton;

namespace torv {

class InvoiceDraftController;
class InvoiceSettingsController;
class InvoiceTextField;
class InvoiceToggleRow;
class PdfPreviewView;
class SegmentedControl;
class SwatchButton;
class TemplateCard;
class ThemedLabel;

// Chooses and tunes the printed invoice's look beside a live PDF preview of the current
// invoice. Every control edits a pending copy of the template configuration; the preview
// catches up after a pause. Nothing is stored until "Save template".
class TORV_APP_EXPORT TemplateCustomizerDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds previewDelay{250};
    static constexpr auto paperErrorText = "Width must be 20–2000mm, height 20–5000mm.";

    TemplateCustomizerDialog(InvoiceSettingsController& settings, InvoiceDraftController& draft,
                             QWidget* parent = nullptr);

    const InvoiceTemplateConfig& pending() const { return m_pending; }
    const InvoiceTemplateConfig& renderConfig() const { return m_renderConfig; }
    // "preview-" and the render counter: each new identity renders anew.
    QString previewIdentity() const;
    PdfPreviewView* preview() const { return m_preview; }

    QSize sizeHint() const override { return {980, 680}; }

private:
    QWidget* buildControls();
    void updatePending(const InvoiceTemplateConfig& next);
    // The selection marks, toggles and paper editor follow `m_pending` at once.
    void refreshControls();
    void generatePreview();
    void save();

    InvoiceSettingsController& m_settings;
    InvoiceDraftController& m_draft;
    InvoiceTemplateConfig m_pending;
    InvoiceTemplateConfig m_renderConfig;
    QTimer* m_timer;
    int m_renderCounter = 0;

    QList<TemplateCard*> m_cards;
    QList<SwatchButton*> m_swatches;
    QList<InvoiceToggleRow*> m_toggles;
    InvoiceTextField* m_title;
    InvoiceTextField* m_footer;
    SegmentedControl* m_fontScale;
    QComboBox* m_paperKind;
    QWidget* m_customSize;
    InvoiceTextField* m_customWidth;
    InvoiceTextField* m_customHeight;
    ThemedLabel* m_paperError;
    QWidget* m_orientationRow;
    SegmentedControl* m_orientation;
    InvoiceTextField* m_margin;
    // Why the margin is refused (the paper settings' own text), under the margin field.
    ThemedLabel* m_marginError;
    // The problem of the last margin typed, kept from the pending paper; empty once accepted.
    QString m_refusedMargin;
    QPushButton* m_saveButton = nullptr;
    PdfPreviewView* m_preview;
};

} // namespace torv
