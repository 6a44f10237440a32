// Installing a release on Linux for real: a .tar.gz made here, the folder swap in a temporary
// folder and the relaunch script run by /bin/sh, with fake app programs that leave a mark.
#include "features/update/linux_installer.h"
#include "test_classes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "installer_wait.h"

using namespace torv;

namespace {

// Creates the missing parent folders first, so callers can name deep paths in an empty temporary
// folder. A failed QVERIFY returns from this helper only: the failure is recorded, but the calling
// test runs on.
void writeText(const QString& path, const QString& text, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();
    // The owner's execute bit is added to whatever the file got at creation. The relaunch script
    // starts the program by its path, which needs that bit, and tar carries the mode into the
    // image.
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// A file that cannot be opened reads as an empty string, which lets a test poll a mark that does
// not exist yet. It also means that missing and empty look alike here.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// An app folder whose program appends `name` to `mark` and exits with `exitCode`.
void makeAppFolder(const QString& dir, const QString& name, const QString& mark, int exitCode = 0)
{
    // The mark path goes through shellQuoted because the program is itself a shell script. For
    // name "new" and exit code 3 it appends the line "new" to the mark and then runs "exit 3".
    // Appending keeps the order of several starts visible.
    writeText(dir + "/bin/torvane-ai",
              QStringLiteral("#!/bin/sh\necho %1 >> %2\nexit %3\n")
                  .arg(name, shellQuoted(mark))
                  .arg(exitCode),
              true);
    // The version file tells afterwards which build a folder holds. The line break is part of it,
    // so comparisons expect "old\n" rather than "old".
    writeText(dir + "/share/torvane/version", name + "\n");
}

// `tar -czf image -C parent folder`, as the packaging script makes it.
bool makeImage(const QString& image, const QString& parent, const QString& folder)
{
    // QProcess::execute waits for tar and returns a negative number when it cannot start or
    // crashes, so those cases give false just like a non-zero exit.
    return QProcess::execute("tar", {"-czf", image, "-C", parent, folder}) == 0;
}

// Filled by the exit callback in place of ending the process. The code starts at -1 so that "never
// called" cannot pass for an exit with 0.
struct Exited {
    int calls = 0;
    int code = -1;
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. The path rule, script text, quoting and swap are tested alone first; the
// later slots run whole installations with the real tar.
class InstallerLinuxTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void relocateRule_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("parentWritable");
        QTest::addColumn<bool>("installed");
        QTest::newRow("home, writable") << "/home/ann/.local/opt/torvane" << true << true;
        QTest::newRow("opt, writable") << "/opt/torvane" << true << true;
        // The same kind of place as the first row, but with a read-only parent. The swap renames
        // folders inside the parent, so a good location alone is not enough.
        QTest::newRow("home, parent read-only") << "/home/ann/apps/torvane" << false << false;
        QTest::newRow("tmp") << "/tmp/torvane" << true << false;
        QTest::newRow("deep in tmp") << "/tmp/x/y/torvane" << true << false;
        QTest::newRow("var tmp") << "/var/tmp/torvane" << true << false;
        QTest::newRow("shared memory") << "/dev/shm/torvane" << true << false;
        // This path counts as temporary only because the test passes "/scratch/tmp" as the
        // system's temporary folder; it matches none of the fixed places in the rows above.
        QTest::newRow("the system temp folder") << "/scratch/tmp/torvane" << true << false;
        QTest::newRow("media") << "/media/ann/USB/torvane" << true << false;
        QTest::newRow("run media") << "/run/media/ann/USB/torvane" << true << false;
        QTest::newRow("mnt") << "/mnt/stick/torvane" << true << false;
        // Places match by whole path parts from the root: "/tmpfiles" merely begins with the
        // letters of "/tmp", and "/home/ann/media" has its "media" further down. Both therefore
        // count as installed.
        QTest::newRow("only a name like tmp") << "/tmpfiles/torvane" << true << true;
        QTest::newRow("only a name like media") << "/home/ann/media/torvane" << true << true;
        QTest::newRow("relative") << "apps/torvane" << true << false;
        QTest::newRow("empty") << "" << true << false;
    }

    void relocateRule()
    {
        QFETCH(QString, path);
        QFETCH(bool, parentWritable);
        QFETCH(bool, installed);
        QCOMPARE(isProperlyInstalledPath(path, parentWritable, "/scratch/tmp"), installed);
    }

    void ruleOnThisMachine()
    {
        QTemporaryDir temp;
        QDir().mkpath(temp.path() + "/torvane");
        // QTemporaryDir creates its folder under the system's temporary path, so an existing
        // folder with a writable parent is still refused for its place. The second check covers a
        // path that does not exist.
        QVERIFY(!isProperlyInstalledOnLinux(temp.path() + "/torvane"));
        QVERIFY(!isProperlyInstalledOnLinux(temp.path() + "/missing"));
    }

    void relaunchScriptText()
    {
        // Holds the characters a shell treats specially: single and double quotes, a dollar,
        // backticks, a backslash and spaces. The C++ escapes hide that the real text has one
        // backslash, before the f.
        const QString dir = QStringLiteral("/home/a'b \"c\" $d `e` \\f/torvane");
        const RelaunchPlan plan{dir, "/home/a'b \"c\" $d `e` \\f/.torvane.previous",
                                "bin/torvane-ai", 4242, 15};
        // Between single quotes the shell leaves everything alone except the single quote itself.
        // That one is written by closing the quotes, adding an escaped quote and opening them
        // again, so a'b becomes 'a'\''b'.
        const QString app =
            QStringLiteral("'/home/a'\\''b \"c\" $d `e` \\f/torvane/bin/torvane-ai'");
        const QString quotedDir = QStringLiteral("'/home/a'\\''b \"c\" $d `e` \\f/torvane'");
        const QString previous =
            QStringLiteral("'/home/a'\\''b \"c\" $d `e` \\f/.torvane.previous'");
        const QString failed =
            QStringLiteral("'/home/a'\\''b \"c\" $d `e` \\f/.torvane.previous.failed'");
        // The script polls process 4242 with "kill -0", which sends no signal, then starts the new
        // program and watches it for up to 15 seconds. Still running, or ended with 0, means
        // success and the previous folder goes. Otherwise the new folder is moved aside, the
        // previous one moved back and its program started. A failed move ends the script with 1
        // before that start.
        const QString expected =
            "#!/bin/sh\n"
            "while kill -0 4242 2>/dev/null; do sleep 0.2; done\n" +
            app +
            " </dev/null >/dev/null 2>&1 &\n"
            "new=$!\n"
            "waited=0\n"
            "while [ \"$waited\" -lt 15 ] && kill -0 \"$new\" 2>/dev/null; do sleep 1; "
            "waited=$((waited + 1)); done\n"
            "if kill -0 \"$new\" 2>/dev/null || wait \"$new\"; then\n"
            "  rm -rf -- " +
            previous +
            "\n"
            "else\n"
            "  rm -rf -- " +
            failed + "\n  mv -- " + quotedDir + " " + failed + " && mv -- " + previous + " " +
            quotedDir + " && rm -rf -- " + failed + " || exit 1\n  " + app +
            " </dev/null >/dev/null 2>&1 &\n"
            "fi\n"
            "rm -- \"$0\"\n";
        QCOMPARE(relaunchScript(plan), expected);
    }

    void shellQuoting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "/opt/torvane";
        QTest::newRow("spaces") << "/home/a b/Torvane AI";
        QTest::newRow("single quotes") << "/it's/'quoted'";
        QTest::newRow("double quotes") << "/say \"hi\"";
        QTest::newRow("dollar and backtick") << "/$HOME/`id`/$(id)";
        // The text ends in a backslash, which must not swallow the closing quote of the word.
        QTest::newRow("backslashes") << "/a\\b\\\\c\\";
        QTest::newRow("new line") << "/a\nb";
        QTest::newRow("empty") << "";
    }

