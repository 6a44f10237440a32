/*
 * Limits a wanted size to the usable area of a screen, falling back to the primary screen.
 */
#include "ui/common/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace torv {

QSize fitOnScreen(const QWidget* near, QSize wanted)
{
    QScreen* screen = near ? near->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    constexpr int kFrameMargin = 48; // title bar and borders the window manager adds
    const QSize room = screen->availableGeometry().size() - QSize(kFrameMargin, kFrameMargin);
    // 1400 x 900 wanted in 1366 x 728 gives 1318 x 680; a smaller wish is never enlarged.
    return wanted.boundedTo(room.expandedTo(QSize(320, 240)));
}

} // namespace torv
