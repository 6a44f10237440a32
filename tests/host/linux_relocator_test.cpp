// The Linux relocation for real, in a scratch folder that stands for the machine: a fake home
// with its XDG folders, a temporary folder, a read-only folder and an app folder copied around
// on the real file system. Only the relaunch is recorded instead of started.
#include "desktop_entry.h"
#include "features/update/linux_installer.h"
#include "linux_relocator.h"
#include "relocator_fakes.h"
#include "test_classes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace torv;
using namespace torv::host;
using namespace torv::host::testing;

namespace {

// Creates missing parent folders and replaces old content. A failing QVERIFY here marks the test
// as failed but returns only from this helper, so the calling test runs on.
void writeText(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// A file that is missing or cannot be opened reads as an empty string. Comparing with non-empty
// text therefore fails cleanly, but the result cannot tell a missing file from an empty one.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// An app folder as the package holds it, with `version` to tell copies apart.
void makeApp(const QString& folder, const QString& version)
{
    writeText(folder + "/bin/torvane-ai", "#!/bin/sh\n");
    // The executable bit is set by hand because a newly written file has none; the test later
    // checks that it survives the copy.
    QFile::setPermissions(folder + "/bin/torvane-ai",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeText(folder + "/lib/libApp.so", "library");
    // The link is relative, so in a faithful copy it leads to the library beside it. A copy that
    // stored the resolved path would still point into the old folder.
    QVERIFY(QFile::link("libApp.so", folder + "/lib/libApp.so.1"));
    writeText(folder + "/share/torvane/version", version + "\n");
    // The size matters: the icon is expected later in the 48x48 folder of the icon theme.
    QImage icon(48, 48, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    QVERIFY(icon.save(folder + "/share/torvane/torvane-ai.png"));
}

// Everything below `folder`, as relative paths, for "nothing else changed" checks.
QStringList listing(const QString& folder)
{
    QStringList entries;
    // Hidden and System are needed to see dot folders, pipes and broken links, which are just the
    // leftovers a failed move could leave. A folder that does not exist gives an empty list.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    // The file system hands out entries in no fixed order, so they are sorted before being
    // compared.
    entries.sort();
    return entries;
}

// The events without the launcher cache refresh, which runs only where the tool is installed.
QStringList withoutRefresh(const QStringList& events)
{
    QStringList kept;
    for (const QString& event : events) {
        if (!event.contains("update-desktop-database"))
            kept << event;
    }
    return kept;
}

} // namespace

// Each test lays out an app folder, runs a relocator built by options() on it, then compares the
// recorded events and the files on disk. The paths below are valid only between init() and
// cleanup(), which run around each data row, so no row sees what another one left.
class LinuxRelocatorTest : public QObject {
    Q_OBJECT

    // The scratch machine lives in the build folder: /tmp itself counts as temporary.
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_home;
    QString m_tmp;

    // Where a moved copy must end up. It is spelled out here and not asked of the relocator, so a
    // change of the install place shows up as a failure.
    QString target() const { return m_home + "/.local/opt/torvane-ai"; }
    QString entry() const { return m_home + "/.local/share/applications/torvane-ai.desktop"; }

    // Processes, terminate and log all write into the one `events` list, which is what lets a test
    // check their order across the three. `failing` names programs, by full path, that refuse to
    // start.
    LinuxRelocatorOptions options(const QString& app, std::shared_ptr<QStringList> events,
                                  QSet<QString> failing = {})
    {
        LinuxRelocatorOptions o;
        o.installFolder = app;
        // The second argument holds a space: the relaunch has to pass it on as one argument,
        // recorded as "--from | a b".
        o.arguments = {"--from", "a b"};
        o.home = m_home;
        o.desktop = {m_home + "/.local/share", m_home + "/.config"};
        // The installers' rule with this scratch machine's temporary folder; writability from
        // the owner's permission bits (the scratch folders are ours), which bind even when the
        // tests run as root.
        o.properlyInstalled = [tmp = m_tmp](const QString& folder) {
            // Links are resolved before the parent is taken. A link in a harmless place that leads
            // into the temporary folder is thus judged by where it leads.
            const QString path = QFileInfo(folder).canonicalFilePath();
            const QFileInfo parent(QFileInfo(path).path());
            return isProperlyInstalledPath(path, parent.permission(QFile::WriteOwner), tmp);
        };
        auto processes = std::make_unique<RecordingProcesses>(events);
        // Has to be set before the pointer is moved into the options, where it is held as a
        // general process runner.
        processes->failing = std::move(failing);
        o.processes = std::move(processes);
        o.terminate = [events] { *events << "terminate"; };
        o.log = recordingLog(events);
        return o;
    }

private Q_SLOTS:
    void init()
    {
        // The X characters are replaced by random ones, so runs side by side in one build folder
        // do not collide.
        m_root = std::make_unique<QTemporaryDir>(QDir::currentPath() + "/relocator-XXXXXX");
        QVERIFY(m_root->isValid());
        m_home = m_root->filePath("home");
        m_tmp = m_root->filePath("tmp");
        // Only Downloads is created under the home. The relocator must make .local itself, and a
        // test can take a missing .local as proof that nothing was installed.
        QVERIFY(QDir().mkpath(m_home + "/Downloads"));
        QVERIFY(QDir().mkpath(m_tmp));
    }
    void cleanup()
    {
        // Read-only folders would keep their contents.
        QDirIterator it(m_root->path(), QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            ::chmod(QFile::encodeName(it.next()).constData(), 0755);
        // Deletes the scratch tree, which works only after the loop has made its folders writable
        // again.
        m_root.reset();
    }

    void ensureProperlyInstalled_data()
    {
        QTest::addColumn<QString>("app"); // below the scratch root
        QTest::addColumn<bool>("moved");
        // Whether the folder the app started from still exists afterwards. Of the moved rows, only
        // the one from Downloads loses it.
        QTest::addColumn<bool>("oldKept");

        // Lies below m_tmp, which the rule in options() treats as the machine's temporary folder.
        QTest::newRow("temporary folder") << "tmp/torvane-2.0" << true << true;
        QTest::newRow("read-only folder") << "readonly/torvane-2.0" << true << true;
        QTest::newRow("Downloads: the download is removed")
            << "home/Downloads/torvane-2.0" << true << false;
        // Neither temporary nor read-only, so the app stays although this is not the usual target.
        QTest::newRow("a folder of its own under home") << "home/apps/torvane" << false << true;
        QTest::newRow("already in place") << "home/.local/opt/torvane-ai" << false << true;
    }
    void ensureProperlyInstalled()
    {
        QFETCH(QString, app);
        QFETCH(bool, moved);
        QFETCH(bool, oldKept);

        const QString folder = m_root->filePath(app);
        makeApp(folder, "2.0");
        // Done after makeApp(), which could not create the app in a read-only folder. Mode 0555
        // goes on the parent, not on the app folder, because the parent's owner write bit is what
        // the rule in options() looks at.
        if (app.startsWith("readonly/"))
            QVERIFY(::chmod(QFile::encodeName(m_root->filePath("readonly")).constData(), 0555) ==
                    0);
        // The user's own associations are there first, to show that registering the link handler
        // adds to the file and does not replace it.
        writeText(m_home + "/.config/mimeapps.list",
                  "[Added Associations]\ntext/plain=edit.desktop\n");

        // Worked out before the move: the Downloads copy is gone afterwards, and
        // canonicalFilePath() gives an empty string for a path that does not exist.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        auto events = std::make_shared<QStringList>();
        LinuxRelocator relocator(options(folder, events));
        QCOMPARE(relocator.ensureProperlyInstalled(), moved);

        // A moved app must be registered under its new place, one that stays under its resolved
        // old place.
        const QString installed = moved ? target() : canonical;
        if (moved) {
            // The order counts: the new copy is started before this process ends, since nothing
            // would be left to start it afterwards.
            QCOMPARE(withoutRefresh(*events),
                     QStringList({"log [AppRelocator] moved " + canonical + " to " + target(),
                                  "detached " + target() + "/bin/torvane-ai | --from | a b",
                                  "terminate"}));
            QCOMPARE(readText(target() + "/share/torvane/version"), "2.0\n");
            QVERIFY(QFileInfo(target() + "/bin/torvane-ai").isExecutable());
            // symLinkTarget() gives an absolute path, so this passes only if the copied link leads
            // to the copied library.
            QCOMPARE(QFileInfo(target() + "/lib/libApp.so.1").symLinkTarget(),
                     target() + "/lib/libApp.so");
            // No staging folder is left beside it.
            QCOMPARE(listing(m_home + "/.local/opt").filter(QRegularExpression("^[^/]+$")),
                     QStringList{"torvane-ai"});
        } else {
            // An app that stays may refresh the launcher cache, because its entry was just
            // written, but does nothing else that is recorded.
            QVERIFY2(withoutRefresh(*events).isEmpty(), qPrintable(events->join('\n')));
        }
        QCOMPARE(QFileInfo::exists(folder), oldKept);

        // In the launcher either way, pointing at the copy that runs from now on.
        QCOMPARE(readText(entry()), desktopEntryText(installed + "/bin/torvane-ai"));
        QVERIFY(
            QFileInfo::exists(m_home + "/.local/share/icons/hicolor/48x48/apps/torvane-ai.png"));
        // The old group comes through unchanged; the new group follows after one blank line.
        QCOMPARE(readText(m_home + "/.config/mimeapps.list"),
                 "[Added Associations]\ntext/plain=edit.desktop\n\n[Default Applications]\n"
                 "x-scheme-handler/torvane=torvane-ai.desktop\n");
    }

    // The target already holds files. A plain rename onto a folder that is not empty fails on
    // Linux, so this case needs more than the first install does.
    void movedOverAnOlderCopy()
    {
        makeApp(target(), "1.0");
        const QString folder = m_tmp + "/torvane-2.0";
        makeApp(folder, "2.0");
        auto events = std::make_shared<QStringList>();
        // The relocator is a temporary and gone after this line; the event list lives on through
        // the shared pointer.
        QVERIFY(LinuxRelocator(options(folder, events)).ensureProperlyInstalled());
        QCOMPARE(readText(target() + "/share/torvane/version"), "2.0\n");
        // The pattern keeps only names without a slash, the direct children of opt. An old copy
        // set aside or a staging folder would appear as a second name.
        QCOMPARE(listing(m_home + "/.local/opt").filter(QRegularExpression("^[^/]+$")),
                 QStringList{"torvane-ai"});
    }

    // An installed copy that finds its entry keeps it as the user left it.
    void existingEntryIsKept()
    {
        const QString folder = m_home + "/apps/torvane";
        makeApp(folder, "2.0");
        // Text the relocator would never write itself, so any rewrite of the entry is noticed.
        writeText(entry(), "[Desktop Entry]\nName=Mine\n");
        auto events = std::make_shared<QStringList>();
        QVERIFY(!LinuxRelocator(options(folder, events)).ensureProperlyInstalled());
        QCOMPARE(readText(entry()), "[Desktop Entry]\nName=Mine\n");
    }

    void failedCopyLeavesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("no folder can be made for the target") << "opt is a file";
        QTest::newRow("the copy breaks off half way") << "unreadable item";
    }
    void failedCopyLeavesNothing()
    {
        QFETCH(QString, fault);
        const QString folder = m_tmp + "/torvane-2.0";
        makeApp(folder, "2.0");
        if (fault == "opt is a file") {
            // A plain file sits where the folder opt is needed, so creating the target's parent
            // must fail before anything is copied.
            writeText(m_home + "/.local/opt", "in the way");
        } else {
            // A pipe is neither file, folder nor link: the copy refuses it after the rest.
            QVERIFY(::mkfifo(QFile::encodeName(folder + "/share/zz-pipe").constData(), 0644) == 0);
        }

        auto events = std::make_shared<QStringList>();
        QVERIFY(!LinuxRelocator(options(folder, events)).ensureProperlyInstalled());
        // The raw list is counted, without withoutRefresh(): after a failed move not even the
        // cache refresh may run, and neither a relaunch nor a terminate may follow.
        QCOMPARE(events->size(), 2);
        QVERIFY2(events->at(0).startsWith("log [AppRelocator] copy failed: "),
                 qPrintable(events->at(0)));
        QCOMPARE(events->at(1), "log [AppRelocator] move failed; staying at " + folder);
        // Neither the copy nor its staging folder nor a launcher entry.
        QVERIFY(!QFileInfo::exists(target()));
        // In the other case opt is the blocking file itself and has no contents to list. An empty
        // list here means that opt is missing or empty.
        if (fault != "opt is a file")
            QCOMPARE(listing(m_home + "/.local/opt"), QStringList());
        QVERIFY(!QFileInfo::exists(entry()));
        // The app goes on running from the old folder, so a failed move must leave it whole.
        QVERIFY(QFileInfo::exists(folder + "/bin/torvane-ai"));
    }

    // A developer's build tree has no share/torvane/version: it runs where it was built.
    void buildTreeIsLeftAlone()
    {
        const QString folder = m_tmp + "/build";
        makeApp(folder, "2.0");
        // The temporary folder would otherwise call for a move, so the missing version file is the
        // only thing that holds the relocator back.
        QVERIFY(QFile::remove(folder + "/share/torvane/version"));
        auto events = std::make_shared<QStringList>();
        QVERIFY(!LinuxRelocator(options(folder, events)).ensureProperlyInstalled());
        QVERIFY(events->isEmpty());
        // No launcher entry or icon either: both would lie below .local, which init() does not
        // create.
        QVERIFY(!QFileInfo::exists(m_home + "/.local"));
    }

    void relaunchThatCannotStart()
    {
        const QString folder = m_tmp + "/torvane-2.0";
        makeApp(folder, "2.0");
        auto events = std::make_shared<QStringList>();
        // The program that fails is the copy in the target, the one a relaunch starts; the old
        // path is not listed.
        LinuxRelocator relocator(options(folder, events, {target() + "/bin/torvane-ai"}));
        // Still true: the files were moved, and the result tells about the move, not the relaunch.
        QVERIFY(relocator.ensureProperlyInstalled());
        // Skips the first two events, the "moved" line and the start attempt, which is recorded
        // even though it fails. What remains is the failure line and the ending of this process.
        QCOMPARE(withoutRefresh(*events).mid(2),
                 QStringList({"log [AppRelocator] relaunch failed: No such file "
                              "or directory",
                              "terminate"}));
        QVERIFY(QFileInfo::exists(target() + "/bin/torvane-ai")); // in place for the next start
    }

    void channelAnswers()
    {
        const QString folder = m_tmp + "/torvane-2.0";
        makeApp(folder, "2.0");
        QVERIFY(QFile::link(folder, m_tmp + "/link"));
        auto events = std::make_shared<QStringList>();
        LinuxRelocator relocator(options(m_tmp + "/link", events));
        QCOMPARE(relocator.bundleLocation(), m_tmp + "/link"); // links not resolved
        // The link lies in the temporary folder and leads to an app there, so the answer is no,
        // while bundleLocation() above still gives the unresolved path.
        QVERIFY(!relocator.isProperlyInstalled());
        // Both calls are plain questions: they must not copy, log or start anything.
        QVERIFY(events->isEmpty());
    }

    void defaultApplication_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("merged");

        const QString line = "x-scheme-handler/torvane=torvane-ai.desktop\n";
        QTest::newRow("no file") << ""
                                 << "[Default Applications]\n" + line;
        // A missing group is appended at the end, set off by one blank line.
        QTest::newRow("other groups kept")
            << "[Added Associations]\nimage/png=viewer.desktop;\n"
            << "[Added Associations]\nimage/png=viewer.desktop;\n\n[Default Applications]\n" + line;
        // The new line joins the end of its group, before the blank line that separates the next
        // one, so the layout of the file stays as it was.
        QTest::newRow("added to the group, other defaults and comments kept")
            << "# mine\n[Default Applications]\ntext/html=browser.desktop\n\n[Removed "
               "Associations]\nx=y\n"
            << "# mine\n[Default Applications]\ntext/html=browser.desktop\n" + line +
                   "\n[Removed Associations]\nx=y\n";
        // The key is recognised despite the spaces around the equals sign. The new line takes the
        // old one's place, ahead of text/html, and no second line for the same key is left.
        QTest::newRow("an earlier handler replaced")
            << "[Default Applications]\nx-scheme-handler/torvane = "
               "old.desktop\ntext/html=b.desktop\n"
            << "[Default Applications]\n" + line + "text/html=b.desktop\n";
        // Keys count only within their group: the same name under Added Associations is no default
        // and must not be taken for one.
        QTest::newRow("the same key in another group left alone")
            << "[Added Associations]\nx-scheme-handler/torvane=other.desktop;\n"
            << "[Added Associations]\nx-scheme-handler/torvane=other.desktop;\n\n"
               "[Default Applications]\n" +
                   line;
        // The last line needs its newline first, or the new entry would be glued to the end of
        // b.desktop.
        QTest::newRow("no final newline") << "[Default Applications]\ntext/html=b.desktop"
                                          << "[Default Applications]\ntext/html=b.desktop\n" + line;
    }
    void defaultApplication()
    {
        QFETCH(QString, existing);
        QFETCH(QString, merged);
        // Works on text alone, so these rows touch no files.
        QCOMPARE(withDefaultApplication(existing, "x-scheme-handler/torvane", "torvane-ai.desktop"),
                 merged);
    }

    // An Exec value is escaped twice: first for the quoted argument, then as a string value of the
    // desktop file, where each backslash is doubled again.
    void execArgument_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");

        QTest::newRow("plain") << "/opt/torvane-ai/bin/torvane-ai"
                               << R"("/opt/torvane-ai/bin/torvane-ai")";
        QTest::newRow("spaces") << "/home/a b/bin/torvane-ai"
                                << R"("/home/a b/bin/torvane-ai")";
        // Quoting turns a quote into backslash-quote, and the string layer doubles that backslash,
        // so two backslashes stand before each of the three special characters.
        QTest::newRow("quote, backtick, dollar") << R"(/home/"a" `b` $c/x)"
                                                 << R"("/home/\\"a\\" \\`b\\` \\$c/x")";
        // One backslash becomes two through the quoting and four through the string layer.
        QTest::newRow("backslash") << R"(/home/a\b/x)"
                                   << R"("/home/a\\\\b/x")";
        // A single percent sign would start a field code such as %u, so a literal one is written
        // twice.
        QTest::newRow("percent") << "/home/100%/x"
                                 << R"("/home/100%%/x")";
        // The input holds a real line break and a real tab, while the expected text is a raw
        // string with the two-character escapes. A real line break would cut the Exec line in two.
        // These escapes belong to the string layer only and have a single backslash.
        QTest::newRow("line break and tab") << "/home/a\nb\tc/x"
                                            << R"("/home/a\nb\tc/x")";
    }
    void execArgument()
    {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        QCOMPARE(desktopExecArgument(path), exec);
    }

    void entryText()
    {
        // The %u stands outside the quotes, because field codes are not allowed within a quoted
        // argument. With it, the link that was opened reaches the app as an argument.
        QCOMPARE(desktopEntryText("/home/ana/.local/opt/torvane-ai/bin/torvane-ai"),
                 "[Desktop Entry]\n"
                 "Type=Application\n"
                 "Name=Torvane AI\n"
                 "Exec=\"/home/ana/.local/opt/torvane-ai/bin/torvane-ai\" %u\n"
                 "Icon=torvane-ai\n"
                 "Categories=Utility;\n"
                 "Terminal=false\n"
                 "MimeType=x-scheme-handler/torvane;\n");
    }
};

TORV_TEST_CLASS(LinuxRelocatorTest);

#include "linux_relocator_test.moc"