    // The shell reads every quoted word back exactly.
    void shellQuoting()
    {
        QFETCH(QString, text);
        QProcess sh;
        // printf with %s writes the word unchanged, without a line break. echo would add one, and
        // in some shells it would also interpret the backslashes.
        sh.start("/bin/sh", {"-c", "printf %s " + shellQuoted(text)});
        QVERIFY(sh.waitForFinished());
        QCOMPARE(QString::fromUtf8(sh.readAllStandardOutput()), text);
    }

    void swapExchangesTwoFolders()
    {
        QTemporaryDir temp;
        const QString a = temp.path() + "/a", b = temp.path() + "/b";
        writeText(a + "/which", "a");
        writeText(b + "/which", "b");
        QString error;
        QVERIFY(swapFolders(a, b, &error));
        QCOMPARE(readText(a + "/which"), QString("b"));
        QCOMPARE(readText(b + "/which"), QString("a"));
        // No helper folder may stay beside the swapped ones, since a leftover could get in the way
        // of the next swap.
        QVERIFY(!QFileInfo::exists(a + ".swap"));
        // A missing partner must be reported through the return value and the error text, and the
        // folder that does exist must keep its content, here still "b" from the first swap.
        QVERIFY(!swapFolders(a, temp.path() + "/missing", &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readText(a + "/which"), QString("b"));
    }

    void failuresLeaveTheInstallAlone_data()
    {
        QTest::addColumn<QString>("image"); // what the image holds
        QTest::addColumn<bool>("relocate");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a tar.gz") << "garbage" << false << "tar failed: ";
        // "none" matches no branch in the test, so the image file is never created and tar itself
        // has to report it.
        QTest::newRow("missing image") << "none" << false << "tar failed: ";
        QTest::newRow("no program inside")
            << "no-program" << false << "the release image does not contain bin/torvane-ai";
        // Both folders hold a bin/torvane-ai, yet the image is refused: a release must have one
        // top folder, or it would be unclear which to install.
        QTest::newRow("two folders inside")
            << "two-folders" << false << "the release image does not contain bin/torvane-ai";
        // The image is good, so the refusal can come only from the install location. The message
        // stays empty because this row expects RelocateRequired and compares no text.
        QTest::newRow("not properly installed") << "good" << true << "";
    }

    void failuresLeaveTheInstallAlone()
    {
        QFETCH(QString, image);
        QFETCH(bool, relocate);
        QFETCH(QString, message);
        QTemporaryDir temp;
        const QString apps = temp.path() + "/apps", dir = apps + "/torvane";
        const QString mark = temp.path() + "/mark";
        makeAppFolder(dir, "old", mark);
        const QString build = temp.path() + "/build";
        const QString file = temp.path() + "/release.tar.gz";
        if (image == "garbage") {
            writeText(file, "not gzip");
        } else if (image == "no-program") {
            writeText(build + "/torvane-2/share/x", "x");
            QVERIFY(makeImage(file, build, "torvane-2"));
        } else if (image == "two-folders") {
            makeAppFolder(build + "/one", "new", mark);
            makeAppFolder(build + "/two", "new", mark);
            QVERIFY(QProcess::execute("tar", {"-czf", file, "-C", build, "one", "two"}) == 0);
        } else if (image == "good") {
            makeAppFolder(build + "/torvane-2", "new", mark);
            QVERIFY(makeImage(file, build, "torvane-2"));
        }

        Exited exited;
        LinuxInstallerOptions options;
        options.installDir = dir;
        options.tempDir = temp.path();
        // The real rule would refuse a folder under the temporary path, as ruleOnThisMachine
        // shows, so the answer is supplied by the row instead.
        options.properlyInstalled = [relocate](const QString&) { return !relocate; };
        options.exit = [&exited](int code) {
            ++exited.calls;
            exited.code = code;
        };
        LinuxInstaller installer(makeSystemProcessRunner(), options);
        auto task = installer.installAndExit(file);
        if (relocate) {
            QVERIFY_THROWS_EXCEPTION(RelocateRequired, finishInstall(task));
        } else {
            try {
                finishInstall(task);
                QFAIL("installed");
            } catch (const RelocateRequired&) {
                QFAIL("relocation asked");
            } catch (const std::runtime_error& e) {
                // Only the start is compared, since what follows "tar failed: " is tar's own
                // wording and differs between systems.
                QVERIFY2(QString::fromUtf8(e.what()).startsWith(message), e.what());
            }
        }
        QCOMPARE(exited.calls, 0);
        QCOMPARE(readText(dir + "/share/torvane/version"), QString("old\n"));
        // Nothing is left beside the installed folder, and no script waits to run.
        QCOMPARE(QDir(apps).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"torvane"});
        QVERIFY(QDir(temp.path()).entryList({"torvane-relaunch-*"}).isEmpty());
    }

