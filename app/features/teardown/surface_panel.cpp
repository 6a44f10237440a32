#include "features/teardown/surface_panel.h"

#include "core/theme/theme_runtime.h"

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
    if (m_borders & Qt::TopEdge)
        p.fillRect(QRect(0, 0, width(), 1), line);
    if (m_borders & Qt::BottomEdge)
        p.fillRect(QRect(0, height() - 1, width(), 1), line);
    if (m_borders & Qt::LeftEdge)
        p.fillRect(QRect(0, 0, 1, height()), line);
}

QScrollArea* makeStageScroll(QWidget* owner, QVBoxLayout** column, int maxWidth)
{
    auto* scroll = new QScrollArea(owner);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // arrow keys move between steps, not the view
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* outer = new QWidget;
    outer->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(outer);
    row->setContentsMargins(28, 28, 28, 28);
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

} // namespace torv
