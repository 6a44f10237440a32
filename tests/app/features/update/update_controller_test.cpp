// The update controller driving a real update service against the test's HTTPS release
// server; only the installer (which would end the process) and the host's answers about
// the app's install location are stand-ins.
#include "features/update/install_status.h"
#include "features/update/update_controller.h"
#include "features/update/update_installer.h"
#include "features/update/update_service.h"
#include "release_server.h"
#include "test_classes.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

#include <QCoro/QCoroTask>

using namespace torv;
using namespace std::chrono_literals;

// Both types travel through QVariant in the test tables and in QFETCH, which needs this
// declaration.
Q_DECLARE_METATYPE(torv::UpdatePhase)
Q_DECLARE_METATYPE(torv::UpdateState)

namespace {

// The last path segment matters: the tests expect the downloaded file to carry this name in the
// service's temporary directory.
const QByteArray kImagePath = "/releases/TorvaneAI-2.0.0.tar.gz";
// 262144 bytes, the number that one test writes out by hand as the manifest's size.
const QByteArray kImage = QByteArray(256 * 1024, 'u');

// Records the image it is given and ends the way the row says: failing like an installer
// that could not replace the app, or returning like one that has asked the app to quit. It
// never ends the process.
class FakeInstaller final : public UpdateInstaller {
public:
    enum class Outcome { Fail, Relocate, Installed };
    // Fail is the default, so a test that leaves it alone sees a completed download end in the
    // Error phase with kInstallFailed.
    Outcome outcome = Outcome::Fail;
    QStringList installed;

    QCoro::Task<void> installAndExit(QString imagePath) override
    {
        // Recorded before the outcome is chosen, so calls that go on to throw are counted too.
        installed.append(imagePath);
        if (outcome == Outcome::Installed)
            co_return;
        // Exceptions thrown in this coroutine reach the caller when it awaits the task, and the
        // type decides what the controller shows: RelocateRequired leads to the phase of that
        // name, other failures to an error.
        if (outcome == Outcome::Relocate)
            throw RelocateRequired();
        throw std::runtime_error("could not replace the app");
    }
};

// Answers for the host without touching it. Tests set the two flags before the controller asks,
// and relocations counts how often a move was requested.
class FakeInstallStatus final : public InstallStatus {
public:
    bool properlyInstalled = true;
    bool moved = false;
    int relocations = 0;

    QCoro::Task<bool> isProperlyInstalled() override { co_return properlyInstalled; }
    QCoro::Task<bool> relocate() override
    {
        ++relocations;
        co_return moved;
    }
};

// Builds the manifest JSON for kImage with its real digest. The size is inserted as raw JSON, so
// the default gives a number while a caller passing "\"262144\"" gets a string. The two flags are
// independent, which allows an available release that is neither mandatory nor offered.
QByteArray manifest(const ReleaseServer& server, bool mandatory, bool updateAvailable,
                    const QByteArray& size = QByteArray::number(kImage.size()))
{
    const QByteArray digest = QCryptographicHash::hash(kImage, QCryptographicHash::Sha256).toHex();
    return R"({"available":true,"mandatory":)" + QByteArray(mandatory ? "true" : "false") +
           R"(,"update_available":)" + QByteArray(updateAvailable ? "true" : "false") +
           R"(,"latest_version":"2.0.0","release_title":"Sharper guides","download_url":")" +
           server.url(kImagePath).toEncoded() + R"(","size":)" + size + R"(,"sha256":")" + digest +
           R"("})";
}

// One controller with its server, service and stand-ins; records every published state.
struct Rig {
    // Members are initialised in the order they are declared, so dir, server and installer already
    // exist when the service options read them. The server must be listening by then, because
    // webHost contains its port.
    explicit Rig(const TestCa& ca)
        : server(ca.serverConfiguration())
        , service(std::make_shared<const UpdateService>(
              UpdateService::Options{.webHost = server.url(),
                                     .version = QStringLiteral("1.1.0"),
                                     .tempDir = dir.path(),
                                     .extraCaCertificates = {ca.authority()}},
              installer))
    {
        // Only the image is set here; each test sets its own manifest before calling start().
        server.setImage(kImagePath, kImage);
    }