    void installSwapsAndRelaunches_data()
    {
        QTest::addColumn<int>("newExitCode");
        QTest::addColumn<QString>("installedAfter");
        QTest::addColumn<QString>("marks");
        QTest::newRow("new version starts") << 0 << "new\n"
                                            << "new\n";
        // The new program exits with 3 within the settle time, so the script restores the old
        // folder and starts it. The mark then reads "new" followed by "old", which proves both
        // starts and their order.
        QTest::newRow("new version fails: rolled back") << 3 << "old\n"
                                                        << "new\nold\n";
    }

    void installSwapsAndRelaunches()
    {
        QFETCH(int, newExitCode);
        QFETCH(QString, installedAfter);
        QFETCH(QString, marks);
        QTemporaryDir temp;
        // The space and single quotes in the folder name send the whole path through the script's
        // quoting, in the moves as well as in the start.
        const QString apps = temp.path() + "/my apps 'x'", dir = apps + "/torvane";
        const QString mark = temp.path() + "/mark";
        makeAppFolder(dir, "old", mark);
        makeAppFolder(temp.path() + "/build/torvane-2.0", "new", mark, newExitCode);
        const QString file = temp.path() + "/release.tar.gz";
        QVERIFY(makeImage(file, temp.path() + "/build", "torvane-2.0"));

        // The process the relaunch waits out: ending it is this app quitting.
        QProcess running;
        running.start("sleep", {"30"});
        // Needed before processId() is read below: it is 0 until the process has started, and
        // "kill -0 0" addresses the script's own process group, so its wait loop would never end.
        QVERIFY(running.waitForStarted());

        Exited exited;
        LinuxInstallerOptions options;
        options.installDir = dir;
        options.tempDir = temp.path();
        options.waitForPid = running.processId();
        options.settleSeconds = 1;
        options.properlyInstalled = [](const QString&) { return true; };
        options.exit = [&exited](int code) {
            ++exited.calls;
            exited.code = code;
        };
        LinuxInstaller installer(makeSystemProcessRunner(), options);
        auto task = installer.installAndExit(file);
        finishInstall(task);
        QCOMPARE(exited.calls, 1);
        QCOMPARE(exited.code, 0);
        // The swap is finished by the time exit is called, while the old version is still kept
        // beside it. Rolling back depends on that copy, so it may go only once the new program has
        // proved itself.
        QCOMPARE(readText(dir + "/share/torvane/version"), QString("new\n"));
        QCOMPARE(readText(previousFolderOf(dir) + "/share/torvane/version"), QString("old\n"));

        // Nothing starts while the old process runs.
        QTest::qWait(300);
        QVERIFY(!QFileInfo::exists(mark));
        running.kill();
        // A killed child that nobody has waited for still answers "kill -0". Reaping it here lets
        // the script's loop end.
        QVERIFY(running.waitForFinished());

        // The script runs detached, so its effects are polled. It removes its own file last; once
        // that is gone, the folders are final and can be compared directly.
        QTRY_COMPARE_WITH_TIMEOUT(readText(mark), marks, 20'000);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(previousFolderOf(dir)), 20'000);
        QTRY_VERIFY_WITH_TIMEOUT(QDir(temp.path()).entryList({"torvane-relaunch-*"}).isEmpty(),
                                 20'000);
        QCOMPARE(readText(dir + "/share/torvane/version"), installedAfter);
        QCOMPARE(QDir(apps).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"torvane"});
    }

