/*
 * Builds a modal dialog whose controls edit a pending template configuration while a PDF view
 * shows the result. An edit hands a changed copy to updatePending, which stores it in m_pending,
 * brings the controls in line and restarts a short timer; when that runs out, m_renderConfig takes
 * over m_pending and generatePreview renders from it. The widgets must exist before
 * refreshControls runs, since it dereferences them. Saving writes m_pending, with its texts
 * tidied, to the settings and gives the draft the chosen template's name.
 */
#include "features/invoice/dialogs/template_customizer_dialog.h"

#include "core/theme/theme_runtime.h"
#include "features/invoice/dialogs/customizer_controls.h"
#include "features/invoice/dialogs/dialog_kit.h"
#include "features/invoice/panels/number_text.h"
#include "features/invoice/panels/pdf_preview_view.h"
#include "features/invoice/panels/studio_inputs.h"
#include "features/invoice/pdf/invoice_pdf_builder.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/invoice/state/invoice_settings_controller.h"
#include "ui/common/buttons.h"
#include "ui/common/flow_layout.h"
#include "ui/common/paint_helpers.h"
#include "ui/common/screen_fit.h"
#include "ui/common/section_title.h"
#include "ui/common/themed_label.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace torv {
namespace {

// Ties a caption and an object name to one bool of the configuration through a pointer to member,
// so one loop can build the rows and one lambda can write whichever flag a row stands for.
struct SectionToggle {
    const char* label;
    const char* name;
    bool InvoiceTemplateConfig::*field;
};

// The blocks the document can show, in the order of the "Sections" group.
const SectionToggle kSectionToggles[] = {
    {"Logo", "showLogo", &InvoiceTemplateConfig::showLogo},
    {"Business info", "showBusinessInfo", &InvoiceTemplateConfig::showBusinessInfo},
    {"Customer fields", "showCustomerFields", &InvoiceTemplateConfig::showCustomerFields},
    {"Device / repair section", "showDeviceSection", &InvoiceTemplateConfig::showDeviceSection},
    {"Invoice number", "showInvoiceNumber", &InvoiceTemplateConfig::showInvoiceNumber},
    {"Dates", "showDates", &InvoiceTemplateConfig::showDates},
    {"Discount column on lines", "showLineDiscountColumn",
     &InvoiceTemplateConfig::showLineDiscountColumn},
    {"Tax column on lines", "showLineTaxColumn", &InvoiceTemplateConfig::showLineTaxColumn},
    {"Tax summary", "showTax", &InvoiceTemplateConfig::showTax},
    {"Discount summary", "showDiscount", &InvoiceTemplateConfig::showDiscount},
    {"Payment info", "showPaymentInfo", &InvoiceTemplateConfig::showPaymentInfo},
    {"Balance due", "showBalance", &InvoiceTemplateConfig::showBalance},
    {"Notes", "showNotes", &InvoiceTemplateConfig::showNotes},
    {"Warranty text", "showWarranty", &InvoiceTemplateConfig::showWarranty},
    {"Terms & conditions", "showTerms", &InvoiceTemplateConfig::showTerms},
    {"Signature lines", "showSignatures", &InvoiceTemplateConfig::showSignatures},
    {"Footer", "showFooter", &InvoiceTemplateConfig::showFooter},
    {"QR code (invoice number/link only)", "showQrCode", &InvoiceTemplateConfig::showQrCode},
};

// Rounds to the nearest whole number, halves away from zero: 79.5 gives "80".
QString wholeMillimetres(double mm) { return QString::number(std::llround(mm)); }

// The left column's 1-pixel outline line at its right edge.
class RightRule : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The last pixel column is at width() - 1, so a 400-pixel column gets its line at x = 399.
        // The layout's right margin keeps the controls off it.
        painter.fillRect(QRect(width() - 1, 0, 1, height()),
                         currentTheme().color(ColorRole::Outline));
    }
};

// The preview's frame: surface variant with 8-pixel rounded corners, the pages inside it.
class PreviewFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintRoundedBox(painter, QRectF(rect()), 8,
                        currentTheme().color(ColorRole::SurfaceVariant));
    }
};

} // namespace

