/*
 * Sets up a top-level window before it is shown, shows it from the event loop, and brings it back
 * to the front later.
 */
#include "main/window_options.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace torv {

void applyWindowOptions(QWidget& window, const WindowOptions& options)
{
    window.setWindowTitle(options.title);
    window.setWindowFlag(Qt::FramelessWindowHint, !options.systemTitleBar);
    // The minimum is set before the resize, so the size centred below already respects it.
    window.setMinimumSize(options.minimumSize.toSize());
    window.resize(options.size.toSize());
    if (options.centred) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), window.size());
            frame.moveCenter(screen->availableGeometry().center());
            window.move(frame.topLeft());
        }
    }
}

void showWhenReady(QWidget& window)
{
    QPointer<QWidget> guard(&window);
    // With the window as its context the timer call is dropped if the window is destroyed before
    // the event loop gets to it.
    QTimer::singleShot(0, &window, [guard] {
        if (!guard)
            return;
        guard->show();
        guard->raise();
        guard->activateWindow();
    });
}

void bringToFront(QWidget& window)
{
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace torv