    UpdateController& start(std::chrono::milliseconds interval = UpdateController::kCheckInterval)
    {
        controller = std::make_unique<UpdateController>(service, status, interval);
        QObject::connect(controller.get(), &UpdateController::stateChanged,
                         [this](const UpdateState& s) { states.append(s); });
        return *controller;
    }
    // The phases published so far, each run of one phase counted once.
    QList<UpdatePhase> phases() const
    {
        // Progress updates publish Downloading many times; Mandatory, Downloading, Downloading,
        // Installing becomes three entries. A phase that comes back after another one is listed
        // again.
        QList<UpdatePhase> out;
        for (const UpdateState& s : states) {
            if (out.isEmpty() || out.last() != s.phase)
                out.append(s.phase);
        }
        return out;
    }
    int manifestRequests() const
    {
        int n = 0;
        // The target includes the query string, so it is matched by prefix rather than for
        // equality.
        for (const ReleaseServer::Request& r : server.requests())
            n += r.target.startsWith(ReleaseServer::kManifestPath) ? 1 : 0;
        return n;
    }

    QTemporaryDir dir;
    // Outlives the controller and the service, which are declared later and so destroyed earlier.
    ReleaseServer server;
    std::shared_ptr<FakeInstaller> installer = std::make_shared<FakeInstaller>();
    std::shared_ptr<FakeInstallStatus> status = std::make_shared<FakeInstallStatus>();
    // Held here as well as by the controller, so a transfer can go on after a test destroys the
    // controller.
    std::shared_ptr<const UpdateService> service;
    std::unique_ptr<UpdateController> controller;
    QList<UpdateState> states;
};

} // namespace

// Each test builds its own Rig, so servers, directories and recorded states are not shared. Only
// the certificate authority is, which keeps the openssl runs to one set for the whole class.
class UpdateControllerTest : public QObject {
    Q_OBJECT

    TestCa m_ca;

private Q_SLOTS:
    // When this fails, Qt Test skips the test functions, so none of them runs with null
    // certificates.
    void initTestCase() { QVERIFY2(m_ca.ok(), "the openssl tool could not make a test CA"); }

    void stateRules_data()
    {
        QTest::addColumn<UpdatePhase>("phase");
        QTest::addColumn<bool>("withInfo");
        QTest::addColumn<bool>("blocking");

        QTest::newRow("idle") << UpdatePhase::Idle << false << false;
        QTest::newRow("optional") << UpdatePhase::Optional << true << false;
        QTest::newRow("mandatory") << UpdatePhase::Mandatory << true << true;
        QTest::newRow("downloading") << UpdatePhase::Downloading << true << true;
        QTest::newRow("installing") << UpdatePhase::Installing << true << true;
        // The two Error rows differ only in the update info: an error blocks the app when there is
        // an update behind it, and does not when there is none.
        QTest::newRow("error with an update") << UpdatePhase::Error << true << true;
        QTest::newRow("error without an update") << UpdatePhase::Error << false << false;
        QTest::newRow("relocate required") << UpdatePhase::RelocateRequired << true << true;
    }
    void stateRules()
    {
        QFETCH(UpdatePhase, phase);
        QFETCH(bool, withInfo);
        QFETCH(bool, blocking);

        // Starts with an error and a progress other than zero, so that clearing the one and
        // keeping the other can both be observed.
        UpdateState state{.phase = phase, .progress = 0.4, .error = QStringLiteral("old")};
        if (withInfo)
            state.info = UpdateInfo{.available = true, .latestVersion = QStringLiteral("2.0.0")};
        QCOMPARE(state.blocking(), blocking);

        // A change without an error clears it and keeps the rest.
        const UpdateState moved = state.copyWith(UpdatePhase::Installing);
        QCOMPARE(moved.phase, UpdatePhase::Installing);
        QCOMPARE(moved.info, state.info);
        QCOMPARE(moved.progress, 0.4);
        QVERIFY(!moved.error);
        // An explicit 0.0 replaces the 0.4 carried over so far, so zero is treated as a value and
        // not as "unchanged".
        const UpdateState failed = moved.copyWith(UpdatePhase::Error, 0.0, QStringLiteral("x"));
        QCOMPARE(failed.error, QStringLiteral("x"));
        QCOMPARE(failed.progress, 0.0);
        // Without arguments the phase stays, yet the error is still dropped; an error lasts only
        // if it is passed again.
        QCOMPARE(failed.copyWith().phase, UpdatePhase::Error);
        QVERIFY(!failed.copyWith().error);
    }