// Members initialise in declaration order, and m_pending is declared ahead of m_renderConfig, so
// the second copy starts from a finished first one. Both references are kept, so the settings and
// the draft must outlive the dialog.
TemplateCustomizerDialog::TemplateCustomizerDialog(InvoiceSettingsController& settings,
                                                   InvoiceDraftController& draft, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_draft(draft)
    , m_pending(settings.settings().templateConfig)
    , m_renderConfig(m_pending)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("templateCustomizer"));
    setModal(true);
    // Starting a running timer again resets it, so a burst of edits ends in one render: edits at
    // 0, 100 and 200 ms give a single timeout at about 450 ms.
    m_timer->setSingleShot(true);
    m_timer->setInterval(previewDelay);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Between an edit and this point m_renderConfig lags behind m_pending. The counter rises
        // even when the two are equal, so previewIdentity() changes with each timed render.
        m_renderConfig = m_pending;
        ++m_renderCounter;
        generatePreview();
    });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* title = makeDialogTitleRow(QStringLiteral("palette"), tr("Template & branding"), this);
    title->setContentsMargins(20, 16, 12, 8);
    outer->addWidget(title);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    // The stretch factors share the width 5 to 4: at 980 pixels about 544 for the controls and 436
    // for the preview, as far as minimum sizes allow.
    body->addWidget(buildControls(), 5);
    auto* previewBox = new QWidget;
    auto* previewLayout = new QVBoxLayout(previewBox);
    previewLayout->setContentsMargins(12, 12, 12, 12);
    auto* frame = new PreviewFrame;
    auto* inFrame = new QVBoxLayout(frame);
    inFrame->setContentsMargins(0, 0, 0, 0);
    m_preview = new PdfPreviewView;
    inFrame->addWidget(m_preview);
    previewLayout->addWidget(frame);
    body->addWidget(previewBox, 4);
    outer->addLayout(body, 1);

    // Return in a field does not save: the controls are edited many at a time.
    const DialogActions buttons = makeDialogActions(tr("Save template"), false, this);
    buttons.row->setContentsMargins(14, 14, 14, 14);
    outer->addLayout(buttons.row);
    // Null until here, after buildControls has run; refreshControls tests for that before it
    // touches the button.
    m_saveButton = buttons.save;
    connect(m_saveButton, &QPushButton::clicked, this, &TemplateCustomizerDialog::save);
    // Closing in any way stops a pending render.
    connect(this, &QDialog::finished, m_timer, &QTimer::stop);

    // Comes after both the controls and the Save button exist, so a stored margin that does not
    // fit its paper disables Save from the start.
    refreshControls();
    resize(fitOnScreen(parentWidget(), sizeHint()));
    // The first render skips the timer and uses the stored configuration, under the identity
    // "preview-0".
    generatePreview();
}

