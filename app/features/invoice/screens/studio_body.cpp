/*
 * Holds one editor and one preview and moves them between two containers: a row showing both, and
 * a tabbed stack showing one at a time. The panels are moved rather than recreated, so their
 * widget state survives a change of layout. resizeEvent() compares the width with the threshold
 * and calls applyLayout() when the layout has to change. The tab buttons call selectTab(), which
 * also marks the chosen tab. The hidden container stays alive for the next switch.
 */
#include "features/invoice/screens/studio_body.h"

#include "core/theme/material_icons.h"
#include "core/theme/theme_runtime.h"
#include "features/invoice/panels/invoice_editor_panel.h"
#include "features/invoice/panels/live_preview_panel.h"
#include "ui/common/divider.h"
#include "ui/common/paint_helpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace torv {
namespace {

// The tab bar's strip in the surface-variant colour.
class TabStrip final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), currentTheme().color(ColorRole::SurfaceVariant));
    }
};

} // namespace

// ---- NarrowTabButton

NarrowTabButton::NarrowTabButton(const QString& label, const QString& glyph, QWidget* parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
{
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the button when the pointer enters or leaves, which the hover tint in
    // paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
    // Reachable with the Tab key, but a mouse click does not take the focus from a panel.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void NarrowTabButton::setSelected(bool selected)
{
    m_selected = selected;
    // The button is not checkable, so assistive tools learn of the selection through this
    // description.
    setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    update();
}

QSize NarrowTabButton::sizeHint() const { return {120, 44}; }

void NarrowTabButton::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const InteractionStyle& tint = theme.styles().interaction;
    // Qt sets this window attribute once the keyboard is used to move the focus, so focus gained
    // otherwise draws no tint. When hover and keyboard focus coincide, the focus opacity wins.
    const bool keyboardFocus = hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
    if (underMouse() || keyboardFocus)
        p.fillRect(rect(), withOpacity(theme.color(ColorRole::Primary),
                                       keyboardFocus ? tint.focusOpacity : tint.hoverOpacity));
    const QColor colour = theme.color(m_selected ? ColorRole::PrimaryInk : ColorRole::Muted);
    const QFont font = makeFont(13, 600);
    const qreal icon = 16;
    const qreal gap = 8;
    // Icon, gap and label are centred as one group. On a 120-pixel button with a 44-pixel label, w
    // is 16 + 8 + 44 = 68, so the icon starts at 26 and the text at 50.
    const qreal w = icon + gap + textWidth(font, text());
    const qreal x = (width() - w) / 2;
    const qreal cy = height() / 2.0;
    MaterialIcons::paintOutline(p, QRectF(x, cy - icon / 2, icon, icon), m_glyph, colour, 1.2);
    drawTextCentredY(p, x + icon + gap, cy, font, colour, text());
    if (m_selected)
        p.fillRect(QRectF(0, height() - 2, width(), 2), theme.color(ColorRole::PrimaryInk));
}

// ---- StudioBody

StudioBody::StudioBody(InvoiceEditorPanel* editor, InvoiceLivePreviewPanel* preview,
                       int wideMinWidth, QWidget* parent)
    : QWidget(parent)
    , m_editor(editor)
    , m_preview(preview)
    , m_wideMinWidth(wideMinWidth)
    , m_wideBox(new QWidget(this))
    , m_narrowBox(new QWidget(this))
    , m_divider(new Divider(Qt::Vertical))
    , m_editorTab(new NarrowTabButton(QStringLiteral("Editor"), QStringLiteral("edit")))
    , m_previewTab(new NarrowTabButton(QStringLiteral("Preview"), QStringLiteral("visibility")))
{
    setObjectName(QStringLiteral("studioBody"));
    m_wideBox->setObjectName(QStringLiteral("wideLayout"));
    m_narrowBox->setObjectName(QStringLiteral("narrowLayout"));
    m_editorTab->setObjectName(QStringLiteral("editorTab"));
    m_previewTab->setObjectName(QStringLiteral("previewTab"));
    auto* wide = new QHBoxLayout(m_wideBox);
    wide->setContentsMargins(0, 0, 0, 0);
    wide->setSpacing(0);

    auto* strip = new TabStrip;
    auto* tabs = new QHBoxLayout(strip);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(0);
    tabs->addWidget(m_editorTab, 1);
    tabs->addWidget(m_previewTab, 1);
    auto* narrow = new QVBoxLayout(m_narrowBox);
    narrow->setContentsMargins(0, 0, 0, 0);
    narrow->setSpacing(0);
    narrow->addWidget(strip);
    auto* stackBox = new QWidget;
    m_stack = new QStackedLayout(stackBox);
    narrow->addWidget(stackBox, 1);
    connect(m_editorTab, &QAbstractButton::clicked, this, [this] { selectTab(0); });
    connect(m_previewTab, &QAbstractButton::clicked, this, [this] { selectTab(1); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_wideBox);
    layout->addWidget(m_narrowBox);
    // Must come last, as it uses the stack and both box layouts made above. It gives the panels
    // their parents; the first resize switches to tabs if the width is too small.
    applyLayout(true);
}

void StudioBody::selectTab(int tab)
{
    m_tab = tab;
    m_editorTab->setSelected(tab == 0);
    m_previewTab->setSelected(tab == 1);
    // In the wide layout both panels are visible and not in the stack, so only the tab marks and
    // the stored index change.
    if (!m_wide)
        m_stack->setCurrentWidget(tab == 0 ? static_cast<QWidget*>(m_editor) : m_preview);
}

void StudioBody::applyLayout(bool wide)
{
    // Moving a panel hides it for a moment: remember where the focus was to put it back.
    QPointer<QWidget> focus = QApplication::focusWidget();
    // Worked out before any panel moves. Focus outside this body is left alone.
    const bool focusInside = focus && isAncestorOf(focus);
    // Set before the panels move, because selectTab() below switches the stack only when this is
    // already false.
    m_wide = wide;
    m_laidOut = true;
    if (wide) {
        auto* row = static_cast<QHBoxLayout*>(m_wideBox->layout());
        // Does nothing for a panel that is not in the stack, as on the first call from the
        // constructor.
        m_stack->removeWidget(m_editor);
        m_stack->removeWidget(m_preview);
        // The stretch factors share the width 5 to 4: 900 free pixels become 500 and 400 if the
        // minimum sizes allow. The divider stays in this row while the layout is narrow; adding it
        // again moves it behind the editor instead of duplicating it.
        row->addWidget(m_editor, 5);
        row->addWidget(m_divider);
        row->addWidget(m_preview, 4);
        // Needed because the stack hides the panel that is not current, and changing a widget's
        // parent hides it too.
        m_editor->show();
        m_preview->show();
        m_divider->show();
        m_narrowBox->hide();
        m_wideBox->show();
    } else {
        m_stack->addWidget(m_editor);
        m_stack->addWidget(m_preview);
        m_divider->hide();
        m_wideBox->hide();
        m_narrowBox->show();
        // A narrow layout built afresh starts on the editor.
        selectTab(0);
    }
    // A field on the preview is not visible after a switch to tabs, which start on the editor, so
    // it does not get the focus back. The guarded pointer covers a widget destroyed during the
    // move.
    if (focusInside && focus && focus->isVisible())
        focus->setFocus(Qt::OtherFocusReason);
}

void StudioBody::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // With a threshold of 980, a width of 980 is wide and 979 is narrow. Resizing without crossing
    // it leaves the panels and the selected tab as they are.
    const bool wide = width() >= m_wideMinWidth;
    if (wide != m_wide || !m_laidOut)
        applyLayout(wide);
}

} // namespace torv
