/*
 * Passes mouse and key events to one stored callback, which is called without a check, so it must
 * not be empty.
 */
#include "ui/common/tap_surface.h"

#include "ui/common/accessible_role.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace torv {

TapSurface::TapSurface(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap))
{
    setAccessibleRole(this, QAccessible::Button);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void TapSurface::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that was pressed, so dragging off it before letting go
    // cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_onTap();
}

void TapSurface::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Space) {
        m_onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace torv
