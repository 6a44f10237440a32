/*
 * Lets the pointer resize a frameless window at its borders by watching the events of the native
 * window. Pointer moves without a button pick an application-wide override cursor for the edges
 * under the pointer, and a left press there starts a system resize. Both paths ask the same edge
 * test, so the cursor shown matches the drag that a press would start.
 */
#include "main/window_edge_resize.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace torv {

WindowEdgeResize::WindowEdgeResize(QWidget& window)
    : QObject(&window)
    , m_window(window)
{
    window.winId(); // makes the native window, so its events can be watched
    m_handle = window.windowHandle();
    if (m_handle)
        m_handle->installEventFilter(this);
}

WindowEdgeResize::~WindowEdgeResize() { showCursorFor({}); }

// Opposite edges are tested independently, so a corner yields two flags. For 800 × 600, x = 5 is
// left, x = 6 is not, and the right band starts at x = 794; the point (3, 597) gives left and
// bottom.
Qt::Edges WindowEdgeResize::edgesAt(const QPoint& pos, const QSize& size)
{
    Qt::Edges edges;
    if (pos.x() < kBand)
        edges |= Qt::LeftEdge;
    if (pos.x() >= size.width() - kBand)
        edges |= Qt::RightEdge;
    if (pos.y() < kBand)
        edges |= Qt::TopEdge;
    if (pos.y() >= size.height() - kBand)
        edges |= Qt::BottomEdge;
    return edges;
}

void WindowEdgeResize::showCursorFor(Qt::Edges edges)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        shape = Qt::SizeFDiagCursor;
    else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        shape = Qt::SizeBDiagCursor;
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        shape = Qt::SizeHorCursor;
    else if (edges & (Qt::TopEdge | Qt::BottomEdge))
        shape = Qt::SizeVerCursor;

    // Override cursors form a stack: push once, change the top entry while on an edge, and pop
    // once on leaving. A second push would leave a resize cursor behind.
    if (edges && !m_overriding) {
        QGuiApplication::setOverrideCursor(shape);
        m_overriding = true;
    } else if (edges) {
        QGuiApplication::changeOverrideCursor(shape);
    } else if (m_overriding) {
        QGuiApplication::restoreOverrideCursor();
        m_overriding = false;
    }
}

bool WindowEdgeResize::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_handle)
        return false;
    const bool resizable = !(m_window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (move->buttons() == Qt::NoButton)
            showCursorFor(resizable ? edgesAt(move->position().toPoint(), m_window.size())
                                    : Qt::Edges());
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        const Qt::Edges edges = edgesAt(press->position().toPoint(), m_window.size());
        // The press is swallowed only if the system accepts the resize; otherwise the widget
        // underneath still gets it.
        if (resizable && edges && press->button() == Qt::LeftButton &&
            m_handle->startSystemResize(edges))
            return true;
        break;
    }
    case QEvent::Leave: showCursorFor({}); break;
    default: break;
    }
    return false;
}

} // namespace torv
