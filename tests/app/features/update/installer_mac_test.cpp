// The disk-image installer step by step, through a runner that records every program instead of
// running it (the programs exist only on macOS).
#include "features/update/mac_installer.h"
#include "test_classes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "installer_wait.h"

#include <deque>
#include <map>

using namespace torv;

namespace {

// Fixed so that the names of the mount folder and the relaunch script, which both contain it, can
// be written out in the expected calls.
constexpr qint64 kStamp = 1700000000123456;

struct Call {
    QString program;
    QStringList arguments;
    // Defaults to false so that expected calls can leave it out; only the relaunch entry sets it.
    bool detached = false;
};

// Answers each program from a queue of results (exit 0 when the queue is empty); `onRun` lets a
// row act like the program, e.g. put the app into the mounted folder.
class RecordingRunner final : public ProcessRunner {
public:
    // Records the call before anything else, so even a failing program shows up in the list. The
    // effect comes next and the queued result last. Looking up a program without a queue creates
    // an empty one, which gives exit code 0.
    QCoro::Task<ProcessResult> run(QString program, QStringList arguments) override
    {
        calls.push_back({program, arguments, false});
        if (onRun)
            onRun(program, arguments);
        auto& queue = results[program];
        ProcessResult result{true, 0, {}};
        if (!queue.empty()) {
            result = queue.front();
            queue.pop_front();
        }
        co_return result;
    }

    bool startDetached(QString program, QStringList arguments) override
    {
        calls.push_back({program, arguments, true});
        // The script is read now because install() deletes its temporary folder on return. The
        // first argument is the script path, as the program itself is /bin/sh.
        if (!arguments.isEmpty())
            scriptAtStart = readText(arguments.first());
        return detachedStarts;
    }