// Creates the scrolling left column and fills the control pointers that refreshControls uses
// later. The callbacks change a copy of m_pending and pass it to updatePending instead of writing
// to the member directly. The returned widget has no parent until the caller adds it to a layout.
QWidget* TemplateCustomizerDialog::buildControls()
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("customizerControls"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* column = new RightRule;
    auto* layout = new QVBoxLayout(column);
    // The extra 1 on the right is the pixel that RightRule paints.
    layout->setContentsMargins(20, 4, 16 + 1, 16);
    layout->setSpacing(0);
    auto group = [layout](const QString& name, bool first = false) {
        if (!first)
            layout->addSpacing(16);
        layout->addSpacing(4);
        layout->addWidget(new SectionTitle(name));
        layout->addSpacing(10);
    };

    group(tr("Template"), true);
    auto* cards = new QWidget;
    auto* cardFlow = new FlowLayout(cards, 8, 8);
    for (const InvoiceTemplateMeta& meta : InvoiceTemplateMeta::all()) {
        auto* card = new TemplateCard(meta.id);
        cardFlow->addWidget(card);
        m_cards.append(card);
        // The lambda outlives the loop variable, so it keeps the id by value.
        const InvoiceTemplateId id = meta.id;
        connect(card, &QAbstractButton::clicked, this, [this, id] {
            updatePending(
                m_pending.copyWith([id](InvoiceTemplateConfig& c) { c.templateId = id; }));
        });
    }
    layout->addWidget(cards);

    group(tr("Accent color"));
    auto* swatches = new QWidget;
    auto* swatchFlow = new FlowLayout(swatches, 10, 10);
    for (quint32 value : accentSwatchValues()) {
        auto* swatch = new SwatchButton(value);
        swatchFlow->addWidget(swatch);
        // Kept so that refreshControls can mark the match. An accent colour that equals none of
        // the offered values leaves all swatches unmarked.
        m_swatches.append(swatch);
        connect(swatch, &QAbstractButton::clicked, this, [this, value] {
            updatePending(m_pending.copyWith(
                [value](InvoiceTemplateConfig& c) { c.accentColorValue = value; }));
        });
    }
    layout->addWidget(swatches);

    group(tr("Text"));
    // The pending title is the text exactly as typed, so it can be empty or carry outer spaces
    // while editing; save() trims it and fills in a default.
    m_title = makeDialogField(
        tr("Invoice title"), QStringLiteral("invoiceTitle"), [this](const QString& text) {
            updatePending(
                m_pending.copyWith([&text](InvoiceTemplateConfig& c) { c.invoiceTitle = text; }));
        });
    m_title->setText(m_pending.invoiceTitle);
    layout->addWidget(m_title);
    layout->addSpacing(10);
    m_footer = makeDialogField(
        tr("Footer text (optional)"), QStringLiteral("footerText"), [this](const QString& text) {
            updatePending(
                m_pending.copyWith([&text](InvoiceTemplateConfig& c) { c.footerText = text; }));
        });
    m_footer->setText(m_pending.footerText);
    layout->addWidget(m_footer);

    group(tr("Sections"));
    for (const SectionToggle& toggle : kSectionToggles) {
        const auto field = toggle.field;
        auto* row =
            makeDialogToggle(tr(toggle.label), QLatin1String(toggle.name), [this, field](bool on) {
                updatePending(
                    m_pending.copyWith([field, on](InvoiceTemplateConfig& c) { c.*field = on; }));
            });
        // Rows must be appended in table order, because refreshControls pairs row i with
        // kSectionToggles[i].
        m_toggles.append(row);
        layout->addWidget(row);
    }

    group(tr("Font size"));
    QStringList scales;
    // enumMembers yields the members in declaration order, numbered from 0, so a segment's index
    // can be cast straight back to the enum. Sorting or filtering these labels would break that
    // cast; the paper and orientation lists rely on the same rule.
    for (InvoiceFontScale scale : enumMembers<InvoiceFontScale>())
        scales.append(fontScaleLabel(scale));
    m_fontScale = new SegmentedControl(scales, QStringLiteral("fontScale"));
    layout->addWidget(m_fontScale);
    connect(m_fontScale, &SegmentedControl::selected, this, [this](int index) {
        updatePending(m_pending.copyWith(
            [index](InvoiceTemplateConfig& c) { c.fontScale = InvoiceFontScale(index); }));
    });

    group(tr("Paper"));
    // Lifts a change to the paper into a change to the whole configuration. It captures only the
    // dialog and reads m_pending when called, so each edit builds on the latest state and not on
    // the one from construction time.
    auto paperWith = [this](auto change) {
        return m_pending.copyWith(
            [&](InvoiceTemplateConfig& c) { c.paper = c.paper.copyWith(change); });
    };
    layout->addWidget(new ThemedLabel(tr("Paper size"), makeFont(12, 500), ColorRole::Muted));
    layout->addSpacing(4);
    m_paperKind = new StudioPicker;
    m_paperKind->setObjectName(QStringLiteral("paperKind"));
    for (PaperPresetKind kind : enumMembers<PaperPresetKind>())
        m_paperKind->addItem(paperPresetLabel(kind));
    layout->addWidget(m_paperKind);
    // QComboBox emits activated only for a choice by the user, so the setCurrentIndex call in
    // refreshControls does not come back here as a new edit.
    connect(m_paperKind, &QComboBox::activated, this, [this, paperWith](int index) {
        updatePending(paperWith([index](PaperSizeConfig& p) { p.kind = PaperPresetKind(index); }));
    });

    m_customSize = new QWidget;
    auto* customColumn = new QVBoxLayout(m_customSize);
    customColumn->setContentsMargins(0, 10, 0, 0);
    customColumn->setSpacing(0);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(10);
    // Width and height are taken whatever their size; only the line below warns.
    auto sizeField = [this, paperWith](const QString& label, const QString& name,
                                       double PaperSizeConfig::*side) {
        return makeDialogField(
            label, name,
            [this, paperWith, side](const QString& t) {
                // Text that does not read as a number, such as a cleared field, leaves the
                // previous size in m_pending.
                if (const auto mm = readNumber(t))
                    updatePending(paperWith([side, mm](PaperSizeConfig& p) { p.*side = *mm; }));
            },
            1, FieldKeyboard::Decimal);
    };
    m_customWidth =
        sizeField(tr("Width (mm)"), QStringLiteral("customWidth"), &PaperSizeConfig::customWidthMm);
    m_customHeight = sizeField(tr("Height (mm)"), QStringLiteral("customHeight"),
                               &PaperSizeConfig::customHeightMm);
    m_customWidth->setText(wholeMillimetres(m_pending.paper.customWidthMm));
    m_customHeight->setText(wholeMillimetres(m_pending.paper.customHeightMm));
    sizeRow->addWidget(m_customWidth, 1, Qt::AlignTop);
    sizeRow->addWidget(m_customHeight, 1, Qt::AlignTop);
    customColumn->addLayout(sizeRow);
    m_paperError = new ThemedLabel(tr(paperErrorText), makeFont(11, 400), ColorRole::ErrorInk);
    m_paperError->setObjectName(QStringLiteral("paperError"));
    m_paperError->setContentsMargins(0, 4, 0, 0);
    // Sits inside m_customSize, so the warning disappears with the fields when another paper kind
    // is chosen.
    customColumn->addWidget(m_paperError);
    layout->addWidget(m_customSize);

    m_orientationRow = new QWidget;
    auto* orientationColumn = new QVBoxLayout(m_orientationRow);
    orientationColumn->setContentsMargins(0, 10, 0, 0);
    QStringList orientations;
    for (PaperOrientation o : enumMembers<PaperOrientation>())
        orientations.append(paperOrientationLabel(o));
    m_orientation = new SegmentedControl(orientations, QStringLiteral("orientation"));
    orientationColumn->addWidget(m_orientation);
    layout->addWidget(m_orientationRow);
    connect(m_orientation, &SegmentedControl::selected, this, [this, paperWith](int index) {
        updatePending(
            paperWith([index](PaperSizeConfig& p) { p.orientation = PaperOrientation(index); }));
    });

    layout->addSpacing(10);
    m_margin = makeDialogField(
        tr("Margin (mm)"), QStringLiteral("margin"),
        [this, paperWith](const QString& t) {
            const auto mm = readNumber(t);
            if (!mm)
                return;
            // A margin the paper cannot take leaves the previous one, and says why until the
            // text is corrected.
            const PaperSizeConfig typed =
                m_pending.paper.copyWith([mm](PaperSizeConfig& p) { p.marginMm = *mm; });
            // Set before the branch because both paths reach refreshControls, which reads it. A
            // refusal skips updatePending, so m_pending keeps its old margin and no new render is
            // scheduled.
            m_refusedMargin = typed.marginProblem();
            if (m_refusedMargin.isEmpty())
                updatePending(paperWith([mm](PaperSizeConfig& p) { p.marginMm = *mm; }));
            else
                refreshControls();
        },
        1, FieldKeyboard::Decimal);
    m_margin->setText(wholeMillimetres(m_pending.paper.marginMm));
    layout->addWidget(m_margin);
    m_marginError = new ThemedLabel(QString(), makeFont(11, 400), ColorRole::ErrorInk);
    m_marginError->setObjectName(QStringLiteral("marginError"));
    m_marginError->setWordWrap(true);
    m_marginError->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(m_marginError);
    // Takes up spare height, so the controls stay packed at the top when the column is shorter
    // than the view.
    layout->addStretch(1);

    // Hands ownership of the column to the scroll area, once its layout is in place.
    scroll->setWidget(column);
    return scroll;
}