    // A second update replaces the kept previous version rather than failing on it.
    void olderPreviousIsReplaced()
    {
        QTemporaryDir temp;
        const QString dir = temp.path() + "/apps/torvane";
        makeAppFolder(dir, "two", temp.path() + "/mark");
        makeAppFolder(previousFolderOf(dir), "one", temp.path() + "/mark");
        makeAppFolder(temp.path() + "/build/t3", "three", temp.path() + "/mark");
        const QString file = temp.path() + "/release.tar.gz";
        QVERIFY(makeImage(file, temp.path() + "/build", "t3"));

        // A fake runner start: the script is written but not run.
        class NoRelaunch final : public ProcessRunner {
        public:
            explicit NoRelaunch(std::unique_ptr<ProcessRunner> real)
                : real_(std::move(real))
            {
            }
            QCoro::Task<ProcessResult> run(QString program, QStringList arguments) override
            {
                // tar really runs, so the unpacking and the swap are genuine; only the detached
                // start is replaced.
                co_return co_await real_->run(program, arguments);
            }
            bool startDetached(QString, QStringList) override { return started; }
            bool started = true;

        private:
            std::unique_ptr<ProcessRunner> real_;
        };
        LinuxInstallerOptions options;
        options.installDir = dir;
        options.tempDir = temp.path();
        options.properlyInstalled = [](const QString&) { return true; };
        options.exit = [](int) {};
        {
            LinuxInstaller installer(std::make_unique<NoRelaunch>(makeSystemProcessRunner()),
                                     options);
            auto task = installer.installAndExit(file);
            finishInstall(task);
        }
        QCOMPARE(readText(dir + "/share/torvane/version"), QString("three\n"));
        // The folder kept from the earlier update held "one" and now holds "two", the version that
        // was running just before this installation.
        QCOMPARE(readText(previousFolderOf(dir) + "/share/torvane/version"), QString("two\n"));

        // When the relaunch cannot start, the version that ran is put back.
        makeAppFolder(temp.path() + "/build2/t4", "four", temp.path() + "/mark");
        QVERIFY(makeImage(file, temp.path() + "/build2", "t4"));
        auto runner = std::make_unique<NoRelaunch>(makeSystemProcessRunner());
        // Must be set before the runner is moved into the installer. The swap to "four" then has
        // to be undone, because no script will ever start that version.
        runner->started = false;
        LinuxInstaller failing(std::move(runner), options);
        auto task = failing.installAndExit(file);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, finishInstall(task));
        QCOMPARE(readText(dir + "/share/torvane/version"), QString("three\n"));
        // Neither the refused "four" nor the earlier kept "two" stays behind; the running "three"
        // is the one folder left.
        QCOMPARE(QDir(temp.path() + "/apps")
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"torvane"});
    }
};

TORV_TEST_CLASS(InstallerLinuxTest);
#include "installer_linux_test.moc"