    static QString readText(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    std::vector<Call> calls;
    // Keyed by the program exactly as the installer passes it: "hdiutil" without a path, but
    // "/usr/bin/ditto" with one. A key written differently is never matched, and the call then
    // succeeds.
    std::map<QString, std::deque<ProcessResult>> results;
    std::function<void(const QString&, const QStringList&)> onRun;
    bool detachedStarts = true;
    QString scriptAtStart;
};

// Turns the calls into one line each, so a failed comparison prints the full sequences. The
// "detached" prefix makes a start in the wrong mode count as a difference.
QString describe(const std::vector<Call>& calls)
{
    QStringList lines;
    for (const auto& call : calls)
        lines << (call.detached ? "detached " : "") + call.program + " | " +
                     call.arguments.join(" | ");
    return lines.join('\n');
}

// Copies of what is worth checking, since the recorder and the temporary folder are gone once
// install() returns.
struct Run {
    std::vector<Call> calls;
    QString error; // empty: no failure
    bool relocate = false;
    int exits = 0;
    QString script;
    bool mountLeft = false;
};

// One installation with the given runner set-up; the image puts an app into the mount point
// unless `imageHasApp` is false.
Run install(const QString& executable, bool properlyInstalled, bool imageHasApp,
            std::function<void(RecordingRunner&)> setUp = {})
{
    QTemporaryDir temp;
    auto runner = std::make_unique<RecordingRunner>();
    // The runner is moved into the installer below, so this reference is the way to reach the
    // recorded calls later. It stays valid because the installer lives to the end of this
    // function.
    RecordingRunner& recorder = *runner;
    recorder.onRun = [imageHasApp](const QString& program, const QStringList& arguments) {
        // Argument 4 is the mount point: attach, -nobrowse, -quiet and -mountpoint come before it.
        // value() gives an empty string for a shorter list, so detach and other calls pass through
        // harmlessly.
        if (program == "hdiutil" && arguments.value(0) == "attach" && imageHasApp)
            QDir().mkpath(arguments.value(4) + "/Torvane AI.app/Contents");
    };
    if (setUp)
        setUp(recorder);
    Run run;
    MacInstallerOptions options;
    // A coroutine lambda keeps its captures in the lambda object, not in the coroutine's frame, so
    // that object must outlive the task. Here it does: the task ends with the try block, before
    // the options and the installer.
    options.isProperlyInstalled = [properlyInstalled]() -> QCoro::Task<bool> {
        co_return properlyInstalled;
    };
    options.executable = executable;
    options.tempDir = temp.path();
    options.stamp = [] { return kStamp; };
    // Returns at once, so waiting steps of the installer cost the tests no time.
    options.pause = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
    // One number holds both count and code: an exit with 0 adds 1 and any other code adds 100. A
    // total of 1 therefore means exactly one exit, with code 0, while a single failing exit gives
    // 100.
    options.exit = [&run](int code) { run.exits += code == 0 ? 1 : 100; };
    MacInstaller installer(std::move(runner), options);
    try {
        auto task = installer.installAndExit("/Users/ann/Library/Caches/TorvaneAI-1.2.0.dmg");
        finishInstall(task);
    } catch (const RelocateRequired&) {
        run.relocate = true;
    } catch (const std::runtime_error& e) {
        run.error = QString::fromUtf8(e.what());
    }
    // Paths in the calls name the temporary folder; the rows compare them as "TMP".
    for (auto& call : recorder.calls) {
        call.program.replace(temp.path(), "TMP");
        for (auto& argument : call.arguments)
            argument.replace(temp.path(), "TMP");
    }
    run.error.replace(temp.path(), "TMP");
    run.calls = recorder.calls;
    run.script = recorder.scriptAtStart;
    // Has to be read before the temporary folder is deleted at return. Detaching is only recorded
    // here and removes nothing, so false after a mount with an app means the installer deleted the
    // folder and its content.
    run.mountLeft = QFileInfo::exists(temp.path() + "/TorvaneAI-mnt-" + QString::number(kStamp));
    return run;
}

// The number is kStamp written out; change both together. TMP is what install() puts in place of
// the random temporary path.
const QString kMount = "TMP/TorvaneAI-mnt-1700000000123456";
const QString kScript = "TMP/torvane-relaunch-1700000000123456.sh";
const QString kImage = "/Users/ann/Library/Caches/TorvaneAI-1.2.0.dmg";

// The order of the arguments matters twice: the calls are compared as text, and the mount effect
// in install() takes the mount point by its position.
Call attach()
{
    return {"hdiutil", {"attach", "-nobrowse", "-quiet", "-mountpoint", kMount, kImage}};
}
Call detach() { return {"hdiutil", {"detach", "-quiet", "-force", kMount}}; }
// The target is the bundle path itself, not the folder around it, so the copy lands on the running
// app even if it was renamed.
Call ditto(const QString& bundle)
{
    return {"/usr/bin/ditto", {kMount + "/Torvane AI.app", bundle}};
}

} // namespace

class InstallerMacTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bundlePath_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("bundle"); // "-" for none
        QTest::newRow("installed") << "/Applications/Torvane AI.app/Contents/MacOS/Torvane AI"
                                   << "/Applications/Torvane AI.app";
        QTest::newRow("user applications")
            << "/Users/ann/Applications/Torvane AI.app/Contents/MacOS/Torvane AI"
            << "/Users/ann/Applications/Torvane AI.app";
        // A helper app nested in another bundle must resolve to the inner one, which is the bundle
        // the executable belongs to.
        QTest::newRow("the last .app wins")
            << "/Volumes/x/Outer.app/Contents/Helpers/Inner.app/Contents/MacOS/i"
            << "/Volumes/x/Outer.app/Contents/Helpers/Inner.app";
        QTest::newRow("quotes and dollars") << "/Users/a'b \"c\" $d `e`/T.app/Contents/MacOS/T"
                                            << "/Users/a'b \"c\" $d `e`/T.app";
        QTest::newRow("no bundle") << "/usr/local/bin/torvane"
                                   << "-";
        // The part must end in ".app"; "x.apps" merely contains those letters.
        QTest::newRow("only a name with .app inside") << "/opt/x.apps/bin/t"
                                                      << "-";
        QTest::newRow("empty") << ""
                               << "-";
    }

    void bundlePath()
    {
        QFETCH(QString, executable);
        QFETCH(QString, bundle);
        // "-" replaces a missing value, so an empty path returned by mistake would not pass for
        // "no bundle".
        QCOMPARE(appBundlePath(executable).value_or("-"), bundle);
    }

    void adminStatementAndScript_data()
    {
        QTest::addColumn<QString>("bundle");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("script");
        QTest::newRow("plain")
            << "/Applications/Torvane AI.app"
            << "do shell script \"/usr/bin/ditto '/M/Torvane AI.app' '/Applications/Torvane "
               "AI.app'\" with administrator privileges"
            << "#!/bin/sh\nsleep 2\n/usr/bin/open '/Applications/Torvane AI.app'\nrm -- "
               "\"$0\"\n";
        // The statement is quoted twice, first for the shell and then as an AppleScript string.
        // The quote in o'neil becomes '\'' for the shell, and AppleScript needs its backslash
        // doubled, giving '\\''. The script has only the shell layer.
        QTest::newRow("single quote")
            << "/Users/o'neil/T.app"
            << "do shell script \"/usr/bin/ditto '/M/Torvane AI.app' '/Users/o'\\\\''neil/T.app'\" "
               "with administrator privileges"
            << "#!/bin/sh\nsleep 2\n/usr/bin/open '/Users/o'\\''neil/T.app'\nrm -- \"$0\"\n";
        // AppleScript needs escapes for the double quotes and the backslash only. The dollar and
        // the backticks pass unchanged and are kept literal by the shell's single quotes. The \n
        // here is a backslash and a letter, not a line break.
        QTest::newRow("double quote, dollar, backtick, backslash")
            << "/U/\"q\" $HOME `id` \\n/T.app"
            << "do shell script \"/usr/bin/ditto '/M/Torvane AI.app' '/U/\\\"q\\\" $HOME `id` "
               "\\\\n/T.app'\" with administrator privileges"
            << "#!/bin/sh\nsleep 2\n/usr/bin/open '/U/\"q\" $HOME `id` \\n/T.app'\nrm -- \"$0\"\n";
    }

    void adminStatementAndScript()
    {
        QFETCH(QString, bundle);
        QFETCH(QString, statement);
        QFETCH(QString, script);
        QCOMPARE(adminCopyStatement("/M/Torvane AI.app", bundle), statement);
        QCOMPARE(macRelaunchScript(bundle), script);
    }

    // The relaunch line, read back by a real shell, opens exactly the bundle.
    void relaunchScriptQuotesForTheShell()
    {
        const QString bundle = "/U/a'b \"c\" $HOME `id` \\n/Torvane AI.app";
        QString line = macRelaunchScript(bundle).split('\n').value(2);
        // Printing replaces opening, so the shell parses the same quoted word without needing
        // macOS. Faulty quoting would show as an expanded $HOME or the output of id.
        line.replace("/usr/bin/open ", "printf %s ");
        QProcess sh;
        sh.start("/bin/sh", {"-c", line});
        QVERIFY(sh.waitForFinished());
        QCOMPARE(QString::fromUtf8(sh.readAllStandardOutput()), bundle);
    }

    void installs()
    {
        const QString bundle = "/Applications/It's \"my\" $app `x` \\.app";
        const Run run = install(bundle + "/Contents/MacOS/Torvane AI", true, true);
        QCOMPARE(run.error, QString());
        QCOMPARE(run.exits, 1);
        // The quarantine mark is cleared after the copy, on the installed bundle. The script is
        // made executable before it is started, and the image is detached last, after the relaunch
        // has begun.
        const std::vector<Call> expected = {
            attach(),
            ditto(bundle),
            {"/usr/bin/xattr", {"-dr", "com.apple.quarantine", bundle}},
            {"/bin/chmod", {"+x", kScript}},
            {"/bin/sh", {kScript}, true},
            detach(),
        };
        QCOMPARE(describe(run.calls), describe(expected));
        QCOMPARE(run.script, macRelaunchScript(bundle));
        QVERIFY(!run.mountLeft);
    }

    void adminCopyAfterPlainCopyFails()
    {
        const QString bundle = "/Applications/Torvane AI.app";
        const Run run =
            install(bundle + "/Contents/MacOS/Torvane AI", true, true, [](RecordingRunner& r) {
                // One queued failure for the plain copy. osascript has no queue and so succeeds,
                // which sends the installer on through the same remaining steps as in installs().
                r.results["/usr/bin/ditto"] = {{true, 1, "Permission denied"}};
            });
        QCOMPARE(run.error, QString());
        QCOMPARE(run.exits, 1);
        const std::vector<Call> expected = {
            attach(),
            ditto(bundle),
            {"/usr/bin/osascript", {"-e", adminCopyStatement(kMount + "/Torvane AI.app", bundle)}},
            {"/usr/bin/xattr", {"-dr", "com.apple.quarantine", bundle}},
            {"/bin/chmod", {"+x", kScript}},
            {"/bin/sh", {kScript}, true},
            detach(),
        };
        QCOMPARE(describe(run.calls), describe(expected));
    }

    void failures_data()
    {
        QTest::addColumn<bool>("imageHasApp");
        QTest::addColumn<QString>("failing"); // program => its error output, ";"-separated
        QTest::addColumn<bool>("detachStarts");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("programs");
        // hdiutil runs once only: nothing was mounted, so there is nothing to detach.
        QTest::newRow("attach fails")
            << true << "hdiutil=image not recognized" << true
            << "hdiutil attach failed: image not recognized" << QStringList{"hdiutil"};
        QTest::newRow("no app in the image")
            << false << "" << true << "mounted DMG does not contain Torvane AI.app"
            << QStringList{"hdiutil", "hdiutil"};
        // Both reasons must reach the user, the plain copy's first and the administrator's after
        // it. The image is still detached although the copy never happened.
        QTest::newRow("copy fails, admin copy fails")
            << true << "/usr/bin/ditto=Permission denied;/usr/bin/osascript=ditto: No space left"
            << true << "ditto failed: Permission denied / admin: ditto: No space left"
            << QStringList{"hdiutil", "/usr/bin/ditto", "/usr/bin/osascript", "hdiutil"};
        QTest::newRow("admin prompt cancelled")
            << true
            << "/usr/bin/ditto=Operation not permitted;/usr/bin/osascript=execution error: User "
               "canceled. (-128)"
            << true
            << "ditto failed: Operation not permitted / admin: execution error: User canceled. "
               "(-128)"
            << QStringList{"hdiutil", "/usr/bin/ditto", "/usr/bin/osascript", "hdiutil"};
        // The new app is already copied at this point, but without a relaunch the running app must
        // not quit, so no exit is expected.
        QTest::newRow("relaunch cannot start")
            << true << "" << false << "cannot start TMP/torvane-relaunch-1700000000123456.sh"
            << QStringList{"hdiutil",    "/usr/bin/ditto", "/usr/bin/xattr",
                           "/bin/chmod", "/bin/sh",        "hdiutil"};
    }

    void failures()
    {
        QFETCH(bool, imageHasApp);
        QFETCH(QString, failing);
        QFETCH(bool, detachStarts);
        QFETCH(QString, error);
        QFETCH(QStringList, programs);
        const Run run =
            install("/Applications/Torvane AI.app/Contents/MacOS/Torvane AI", true, imageHasApp,
                    [&](RecordingRunner& r) {
                        // An empty text yields no items, so the row keeps every program
                        // succeeding. An item splits at its first "=": "/usr/bin/ditto=Permission
                        // denied" gives the program and its error output. A single result is
                        // queued, so for hdiutil just the attach fails.
                        for (const QString& item : failing.split(';', Qt::SkipEmptyParts)) {
                            const auto program = item.section('=', 0, 0);
                            r.results[program] = {{true, 1, item.section('=', 1)}};
                        }
                        r.detachedStarts = detachStarts;
                    });
        QCOMPARE(run.error, error);
        QCOMPARE(run.exits, 0);
        QStringList ran;
        for (const auto& call : run.calls)
            ran << call.program;
        QCOMPARE(ran, programs);
        // The program names alone cannot tell attach from detach, as both are hdiutil. When
        // anything ran after the attach, the last call must be the detach of this very mount
        // point.
        if (programs.size() > 1)
            QCOMPARE(describe({run.calls.back()}), describe({detach()}));
        QVERIFY(!run.mountLeft);
    }

    void notProperlyInstalledRunsNothing()
    {
        const Run run =
            install("/Users/ann/Downloads/Torvane AI.app/Contents/MacOS/Torvane AI", false, true);
        QVERIFY(run.relocate);
        // The location is checked before the first program runs, so a refusal leaves no mounted
        // image to clean up.
        QVERIFY(run.calls.empty());
        QCOMPARE(run.exits, 0);
    }

    void outsideABundleOnlyEnds()
    {
        // Without a bundle around the executable there is no target to copy to. The installer then
        // runs no program and reports no error, but still exits once with code 0.
        const Run run = install("/usr/local/bin/torvane", true, true);
        QCOMPARE(run.error, QString());
        QVERIFY(run.calls.empty());
        QCOMPARE(run.exits, 1);
        QVERIFY(!run.mountLeft);
    }
};

TORV_TEST_CLASS(InstallerMacTest);
#include "installer_mac_test.moc"