QString TemplateCustomizerDialog::previewIdentity() const
{
    return QStringLiteral("preview-%1").arg(m_renderCounter);
}

// m_pending is assigned first because refreshControls reads it. The controls follow at once, while
// the costlier PDF waits for the timer.
void TemplateCustomizerDialog::updatePending(const InvoiceTemplateConfig& next)
{
    m_pending = next;
    refreshControls();
    m_timer->start();
}

// Pushes m_pending into the marks, toggles and paper controls. The text fields are deliberately
// left out: writing a rounded value back would disturb a number that is still being typed.
void TemplateCustomizerDialog::refreshControls()
{
    for (TemplateCard* card : m_cards)
        card->setChecked(card->templateId() == m_pending.templateId);
    for (SwatchButton* swatch : m_swatches)
        swatch->setChecked(swatch->value() == m_pending.accentColorValue);
    for (int i = 0; i < m_toggles.size(); ++i)
        m_toggles[i]->setValue(m_pending.*kSectionToggles[i].field);
    m_fontScale->setCurrent(int(m_pending.fontScale));
    const PaperSizeConfig& paper = m_pending.paper;
    // Valid as an index because the picker's items were added in enum order.
    m_paperKind->setCurrentIndex(int(paper.kind));
    m_customSize->setVisible(paper.kind == PaperPresetKind::Custom);
    m_paperError->setVisible(!paper.isValidCustomSize());
    m_orientationRow->setVisible(!isThermalPreset(paper.kind));
    m_orientation->setCurrent(int(paper.orientation));
    // The typed margin that was refused, else the kept one when the paper changed under it
    // (a smaller custom size): a margin the builder refuses cannot be saved.
    const QString keptProblem = paper.marginProblem();
    // A refused entry takes precedence, since it concerns what the field now shows. Save depends
    // on the kept margin alone, because that is the one that would be stored.
    const QString marginProblem = m_refusedMargin.isEmpty() ? keptProblem : m_refusedMargin;
    m_marginError->setText(marginProblem);
    m_marginError->setVisible(!marginProblem.isEmpty());
    if (m_saveButton)
        m_saveButton->setEnabled(keptProblem.isEmpty());
}

