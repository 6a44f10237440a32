#pragma once

#include <QCoreApplication>
#include <QString>
#include <QThreadPool>

// Waits until every preview render the app has started is done and its result has reached the
// main thread (shown there, or dropped as late), so that a test sees what a late render does
// instead of waiting for a time it hopes is long enough. False if no render ever started.
inline bool finishPreviewRenders()
{
    auto* pool =
        QCoreApplication::instance()->findChild<QThreadPool*>(QStringLiteral("pdfPreviewRender"));
    if (!pool)
        return false;
    pool->waitForDone();
    QCoreApplication::processEvents(); // the hand-back to the main thread
    return true;
}
