/*
 * Paints the backgrounds of the teardown page and builds layout pieces its stages share. Both
 * widget classes store only their constructor's choices and look the colours up in the current
 * theme at each paint, so a repaint is enough to show another theme.
 */
#include "features/teardown/surface_panel.h"

#include "core/theme/spacing.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/flow_layout.h"
#include "ui/common/tool_chip.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torv {

SurfacePanel::SurfacePanel(ColorRole fill, qreal opacity, Qt::Edges borders, QWidget* parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_opacity(opacity)
    , m_borders(borders)
{
}

void SurfacePanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const TorvTheme& theme = currentTheme();
    p.fillRect(rect(), withOpacity(theme.color(m_fill), m_opacity));
    const QColor line = theme.color(ColorRole::Outline);
    // Top, bottom and left lines are drawn over the fill, inside the widget: at a height of 48 the
    // bottom one is row 47.
    if (m_borders & Qt::TopEdge)
        p.fillRect(QRect(0, 0, width(), 1), line);
    if (m_borders & Qt::BottomEdge)
        p.fillRect(QRect(0, height() - 1, width(), 1), line);
    if (m_borders & Qt::LeftEdge)
        p.fillRect(QRect(0, 0, 1, height()), line);
}

// `column` must not be null. The layout it receives belongs to the inner widget and goes with the
// scroll area, which `owner` owns.
QScrollArea* makeStageScroll(QWidget* owner, QVBoxLayout** column, int maxWidth)
{
    auto* scroll = new QScrollArea(owner);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // arrow keys move between steps, not the view
    // Stretches the outer widget to the viewport, which gives the row the width to centre the
    // capped column in.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* outer = new QWidget;
    outer->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(outer);
    row->setContentsMargins(kStagePadding, kStagePadding, kStagePadding, kStagePadding);
    auto* inner = new QWidget;
    inner->setMaximumWidth(maxWidth);
    row->addWidget(inner, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    scroll->setWidget(outer);
    scroll->viewport()->setAutoFillBackground(false);
    *column = layout;
    return scroll;
}

QWidget* makeToolChips(const QStringList& tools, const QString& objectName)
{
    // Made without a parent, so the caller has to place it in a layout or own it.
    auto* chips = new QWidget;
    chips->setObjectName(objectName);
    auto* flow = new FlowLayout(chips, Spacing::sm, Spacing::sm);
    for (const QString& tool : tools)
        flow->addWidget(new ToolChip(tool));
    return chips;
}

TintedBox::TintedBox(bool plain, QWidget* parent)
    : QWidget(parent)
    , m_plain(plain)
{
}

void TintedBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TorvTheme& theme = currentTheme();
    const QColor amber = theme.color(ColorRole::Primary);
    p.setPen(QPen(m_plain ? theme.color(ColorRole::Outline) : withOpacity(amber, 0.35), 1));
    p.setBrush(m_plain ? theme.color(ColorRole::SurfaceVariant) : withOpacity(amber, 0.10));
    // A pen is centred on its path, so the half-pixel inset keeps the 1-pixel outline whole: at
    // 100 wide it runs from 0.5 to 99.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

} // namespace torv