    void checkAndUpdate_data()
    {
        QTest::addColumn<QString>("offer"); // none, empty, optional, mandatory, broken
        QTest::addColumn<bool>("properlyInstalled");
        QTest::addColumn<int>("imageStatus");      // 0: served
        QTest::addColumn<int>("installerOutcome"); // FakeInstaller::Outcome
        QTest::addColumn<QList<UpdatePhase>>("phases");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("installerCalled");

        using P = UpdatePhase;
        // The outcome column holds a plain int, so the enum values are converted here and turned
        // back in the test body.
        const int kFails = int(FakeInstaller::Outcome::Fail);
        const int kRelocates = int(FakeInstaller::Outcome::Relocate);
        const int kInstalls = int(FakeInstaller::Outcome::Installed);
        QTest::newRow("no update")
            << "none" << true << 0 << kFails << QList<P>{} << QString() << false;
        // A failed check publishes no state and sets no error, so the user is not told about it.
        QTest::newRow("endpoint answers 500")
            << "broken" << true << 0 << kFails << QList<P>{} << QString() << false;
        QTest::newRow("available but neither mandatory nor offered")
            << "empty" << true << 0 << kFails << QList<P>{} << QString() << false;
        QTest::newRow("optional update is offered, nothing starts")
            << "optional" << true << 0 << kFails << QList<P>{P::Optional} << QString() << false;
        // The list ends in Installing because the fake returns normally, where a real installer
        // would have asked the app to quit.
        QTest::newRow("mandatory downloads and installs by itself")
            << "mandatory" << true << 0 << kInstalls
            << QList<P>{P::Mandatory, P::Downloading, P::Installing} << QString() << true;
        QTest::newRow("mandatory, the installer fails")
            << "mandatory" << true << 0 << kFails
            << QList<P>{P::Mandatory, P::Downloading, P::Installing, P::Error}
            << UpdateController::kInstallFailed << true;
        QTest::newRow("mandatory, installer needs the app moved")
            << "mandatory" << true << 0 << kRelocates
            << QList<P>{P::Mandatory, P::Downloading, P::Installing, P::RelocateRequired}
            << QString() << true;
        // Downloading is absent: the install location is checked before any image is fetched.
        QTest::newRow("mandatory, app not properly installed")
            << "mandatory" << false << 0 << kFails << QList<P>{P::Mandatory, P::RelocateRequired}
            << QString() << false;
        // The manifest is still served normally; the forced status applies to image requests only.
        QTest::newRow("mandatory, image missing on the server")
            << "mandatory" << true << 404 << kFails
            << QList<P>{P::Mandatory, P::Downloading, P::Error} << UpdateController::kDownloadFailed
            << false;
    }
    void checkAndUpdate()
    {
        QFETCH(QString, offer);
        QFETCH(bool, properlyInstalled);
        QFETCH(int, imageStatus);
        QFETCH(int, installerOutcome);
        QFETCH(QList<UpdatePhase>, phases);
        QFETCH(QString, error);
        QFETCH(bool, installerCalled);

        Rig rig(m_ca);
        // update_available is true here on purpose: available being false has to win over it.
        if (offer == QStringLiteral("none"))
            rig.server.setManifest(R"({"available":false,"update_available":true})");
        else if (offer == QStringLiteral("broken"))
            rig.server.setManifest(manifest(rig.server, true, true), 500);
        else
            rig.server.setManifest(manifest(rig.server, offer == QStringLiteral("mandatory"),
                                            offer == QStringLiteral("optional")));
        // Everything up to here must be in place before start(), since the first check follows
        // from it.
        rig.status->properlyInstalled = properlyInstalled;
        rig.server.setForcedStatus(imageStatus);
        rig.installer->outcome = FakeInstaller::Outcome(installerOutcome);

        UpdateController& controller = rig.start();
        if (offer == QStringLiteral("mandatory")) {
            // A mandatory update runs through all its phases unaided, so the test waits until the
            // whole recorded sequence matches.
            QTRY_COMPARE(rig.phases(), phases);
            // The app behind the gate is never reachable: every published state blocks.
            for (const UpdateState& s : std::as_const(rig.states))
                QVERIFY2(s.blocking(), qPrintable(QString::number(int(s.phase))));
        } else {
            // The construction's check has been answered; a manual one waits for its own.
            QTRY_VERIFY(rig.manifestRequests() >= 1);
            // An expected empty list would match at once, so polling for it would prove nothing.
            // Awaiting a full check gives the comparison a moment by which an unwanted state would
            // have been published.
            QCoro::waitFor(controller.check());
            QCOMPARE(rig.phases(), phases);
        }
        QCOMPARE(controller.error(), error);
        QCOMPARE(rig.installer->installed.size(), installerCalled ? 1 : 0);
        // The installer has to receive the file in the service's temporary directory, named after
        // the last segment of the download URL.
        if (installerCalled)
            QCOMPARE(rig.installer->installed.first(),
                     rig.dir.path() + QStringLiteral("/TorvaneAI-2.0.0.tar.gz"));
    }