void TemplateCustomizerDialog::generatePreview()
{
    // Copies only: the worker thread reads nothing that the UI thread may change.
    Invoice copy = m_draft.invoice().clone();
    // Only the clone gets the new template name; the draft itself keeps its own until save().
    copy.templateId = enumName(m_renderConfig.templateId);
    // The job owns its configuration, invoice and shop details by value, so later edits cannot
    // reach it. The clone is moved in to avoid copying it again.
    m_preview->render(
        [config = m_renderConfig, invoice = std::move(copy), shop = m_settings.settings().shop] {
            return InvoicePdfBuilder::build(config, invoice, shop);
        });
}

void TemplateCustomizerDialog::save()
{
    // Repeats the condition that disables the button, so a margin the paper cannot take is not
    // stored however this method is reached.
    if (!m_pending.paper.marginProblem().isEmpty())
        return;
    const QString title = m_title->text().trimmed();
    const QString footer = m_footer->text().trimmed();
    const InvoiceTemplateConfig config = m_pending.copyWith([&](InvoiceTemplateConfig& c) {
        // A title of only spaces becomes "INVOICE", while a footer of only spaces is stored as
        // empty.
        c.invoiceTitle = title.isEmpty() ? QStringLiteral("INVOICE") : title;
        c.footerText = footer;
    });
    // Built from m_pending and not m_renderConfig, so an edit made within the last 250 ms is saved
    // even though its preview never ran; accept() then emits finished, which stops the timer.
    m_settings.updateTemplate(config);
    m_draft.setTemplateId(enumName(config.templateId));
    accept();
}

} // namespace torv
