// The step photo's zoom and pan, and the list that jumps to any step, on the real page
// against the real local server.
#include "teardown_fixture.h"
#include "test_classes.h"

#include "features/teardown/photo_frame.h"
#include "features/teardown/photo_viewer.h"
#include "features/teardown/photo_zoom.h"
#include "features/teardown/step_list.h"
#include "features/teardown/teardown_controller.h"
#include "ui/common/branded_photo.h"
#include "ui/common/overlay_dialog.h"

#include <QAbstractButton>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QtTest>

using namespace torv;

namespace {

// Where the photo point under `at` lies, as a fraction of the photo.
QPointF photoPointUnder(const QRectF& photo, const QPointF& at)
{
    return {(at.x() - photo.left()) / photo.width(), (at.y() - photo.top()) / photo.height()};
}

bool near(const QPointF& a, const QPointF& b) { return (a - b).manhattanLength() < 1e-3; }

} // namespace

class PhotoAndStepListTest : public QObject {
    Q_OBJECT

    TeardownWorld m_world;
    Guide m_tenSteps; // one photo each

    // The page on step `step` with its photo opened full size and loaded.
    PhotoViewer* openPhoto(TeardownScreen& page)
    {
        page.show();
        if (!QTest::qWaitForWindowExposed(&page))
            return nullptr;
        auto* frame = page.findChild<PhotoFrame*>(QStringLiteral("stepPhoto"));
        if (!frame ||
            !settle([frame] { return frame->photo()->state() == BrandedPhoto::State::Loaded; }))
            return nullptr;
        QTest::mouseClick(frame->photo(), Qt::LeftButton);
        PhotoViewer* viewer = page.photoViewer();
        if (!viewer || !settle([viewer] { return viewer->hasImage(); }))
            return nullptr;
        return viewer;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!QFile::exists(LocalBackend::binary()))
            QSKIP("torvane-backend is not built");
        QVERIFY2(m_world.start(), "the local backend did not start");
        m_tenSteps = m_world.verified(2);
    }

    void init()
    {
        QVERIFY(m_world.signUp());
        m_world.countStepWrites();
    }

    void zoomKeepsThePointUnderTheAnchor_data()
    {
        QTest::addColumn<qreal>("factor");
        QTest::addColumn<QPointF>("anchor");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("in at the centre") << 2.0 << QPointF(500, 300) << 2.0;
        QTest::newRow("in near a corner") << 3.0 << QPointF(200, 120) << 3.0;
        QTest::newRow("beyond the most") << 50.0 << QPointF(600, 400) << PhotoZoom::kMaxScale;
    }
    void zoomKeepsThePointUnderTheAnchor()
    {
        QFETCH(qreal, factor);
        QFETCH(QPointF, anchor);
        QFETCH(qreal, scale);
        PhotoZoom zoom;
        zoom.setGeometry(QSizeF(800, 600), QRectF(100, 0, 800, 600)); // fits exactly
        const QPointF before = photoPointUnder(zoom.target(), anchor);
        zoom.zoomBy(factor, anchor);
        QCOMPARE(zoom.scale(), scale);
        QVERIFY(near(photoPointUnder(zoom.target(), anchor), before));
    }

    void panningStopsAtThePhotosEdges()
    {
        PhotoZoom zoom;
        const QRectF area(0, 0, 1000, 500);
        zoom.setGeometry(QSizeF(400, 300), area); // fitted 666 x 500: narrower than the area
        zoom.panBy({300, 300});
        QCOMPARE(zoom.target().center(), area.center()); // fitted, it does not move at all
        zoom.zoomBy(3);
        zoom.panBy({5000, -5000});
        QCOMPARE(zoom.target().left(), area.left()); // the photo's edge meets the area's
        QCOMPARE(zoom.target().bottom(), area.bottom());
        zoom.zoomBy(0.0001); // back to fitting, and centred again
        QCOMPARE(zoom.scale(), 1.0);
        QCOMPARE(zoom.target().center(), area.center());
    }

    void theViewerZoomsAndPans()
    {
        auto page = m_world.screen(m_tenSteps, m_world.openAt(m_tenSteps, 2, false));
        PhotoViewer* viewer = openPhoto(*page);
        QVERIFY(viewer);
        const QRectF fitted = viewer->photoRect();
        QCOMPARE(viewer->zoom().scale(), 1.0);

        // The wheel zooms around the pointer.
        const QPointF at = fitted.center() + QPointF(fitted.width() / 4, -fitted.height() / 5);
        const QPointF under = photoPointUnder(viewer->photoRect(), at);
        QWheelEvent wheel(at, viewer->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewer, &wheel);
        QCOMPARE(viewer->zoom().scale(), PhotoZoom::kStep * PhotoZoom::kStep);
        QVERIFY(near(photoPointUnder(viewer->photoRect(), at), under));

        // Dragging pans; a drag is no click, so the viewer stays. The drag stays within what
        // the photo has beyond the viewer's edges at this zoom (the edges stop it).
        const QRectF zoomed = viewer->photoRect();
        const QPointF drag(-16, -12);
        QTest::mousePress(viewer, Qt::LeftButton, {}, at.toPoint());
        QTest::mouseMove(viewer, (at + drag).toPoint());
        QTest::mouseRelease(viewer, Qt::LeftButton, {}, (at + drag).toPoint());
        QCOMPARE(viewer->photoRect().topLeft(), zoomed.topLeft() + drag);
        QVERIFY(viewer->isVisible());

        // Keys: + and − step, 0 fits; the steps behind stay put.
        QTest::keyClick(viewer, Qt::Key_0);
        QCOMPARE(viewer->photoRect(), fitted);
        QTest::keyClick(viewer, Qt::Key_Plus);
        QCOMPARE(viewer->zoom().scale(), PhotoZoom::kStep);
        QTest::keyClick(viewer, Qt::Key_Minus);
        QCOMPARE(viewer->zoom().scale(), 1.0);
        QTest::keyClick(viewer, Qt::Key_Minus); // never below fitting
        QCOMPARE(viewer->photoRect(), fitted);
        QCOMPARE(page->controller().state().stepIndex, 1);

        // A double-click zooms in where it is, the next one fits again.
        QTest::mouseDClick(viewer, Qt::LeftButton, {}, fitted.center().toPoint());
        QCOMPARE(viewer->zoom().scale(), PhotoZoom::kDoubleClick);
        QTest::mouseDClick(viewer, Qt::LeftButton, {}, fitted.center().toPoint());
        QCOMPARE(viewer->zoom().scale(), 1.0);

        // A touchpad pinch (the native gesture) zooms by its value.
        QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(),
                                  2, fitted.center(), fitted.center(),
                                  viewer->mapToGlobal(fitted.center()), 0.5, QPointF(), 0);
        QApplication::sendEvent(viewer, &pinch);
        QCOMPARE(viewer->zoom().scale(), 1.5);

        // The buttons do what the keys do and say what they do.
        auto* fit = viewer->findChild<QAbstractButton*>(QStringLiteral("zoomFit"));
        QCOMPARE(fit->accessibleName(), QStringLiteral("Fit to screen"));
        fit->click();
        QCOMPARE(viewer->zoom().scale(), 1.0);
        QVERIFY(!fit->isEnabled());
        viewer->findChild<QAbstractButton*>(QStringLiteral("zoomIn"))->click();
        QCOMPARE(viewer->zoom().scale(), PhotoZoom::kStep);
    }

    void aClickBesideThePhotoClosesItAndOnItDoesNot()
    {
        auto page = m_world.screen(m_tenSteps, m_world.openAt(m_tenSteps, 2, false));
        PhotoViewer* viewer = openPhoto(*page);
        QVERIFY(viewer);
        QTest::mouseClick(viewer, Qt::LeftButton, {}, viewer->photoRect().center().toPoint());
        QVERIFY(viewer->isVisible());
        QTest::mouseClick(viewer, Qt::LeftButton, {},
                          QPoint(PhotoViewer::kMargin / 2, viewer->height() / 2));
        QVERIFY(!viewer->isVisible());
    }

    void theStepListShowsWhatIsDoneAndJumps_data()
    {
        QTest::addColumn<qint64>("storedStep");
        QTest::addColumn<int>("nexts");   // "next" pressed after opening
        QTest::addColumn<int>("backs");   // then "back"
        QTest::addColumn<int>("done");    // rows with a check
        QTest::addColumn<int>("current"); // the row shown now
        QTest::addColumn<int>("jumpTo");  // the row chosen
        QTest::newRow("resumed on step 3") << qint64(3) << 0 << 0 << 2 << 2 << 6;
        QTest::newRow("gone back: the steps stay done") << qint64(3) << 3 << 2 << 5 << 3 << 0;
        QTest::newRow("from the introduction") << qint64(0) << 0 << 0 << 0 << -1 << 4;
    }
    void theStepListShowsWhatIsDoneAndJumps()
    {
        QFETCH(qint64, storedStep);
        QFETCH(int, nexts);
        QFETCH(int, backs);
        QFETCH(int, done);
        QFETCH(int, current);
        QFETCH(int, jumpTo);
        const ChatSessionModel session = m_world.openAt(m_tenSteps, storedStep, false);
        auto page = m_world.screen(m_tenSteps, session);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        if (storedStep == 0)
            page->controller().setSafetyConfirmed(true);
        for (int i = 0; i < nexts; ++i)
            page->controller().next();
        for (int i = 0; i < backs; ++i)
            page->controller().back();
        QVERIFY(settle([&] { return page->stepWriter()->isIdle(); }));
        const int writesBefore = m_world.stepWrites();

        auto* open = page->findChild<QAbstractButton*>(QStringLiteral("openStepList"));
        QVERIFY(open);
        QCOMPARE(open->accessibleName(), QStringLiteral("All steps"));
        open->click();
        auto* list = page->window()->findChild<StepList*>(QStringLiteral("stepList"));
        QVERIFY(list);
        QCOMPARE(list->rows().size(), 10);
        for (StepListRow* row : list->rows()) {
            QCOMPARE(row->isDone(), row->index() < done);
            QCOMPARE(row->isCurrent(), row->index() == current);
            QVERIFY(
                row->accessibleName().startsWith(QStringLiteral("Step %1").arg(row->index() + 1)));
            QCOMPARE(row->accessibleName().contains(QStringLiteral(", done")), row->isDone());
        }
        // The focus starts on the step shown now; the keys move through the rows.
        StepListRow* start = list->rows().at(std::max(current, 0));
        QTRY_VERIFY(start->hasFocus());
        const int moves = jumpTo - std::max(current, 0);
        for (int i = 0; i < std::abs(moves); ++i)
            QTest::keyClick(QApplication::focusWidget(), moves > 0 ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(static_cast<StepListRow*>(QApplication::focusWidget())->index(), jumpTo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        QCOMPARE(page->controller().state().stage, TeardownStage::Steps);
        QCOMPARE(page->controller().state().stepIndex, jumpTo);
        QTRY_VERIFY(!page->window()->findChild<StepList*>(QStringLiteral("stepList")));
        // The jump is stored like any step change.
        QVERIFY(settle([&] { return m_world.stepWrites() == writesBefore + 1; }));
        QTRY_COMPARE(m_world.stored(session.id).currentStep, qint64(jumpTo + 1));
    }

    void theStepListWaitsForTheSafetyBox()
    {
        auto page = m_world.screen(m_tenSteps, m_world.open(m_tenSteps));
        page->controller().goToStep(3);
        QCOMPARE(page->controller().state().stage, TeardownStage::Intro);
        page->controller().setSafetyConfirmed(true);
        page->controller().goToStep(3);
        QCOMPARE(page->controller().state().stepIndex, 3);
        page->controller().goToStep(10); // no such step
        page->controller().goToStep(-1);
        QCOMPARE(page->controller().state().stepIndex, 3);
    }
};

TORV_TEST_CLASS(PhotoAndStepListTest);

#include "photo_and_step_list_test.moc"
