#pragma once

#include "core/app_export.h"

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace torv {

// Without the system frame nothing resizes the window: this lets the pointer grab any
// edge or corner of `window` (a band of kBand pixels) and hands the drag to the window
// manager.
class TORV_APP_EXPORT WindowEdgeResize : public QObject {
public:
    static constexpr int kBand = 6;

    explicit WindowEdgeResize(QWidget& window);
    ~WindowEdgeResize() override;

    // The edges a point (in window coordinates) is near, for a window of `size`.
    static Qt::Edges edgesAt(const QPoint& pos, const QSize& size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCursorFor(Qt::Edges edges);

    QWidget& m_window;
    QPointer<QWindow> m_handle;
    bool m_overriding = false;
};

} // namespace torv