    void laterThenThePeriodicCheckOffersAgain()
    {
        Rig rig(m_ca);
        rig.server.setManifest(manifest(rig.server, false, true));
        // The short interval lets the periodic check come round within the test's waiting time.
        UpdateController& controller = rig.start(150ms);
        QTRY_COMPARE(controller.phase(), UpdatePhase::Optional);
        controller.dismissOptional();
        // Dismissing resets the whole state, not just the phase. It also means the next wait for
        // Optional cannot succeed on the old offer.
        QCOMPARE(controller.state(), UpdateState{});
        const int asked = rig.manifestRequests();
        QTRY_COMPARE(controller.phase(), UpdatePhase::Optional);
        // Shows that the second offer came from a new request and not from a remembered manifest.
        QVERIFY(rig.manifestRequests() > asked);
    }

    void downloadWithoutASizeReportsNoProgress()
    {
        Rig rig(m_ca);
        // The size is sent as a JSON string instead of a number, so it does not count as a known
        // size and no fraction can be worked out.
        rig.server.setManifest(manifest(rig.server, true, false, "\"262144\""));
        UpdateController& controller = rig.start();
        // Error is the expected end here: the download succeeds and the fake installer then fails
        // by default.
        QTRY_COMPARE(controller.phase(), UpdatePhase::Error);
        QVERIFY(rig.phases().contains(UpdatePhase::Downloading));
        for (const UpdateState& s : std::as_const(rig.states))
            QCOMPARE(s.progress, 0.0);
        QCOMPARE(rig.installer->installed.size(), 1); // the digest alone verified it
    }

    // With a numeric size the published fractions may repeat but must not fall, and the last one
    // in the Downloading phase has to be exactly complete.
    void downloadProgressRises()
    {
        Rig rig(m_ca);
        rig.server.setManifest(manifest(rig.server, true, false));
        UpdateController& controller = rig.start();
        QTRY_COMPARE(controller.phase(), UpdatePhase::Error);
        double last = 0.0;
        for (const UpdateState& s : std::as_const(rig.states)) {
            // Other phases are skipped because only the Downloading states belong to the rising
            // sequence.
            if (s.phase != UpdatePhase::Downloading)
                continue;
            QVERIFY(s.progress >= last);
            last = s.progress;
        }
        QCOMPARE(last, 1.0);
    }

    void failedUpdateOffersLaterOnlyWhenOptional_data()
    {
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<UpdatePhase>("afterLater");
        QTest::newRow("optional: Later returns to the app") << false << UpdatePhase::Idle;
        QTest::newRow("mandatory: Later does nothing") << true << UpdatePhase::Error;
    }
    void failedUpdateOffersLaterOnlyWhenOptional()
    {
        QFETCH(bool, mandatory);
        QFETCH(UpdatePhase, afterLater);

        Rig rig(m_ca);
        // Exactly one of the two flags is set, so the same failure is tested for a forced and for
        // an offered update.
        rig.server.setManifest(manifest(rig.server, mandatory, !mandatory));
        rig.server.setForcedStatus(503);
        UpdateController& controller = rig.start();
        if (!mandatory) {
            QTRY_COMPARE(controller.phase(), UpdatePhase::Optional);
            // An optional update waits for the user, so the test starts it. The download fails,
            // but the task returns normally and the failure shows in the controller's state.
            QCoro::waitFor(controller.startUpdate());
        }
        QTRY_COMPARE(controller.phase(), UpdatePhase::Error);
        QCOMPARE(controller.error(), UpdateController::kDownloadFailed);
        // Even a failed optional update blocks until it is dismissed, because its info is still
        // present.
        QVERIFY(controller.state().blocking());

        controller.dismissOptional();
        // After Later the optional case is Idle, while the mandatory case keeps its Error.
        QCOMPARE(controller.phase(), afterLater);

        // "Try again" once the server is back gets as far as the installer.
        if (mandatory) {
            rig.server.setForcedStatus(0);
            QCoro::waitFor(controller.startUpdate());
            QCOMPARE(rig.installer->installed.size(), 1);
            // The message changes from the download failure to the install failure, which shows
            // that the retry got past the transfer.
            QCOMPARE(controller.error(), UpdateController::kInstallFailed);
        }
    }

