// The update gate, its full-page screens and the optional-update dialog: what each phase
// shows, which control does what, the keyboard, and a real controller keeping the app out
// of reach while a required update runs.
#include "features/update/install_status.h"
#include "features/update/optional_update_dialog.h"
#include "features/update/update_controller.h"
#include "features/update/update_gate.h"
#include "features/update/update_installer.h"
#include "features/update/update_progress_bar.h"
#include "features/update/update_service.h"
#include "release_server.h"
#include "test_classes.h"
#include "ui/common/overlay_dialog.h"
#include "ui/common/spinner.h"
#include "ui/common/themed_label.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

using namespace torv;

// Drives an UpdateGate through hand-built UpdateState values and checks which page, texts and
// controls come out. Tests with a table pair a _data slot with a body, and the metatype
// declaration lets UpdatePhase be one of its column types. GateRig supplies the gate with counting
// callbacks, so a test can tell which request a click or key led to and whether the app was built.
// The last test uses a real UpdateController and UpdateService with a local HTTPS server instead,
// so the states arrive by signal. Widgets are found by object name or type, which makes those
// names part of what is tested.
Q_DECLARE_METATYPE(torv::UpdatePhase)

namespace {

// An offer is either required or optional here, never both, because updateAvailable is the reverse
// of mandatory. The URL, size and digest stay at their defaults, so this offer suits tests that
// only display it.
UpdateInfo release(bool mandatory)
{
    UpdateInfo info;
    info.available = true;
    info.updateAvailable = !mandatory;
    info.mandatory = mandatory;
    info.latestVersion = QStringLiteral("2.0.0");
    // The tags are there to be shown as they stand: the expected texts contain them too, so a
    // screen that stripped or escaped them fails the comparison.
    info.releaseTitle = QStringLiteral("<b>Sharper</b> guides");
    info.releaseNotes = QStringLiteral("Faster photos.");
    return info;
}

// A gate driven by states the test sets, counting what its controls ask for and how often
// the app behind it is built.
struct GateRig {
    // The callbacks capture this, so a rig has to stay where it was built and must not be copied
    // or moved. The state given here is the one the gate is constructed with; later states go
    // through gate.setState(), which is a separate path worth testing on its own.
    explicit GateRig(const UpdateState& state)
        : gate(state,
               {.startUpdate = [this] { ++starts; },
                .dismissOptional = [this] { ++dismissals; },
                .relocate = [this] { ++relocations; }},
               [this] {
                   // Counts every call of the builder, so a test sees both an app built too early
                   // and one built twice. The object name lets a test recognise this widget as the
                   // current page.
                   ++appsBuilt;
                   auto* app = new QWidget;
                   app->setObjectName(QStringLiteral("app"));
                   return app;
               })
    {
        // The gate has to be visible for keyboard focus to work in the dialog tests.
        gate.resize(900, 700);
        gate.show();
    }

    QString text(const char* name) const
    {
        auto* label = gate.findChild<ThemedLabel*>(QLatin1String(name));
        return label ? label->plainText() : QStringLiteral("<none>");
    }
    // Returns null when the current screen has no such button, so callers check the result before
    // clicking.
    QAbstractButton* button(const char* name) const
    {
        return gate.findChild<QAbstractButton*>(QLatin1String(name));
    }
    // Searches from the top-level window, so a dialog parented to that window is found as well as
    // one inside the gate. It returns a single match even if there are several; the test for
    // duplicates counts with findChildren().
    OverlayDialog* dialog() const { return gate.window()->findChild<OverlayDialog*>(); }

    // The counters must stay declared above the gate. Members are initialised in declaration
    // order, so with the gate first, an app built in its constructor would be counted and then
    // reset to 0 by these initialisers. Destruction runs in reverse, so the counters also outlive
    // the gate that refers to them.
    int starts = 0;
    int dismissals = 0;
    int relocations = 0;
    int appsBuilt = 0;
    UpdateGate gate;
};

// Fills the installer slot of a real service in a test whose update has to fail before
// installation.
class NoInstaller final : public UpdateInstaller {
public:
    QCoro::Task<void> installAndExit(QString) override
    {
        // The co_return below is never reached, but it makes this function a coroutine. The
        // exception is therefore kept in the task and thrown where the task is awaited, as with a
        // real installer that fails, and not straight out of the call.
        throw std::runtime_error("not in tests");
        co_return;
    }
};

} // namespace

class UpdateScreensTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void screenByPhase_data()
    {
        QTest::addColumn<UpdatePhase>("phase");
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<bool>("withInfo");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // Lists what must be present; controls the body knows and a row leaves out must be absent.
        // "spinner" is not an object name but a mark the body checks by looking for the Spinner
        // type.
        QTest::addColumn<QStringList>("controls");

        using P = UpdatePhase;
        QTest::newRow("mandatory")
            << P::Mandatory << true << true << QString() << "A required update is available"
            << "You need the latest version to keep using Torvane AI. The update will install "
               "automatically."
            << QStringList{"spinner"};
        // The title depends on whether the update is required, while the text stays the same in
        // the next row.
        QTest::newRow("downloading a required update")
            << P::Downloading << true << true << QString() << "A required update is downloading"
            << "Getting <b>Sharper</b> guides — this only takes a moment."
            << QStringList{"updateProgress", "updatePercent"};
        QTest::newRow("downloading an optional update")
            << P::Downloading << false << true << QString() << "Downloading the update…"
            << "Getting <b>Sharper</b> guides — this only takes a moment."
            << QStringList{"updateProgress", "updatePercent"};
        QTest::newRow("installing")
            << P::Installing << true << true << QString() << "Installing the update…"
            << "Torvane AI will restart in a moment. Please wait." << QStringList{"spinner"};
        // The same constant is fed in as the error and expected as the text, so the message must
        // be shown unchanged. Apart from the message, this row and the next differ only in the
        // mandatory flag, which takes Later away.
        QTest::newRow("failed optional update: Try again and Later")
            << P::Error << false << true << UpdateController::kDownloadFailed
            << "Update didn't complete" << UpdateController::kDownloadFailed
            << QStringList{"updateRetry", "updateLater"};
        QTest::newRow("failed required update: only Try again")
            << P::Error << true << true << UpdateController::kInstallFailed
            << "Update didn't complete" << UpdateController::kInstallFailed
            << QStringList{"updateRetry"};
#if defined(__APPLE__)
        // The destination folder named on the screen differs by platform, but the control keeps
        // the same object name, so screenControls() needs no platform branch.
        QTest::newRow("relocation required")
            << P::RelocateRequired << true << true << QString()
            << "Move Torvane AI to your Applications folder"
            << "Torvane AI needs to live in /Applications before it can install updates. We'll "
               "move it for you and relaunch."
            << QStringList{"updateMove"};
#else
        QTest::newRow("relocation required")
            << P::RelocateRequired << true << true << QString()
            << "Move Torvane AI to your home folder"
            << "Torvane AI needs to live in ~/.local/opt before it can install updates. We'll "
               "move it for you and relaunch."
            << QStringList{"updateMove"};
#endif
    }
    void screenByPhase()
    {
        // QFETCH finds a column by the variable's name and checks its type, so renaming or
        // retyping one side without the other fails when the test runs, not when it compiles.
        QFETCH(UpdatePhase, phase);
        QFETCH(bool, mandatory);
        QFETCH(bool, withInfo);
        QFETCH(QString, error);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QStringList, controls);

        UpdateState state{.phase = phase};
        if (withInfo)
            state.info = release(mandatory);
        if (!error.isEmpty())
            state.error = error;
        GateRig rig(state);
        QVERIFY(rig.gate.showsUpdateScreen());
        QCOMPARE(rig.appsBuilt, 0); // the app is not even built behind a blocking update
        QCOMPARE(rig.text("updateScreenTitle"), title);
        QCOMPARE(rig.text("updateScreenText"), text);

        // Each name is checked in both directions. For a failed required update the row lists only
        // updateRetry, so a Later button on that screen gives true against an expected false and
        // fails.
        const QStringList all{"updateProgress", "updatePercent", "updateRetry", "updateLater",
                              "updateMove"};
        for (const QString& name : all)
            QCOMPARE(rig.gate.findChild<QWidget*>(name) != nullptr, controls.contains(name));
        QCOMPARE(rig.gate.findChild<Spinner*>() != nullptr, controls.contains("spinner"));
    }

    void withoutAnInfo()
    {
        // A download always blocks, named generically when the release is unknown.
        GateRig rig({.phase = UpdatePhase::Downloading});
        // Reaching a blocking screen with no info at all shows that the phase alone decides this
        // for a download, unlike the Error phase further down.
        QVERIFY(rig.gate.showsUpdateScreen());
        QCOMPARE(rig.text("updateScreenText"),
                 QStringLiteral("Getting the latest version — this only takes a moment."));
        // A failure without an update to retry lets the app through.
        rig.gate.setState({.phase = UpdatePhase::Error, .error = QStringLiteral("x")});
        QVERIFY(!rig.gate.showsUpdateScreen());
        QCOMPARE(rig.appsBuilt, 1);
    }

    void errorWithoutAMessage()
    {
        // The info is what makes this error block; with no message in the state, the screen falls
        // back to a general sentence and does not leave the text blank.
        GateRig rig({.phase = UpdatePhase::Error, .info = release(false)});
        QCOMPARE(rig.text("updateScreenText"),
                 QStringLiteral("Something went wrong. Please try again."));
    }

    void progress_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<bool>("indeterminate");
        // Zero means that no fraction can be shown yet, so the bar sweeps while the label still
        // reads 0%.
        QTest::newRow("no size yet: sweeping bar, 0%") << 0.0 << "0%" << true;
        QTest::newRow("a third") << 0.333 << "33%" << false;
        // 0.125 is exact in binary, so this is a true half: 12.5 becomes 13. A value such as 0.333
        // gives 33.3 and goes down to 33.
        QTest::newRow("rounds half up") << 0.125 << "13%" << false;
        QTest::newRow("done") << 1.0 << "100%" << false;
        QTest::newRow("above 1 is clamped") << 1.7 << "100%" << false;
        // A negative fraction ends up like the 0.0 row, in the label and in the sweeping bar.
        QTest::newRow("below 0 is clamped and sweeps") << -0.2 << "0%" << true;
    }
    void progress()
    {
        QFETCH(double, progress);
        QFETCH(QString, percent);
        QFETCH(bool, indeterminate);

        GateRig rig({.phase = UpdatePhase::Downloading, .info = release(true)});
        // The QPointer turns null if the page is deleted, so a rebuilt page fails the comparison
        // below. A plain pointer could match by chance if the new page were allocated at the old
        // address.
        QPointer<QWidget> screen = rig.gate.currentPage();
        // Phase and info are the same as before and only the progress changes, which is the case
        // the gate must handle without replacing its page.
        rig.gate.setState(
            {.phase = UpdatePhase::Downloading, .info = release(true), .progress = progress});
        QCOMPARE(rig.gate.currentPage(), screen.data()); // moved in place, not rebuilt
        QCOMPARE(rig.text("updatePercent"), percent);
        auto* bar = rig.gate.findChild<UpdateProgressBar*>();
        QCOMPARE(bar->isIndeterminate(), indeterminate);
        QCOMPARE(bar->height(), UpdateProgressBar::kHeight);
    }

    // Each row expects one callback to run once and the other two not at all, so a button wired to
    // two actions fails as well.
    void screenControls_data()
    {
        QTest::addColumn<UpdatePhase>("phase");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("starts");
        QTest::addColumn<int>("dismissals");
        QTest::addColumn<int>("relocations");
        QTest::newRow("Try again starts the update")
            << UpdatePhase::Error << "updateRetry" << 1 << 0 << 0;
        QTest::newRow("Later gives it up") << UpdatePhase::Error << "updateLater" << 0 << 1 << 0;
        QTest::newRow("Move now asks for the move")
            << UpdatePhase::RelocateRequired << "updateMove" << 0 << 0 << 1;
    }
    void screenControls()
    {
        QFETCH(UpdatePhase, phase);
        QFETCH(QString, button);
        QFETCH(int, starts);
        QFETCH(int, dismissals);
        QFETCH(int, relocations);

        // The release is optional because a failed required update has no Later button, and that
        // row would then find nothing to click.
        GateRig rig({.phase = phase, .info = release(false)});
        QAbstractButton* control = rig.button(qPrintable(button));
        // QVERIFY leaves the test when the button is missing, so the click below does not go
        // through a null pointer.
        QVERIFY(control);
        control->click();
        // The counts are read right after click() without running the event loop, so the gate has
        // to make its request during the click.
        QCOMPARE(rig.starts, starts);
        QCOMPARE(rig.dismissals, dismissals);
        QCOMPARE(rig.relocations, relocations);
    }

    void leavingABlockingStateBuildsTheAppOnce()
    {
        GateRig rig({.phase = UpdatePhase::Error, .info = release(false)});
        QCOMPARE(rig.appsBuilt, 0);
        // A default state has nothing to block for, so this is where the app is first built. The
        // same state again must keep that app: a second build would throw away whatever the user
        // had open.
        rig.gate.setState({});
        QVERIFY(!rig.gate.showsUpdateScreen());
        QCOMPARE(rig.gate.currentPage()->objectName(), QStringLiteral("app"));
        rig.gate.setState({});
        QCOMPARE(rig.appsBuilt, 1);
    }

    void optionalDialog_data()
    {
        QTest::addColumn<bool>("withInfo");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("shownNotes");
        QTest::addColumn<int>("key"); // 0: click the button named by `choice`
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("starts");
        QTest::addColumn<int>("dismissals");

        const QString fallback = OptionalUpdateDialog::kFallbackNotes;
        QTest::newRow("Update now starts the update")
            << true << "Faster photos."
            << "<b>Sharper</b> guides"
            << "Faster photos." << 0 << "updateNow" << 1 << 0;
        QTest::newRow("Later dismisses it") << true << "Faster photos."
                                            << "<b>Sharper</b> guides"
                                            << "Faster photos." << 0 << "updateLater" << 0 << 1;
        // Rows with a key leave the button name empty, since the body uses one or the other.
        QTest::newRow("Enter updates") << true << "x"
                                       << "<b>Sharper</b> guides"
                                       << "x" << int(Qt::Key_Return) << QString() << 1 << 0;
        QTest::newRow("Esc is Later") << true << "x"
                                      << "<b>Sharper</b> guides"
                                      << "x" << int(Qt::Key_Escape) << QString() << 0 << 1;
        // The notes are not empty, only whitespace, so a plain isEmpty() check would show a blank
        // area here.
        QTest::newRow("blank notes give the standard text")
            << true << " \n\t "
            << "<b>Sharper</b> guides" << fallback << 0 << "updateLater" << 0 << 1;
        // The notes column is ignored without an info. Update now must still ask for the update,
        // even though the dialog had no release to describe.
        QTest::newRow("no info: standard title and text")
            << false << QString() << OptionalUpdateDialog::kFallbackTitle << fallback << 0
            << "updateNow" << 1 << 0;
    }
    void optionalDialog()
    {
        QFETCH(bool, withInfo);
        QFETCH(QString, notes);
        QFETCH(QString, shownTitle);
        QFETCH(QString, shownNotes);
        QFETCH(int, key);
        QFETCH(QString, choice);
        QFETCH(int, starts);
        QFETCH(int, dismissals);

        UpdateState offered{.phase = UpdatePhase::Optional};
        if (withInfo) {
            offered.info = release(false);
            offered.info->releaseNotes = notes;
        }
        // Starts from the default state, so the offer arrives while the app is already showing.
        GateRig rig({});
        rig.gate.setState(offered);
        QVERIFY(!rig.dialog()); // after the current frame, not during it
        QTRY_VERIFY(rig.dialog());
        QVERIFY(rig.gate.isOfferShowing());
        QVERIFY(!rig.gate.showsUpdateScreen()); // an optional update never blocks
        // A second optional state while it shows opens no second dialog.
        rig.gate.setState(offered);
        // Runs the event loop for a moment. The dialog opens after the state change, so a wrongly
        // queued second one would not exist yet if the count were taken at once.
        QTest::qWait(20);
        QCOMPARE(rig.gate.window()->findChildren<OverlayDialog*>().size(), 1);

        OverlayDialog* dialog = rig.dialog();
        QCOMPARE(dialog->findChild<ThemedLabel*>("updateTitle")->plainText(), shownTitle);
        QCOMPARE(dialog->findChild<ThemedLabel*>("updateNotes")->plainText(), shownNotes);
        // The notes area has upper limits, 420 wide and 280 high, so long release notes scroll
        // inside it and do not stretch the dialog.
        QVERIFY(dialog->findChild<QScrollArea*>()->maximumWidth() <= 420);
        QVERIFY(dialog->findChild<QScrollArea*>()->maximumHeight() <= 280);
        // A click beside the dialog does not close it.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!dialog->isFinished());

        // Keys are sent to Update now even in the Esc row: Esc on that button must still mean
        // Later and not press it.
        if (key != 0)
            QTest::keyClick(dialog->findChild<QAbstractButton*>("updateNow"), Qt::Key(key));
        else
            dialog->findChild<QAbstractButton*>(choice)->click();
        // Closing may take a few turns of the event loop, so wait before reading the counts. Both
        // are then compared, which catches a dialog that reports a dismissal as well when Update
        // now closes it.
        QTRY_VERIFY(!rig.gate.isOfferShowing());
        QCOMPARE(rig.starts, starts);
        QCOMPARE(rig.dismissals, dismissals);
    }

    void dialogTabOrder()
    {
        GateRig rig({});
        rig.gate.setState({.phase = UpdatePhase::Optional, .info = release(false)});
        QTRY_VERIFY(rig.dialog());
        OverlayDialog* dialog = rig.dialog();
        auto* now = dialog->findChild<QAbstractButton*>("updateNow");
        auto* later = dialog->findChild<QAbstractButton*>("updateLater");
        // Focus arrives some time after the dialog opens, hence the wait. Starting on Update now
        // is what lets Enter accept the offer without a Tab first.
        QTRY_COMPARE(QApplication::focusWidget(), now);
        // The focus chain wraps from Later to Update now, so Tab stays among the dialog's controls
        // and does not reach the app behind. Backtab below checks the same wrap the other way.
        QCOMPARE(later->nextInFocusChain(), now);
        QTest::keyClick(now, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), later);
        QTest::keyClick(later, Qt::Key_Escape);
        QTRY_COMPARE(rig.dismissals, 1);
    }

    // With a required update on the server the app is never built: the screen shows from
    // the first state the controller publishes and stays until the process would end.
    void requiredUpdateNeverShowsTheApp()
    {
        TestCa ca;
        QVERIFY(ca.ok());
        ReleaseServer server(ca.serverConfiguration());
        // The update cannot succeed: no image is set for /img, and a digest of two characters
        // cannot equal a SHA-256 digest, which has 64. This is what leads to the Error phase at
        // the end.
        server.setManifest(R"({"available":true,"mandatory":true,"latest_version":"2.0.0",)"
                           R"("download_url":")" +
                           server.url("/img").toEncoded() + R"(","sha256":"00"})");
        // Holds the download open so that the Downloading phase can be observed. The manifest is
        // still answered, since the controller reaches that phase before the stall is lifted.
        server.setStalled(true);
        QTemporaryDir dir;
        auto service = std::make_shared<const UpdateService>(
            UpdateService::Options{.webHost = server.url(),
                                   .version = QStringLiteral("1.1.0"),
                                   .tempDir = dir.path(),
                                   .extraCaCertificates = {ca.authority()}},
            std::make_shared<NoInstaller>());
        // Nothing in this test asks for a check, so it has to start by itself once the controller
        // and the gate exist.
        UpdateController controller(service, std::make_shared<AssumedInstallStatus>());
        int appsBuilt = 0;
        bool appShownWhileBlocked = false;
        UpdateGate gate(controller, [&] {
            ++appsBuilt;
            return new QWidget;
        });
        // The gate is made before the check answers, as at start: the app shows until then.
        QCOMPARE(appsBuilt, 1);
        // The flag only ever goes from false to true, so it records even a brief return of the app
        // that the polling below would miss. Connecting after the gate is made matters: slots run
        // in connection order, so a gate listening to the same signal has taken the new state
        // before it is inspected here.
        connect(&controller, &UpdateController::stateChanged, &gate,
                [&] { appShownWhileBlocked |= !gate.showsUpdateScreen(); });
        QTRY_COMPARE(controller.phase(), UpdatePhase::Downloading);
        QVERIFY(gate.showsUpdateScreen());
        // Lets the held download go on to its failure. A required update must keep blocking even
        // then, with no Later button as a way past it.
        server.setStalled(false);
        QTRY_COMPARE(controller.phase(), UpdatePhase::Error);
        QVERIFY(gate.showsUpdateScreen());
        QVERIFY(!gate.findChild<QAbstractButton*>("updateLater"));
        QVERIFY(!appShownWhileBlocked);
        // Still the one build from before the check answered; the blocking phases neither needed
        // nor made another.
        QCOMPARE(appsBuilt, 1);
    }
};

TORV_TEST_CLASS(UpdateScreensTest);

#include "update_screens_test.moc"
