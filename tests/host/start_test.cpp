// The host's start-up with the real window on the offscreen platform: the relocation check
// comes first, the updater channel answers once the window exists, and closing the window ends
// the event loop.
#include "host_start.h"
#include "relocator_fakes.h"
#include "services/host/method_channel.h"
#include "test_classes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QtTest>

using namespace torv;
using namespace torv::host;

class StartTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closingTheWindowQuits()
    {
        testing::FixedRelocator relocator;
        bool ready = false;
        bool shown = false;
        MethodReply location;
        const int code = runHost(relocator, [&](QWidget& window, const MethodChannel& updater) {
            ready = true;
            location = updater.invokeMethod(QStringLiteral("bundleLocation"));
            // Closed once it is on screen, the way a user closes it (or after 5 s regardless,
            // so a window that never shows fails the test instead of hanging it).
            auto* poll = new QTimer(&window);
            QElapsedTimer waited;
            waited.start();
            connect(poll, &QTimer::timeout, &window, [&window, &shown, waited] {
                if (!window.isVisible() && waited.elapsed() < 5000)
                    return;
                shown = shown || window.isVisible();
                window.close();
            });
            poll->start(10);
        });
        QCOMPARE(code, 0);
        QVERIFY(ready);
        QVERIFY(shown);
        QCOMPARE(relocator.moves, 1); // the check ran before the window
        QVERIFY(location.succeeded());
        QCOMPARE(location.value.toString(), relocator.location);
        for (const QWidget* window : QApplication::topLevelWidgets())
            QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
    }

    void movedAppStartsNoWindow()
    {
        testing::FixedRelocator relocator;
        relocator.moved = true;
        bool ready = false;
        QCOMPARE(runHost(relocator, [&](QWidget&, const MethodChannel&) { ready = true; }), 0);
        QVERIFY(!ready);
        QCOMPARE(relocator.moves, 1);
    }
};

TORV_TEST_CLASS(StartTest);

#include "start_test.moc"