    void checkDuringADownloadDoesNothing()
    {
        Rig rig(m_ca);
        rig.server.setManifest(manifest(rig.server, true, false));
        // Holds the image request open, so the Downloading phase lasts until the test releases it.
        rig.server.setStalled(true);
        UpdateController& controller = rig.start();
        QTRY_COMPARE(controller.phase(), UpdatePhase::Downloading);
        // Both counts are taken while the transfer hangs, so any growth after check() can only
        // come from that call or a side effect of it.
        const int asked = rig.manifestRequests();
        const qsizetype published = rig.states.size();

        QCoro::waitFor(controller.check());
        QCOMPARE(controller.phase(), UpdatePhase::Downloading);
        // The check returns without asking the server, and the next line confirms that it
        // published nothing either.
        QCOMPARE(rig.manifestRequests(), asked);
        QCOMPARE(rig.states.size(), published);

        // The held download then finishes as usual, reaching the installer once; the ignored check
        // did not disturb or repeat it.
        rig.server.setStalled(false);
        QTRY_COMPARE(controller.phase(), UpdatePhase::Error);
        QCOMPARE(rig.installer->installed.size(), 1);
    }

    void relocate_data()
    {
        QTest::addColumn<bool>("moved");
        QTest::addColumn<UpdatePhase>("phase");
        QTest::addColumn<QString>("error");
        QTest::newRow("failed move shows the move message")
            << false << UpdatePhase::Error << UpdateController::kMoveFailed;
        // After a successful move no new phase is expected, so the controller stays in
        // RelocateRequired without an error.
        QTest::newRow("a move the host made changes nothing here")
            << true << UpdatePhase::RelocateRequired << QString();
    }
    void relocate()
    {
        QFETCH(bool, moved);
        QFETCH(UpdatePhase, phase);
        QFETCH(QString, error);

        Rig rig(m_ca);
        rig.server.setManifest(manifest(rig.server, true, false));
        // This brings the controller to RelocateRequired before any download, so no image request
        // or installer call is involved.
        rig.status->properlyInstalled = false;
        rig.status->moved = moved;
        UpdateController& controller = rig.start();
        QTRY_COMPARE(controller.phase(), UpdatePhase::RelocateRequired);
        QCoro::waitFor(controller.relocate());
        QCOMPARE(rig.status->relocations, 1);
        QCOMPARE(controller.phase(), phase);
        QCOMPARE(controller.error(), error);
        // Whether the move failed or succeeded, the app stays blocked, because the mandatory
        // update is still pending.
        QVERIFY(controller.state().blocking());
    }

    void aControllerGoneMidDownloadIsLeftAlone()
    {
        Rig rig(m_ca);
        rig.server.setManifest(manifest(rig.server, true, false));
        rig.server.setStalled(true);
        rig.start();
        QTRY_COMPARE(rig.controller->phase(), UpdatePhase::Downloading);
        // Destroys the controller while its image request is parked on the server. The rig still
        // owns the service, the server and the directory.
        rig.controller.reset();
        const qsizetype published = rig.states.size();

        // The transfer ends after its owner: its progress and result go nowhere.
        rig.server.setStalled(false);
        // The file's appearance shows that the service carried on with the transfer without the
        // controller.
        QTRY_VERIFY(QFile::exists(rig.dir.path() + QStringLiteral("/TorvaneAI-2.0.0.tar.gz")));
        // Leaves time for late progress or a late result to arrive; without the pause the two
        // checks below could pass too early.
        QTest::qWait(200);
        QCOMPARE(rig.states.size(), published);
        QVERIFY(rig.installer->installed.isEmpty());
    }
};

TORV_TEST_CLASS(UpdateControllerTest);

#include "update_controller_test.moc"
