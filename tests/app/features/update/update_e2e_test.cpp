// A whole self-update on this machine: the installed package of one version finds a newer
// release on torvane-backend over HTTPS (an authority the test makes), loses the transfer
// half way, resumes it, verifies it, swaps it in and relaunches; the relaunched program
// reports the new version.
#include "installer_wait.h"
#include "local_backend.h"
#include "release_server.h"
#include "test_classes.h"

#include "features/update/linux_installer.h"
#include "features/update/process_runner.h"
#include "features/update/update_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace torv;

namespace {

bool run(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool ok = process.waitForFinished(240'000) &&
                    process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return ok;
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

} // namespace

class UpdateEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aPackagedAppUpdatesItself()
    {
        TestCa ca;
        QVERIFY2(ca.ok(), "the openssl tool could not make the test authority");
        // Outside the temporary folder, where an installed app could not update itself.
        QTemporaryDir work(QStringLiteral(TORV_TEST_WORK_DIR "/update-e2e-XXXXXX"));
        QVERIFY(work.isValid());
        const QDir root(work.path());
        for (const char* folder : {"releases", "old", "apps", "downloads"})
            QVERIFY(root.mkpath(QString::fromLatin1(folder)));

        // The image is about 5 MB: the server closes the first transfer after 1 MB.
        LocalBackend server;
        QVERIFY2(server.start({QStringLiteral("--releases-dir"), root.filePath("releases"),
                               QStringLiteral("--tls-cert"), ca.certificateFile(),
                               QStringLiteral("--tls-key"), ca.keyFile(),
                               QStringLiteral("--releases-cut-after"), QStringLiteral("1000000")}),
                 "torvane-backend did not start");
        QCOMPARE(server.url().scheme(), QStringLiteral("https"));

        const QString package = QStringLiteral(TORV_SOURCE_DIR "/scripts/package");
        QString log;
        QVERIFY2(run(package,
                     {QStringLiteral("--no-build"), QStringLiteral("--build-dir"),
                      QStringLiteral(TORV_BUILD_DIR), QStringLiteral("--version"),
                      QStringLiteral("1.0.0"), QStringLiteral("--out"), root.filePath("old")},
                     &log),
                 qPrintable(log));
        QVERIFY2(run(package,
                     {QStringLiteral("--no-build"), QStringLiteral("--build-dir"),
                      QStringLiteral(TORV_BUILD_DIR), QStringLiteral("--version"),
                      QStringLiteral("9.9.9"), QStringLiteral("--title"),
                      QStringLiteral("Torvane AI 9.9.9"), QStringLiteral("--base-url"),
                      server.url().toString() + QStringLiteral("/releases"),
                      QStringLiteral("--out"), root.filePath("releases")},
                     &log),
                 qPrintable(log));
        // "Installed": the 1.0.0 package unpacked into a folder of the user's.
        QVERIFY2(run(QStringLiteral("tar"),
                     {QStringLiteral("-xzf"), root.filePath("old/torvane-1.0.0-linux.tar.gz"),
                      QStringLiteral("-C"), root.filePath("apps")},
                     &log),
                 qPrintable(log));
        const QString installed = root.filePath("apps/torvane");
        QVERIFY(QDir().rename(root.filePath("apps/torvane-1.0.0"), installed));
        QCOMPARE(readText(installed + QStringLiteral("/share/torvane/version")),
                 QStringLiteral("1.0.0"));

        // The relaunched program is asked for its version; its output lands in a log.
        const QString reported = root.filePath("apps/relaunch.log");
        QProcess oldApp; // stands in for the running app the relaunch waits for
        oldApp.start(QStringLiteral("sleep"), {QStringLiteral("1")});
        QVERIFY(oldApp.waitForStarted());

        int exitCode = -1;
        LinuxInstallerOptions options;
        options.installDir = installed;
        options.arguments = {QStringLiteral("--version")};
        options.outputLog = reported;
        options.waitForPid = oldApp.processId();
        options.settleSeconds = 1;
        options.exit = [&exitCode](int code) { exitCode = code; };
        auto installer = std::make_shared<LinuxInstaller>(makeSystemProcessRunner(), options);
        const UpdateService service({.webHost = QUrl(server.url().toString()),
                                     .version = QStringLiteral("1.0.0"),
                                     .tempDir = root.filePath("downloads"),
                                     .extraCaCertificates = {ca.authority()}},
                                    installer);

        auto checking = service.check();
        const std::optional<UpdateInfo> info = QCoro::waitFor(checking);
        QVERIFY(info.has_value());
        QCOMPARE(info->latestVersion, QStringLiteral("9.9.9"));
        QVERIFY(info->updateAvailable);
        QVERIFY(info->size > 1'000'000);

        // The first transfer is cut: nothing to install, the partial image kept.
        std::function<void(double)> ignore = [](double) {};
        auto first = service.download(*info, ignore);
        QVERIFY(!QCoro::waitFor(first).has_value());
        const QString image = root.filePath("downloads/TorvaneAI-9.9.9.tar.gz");
        QCOMPARE(QFileInfo(image).size(), qint64(1'000'000));

        // The second asks for the rest, and the whole image verifies.
        // Progress starts where the kept bytes end, not at zero.
        QList<double> seen;
        std::function<void(double)> progress = [&seen](double p) { seen.append(p); };
        auto second = service.download(*info, progress);
        const std::optional<QString> path = QCoro::waitFor(second);
        QVERIFY(path.has_value());
        QCOMPARE(QFileInfo(*path).size(), info->size);
        QVERIFY(!seen.isEmpty());
        QVERIFY2(seen.first() > 1'000'000.0 / double(info->size), "the transfer started over");
        QCOMPARE(seen.last(), 1.0);

        auto installing = service.installAndExit(*path);
        finishInstall(installing);
        QCOMPARE(exitCode, 0);
        QCOMPARE(readText(installed + QStringLiteral("/share/torvane/version")),
                 QStringLiteral("9.9.9"));
        QTRY_COMPARE_WITH_TIMEOUT(readText(reported), QStringLiteral("9.9.9"), 30'000);
        // The previous version goes once the new one has run.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(previousFolderOf(installed)), 30'000);
        oldApp.waitForFinished();
    }
};

TORV_TEST_CLASS(UpdateEndToEndTest);
#include "update_e2e_test.moc"
