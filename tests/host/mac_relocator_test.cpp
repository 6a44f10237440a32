// The bundle move on macOS, step by step, through fakes of the file manager, the programs, the
// AppleScript runner and the Security framework (none of them exist here). Every row states the
// whole sequence of what the relocator did.
#include "mac_relocator.h"
#include "relocator_fakes.h"
#include "test_classes.h"

#include <QtTest>

using namespace torv::host;
using namespace torv::host::testing;

namespace {

const QString kHome = QStringLiteral("/Users/ana");
// The space in the name is useful: each command built from this path has to quote it or pass it as
// one argument.
const QString kTarget = QStringLiteral("/Applications/Torvane AI.app");

// One row's imaginary machine. The defaults describe the easy case: no links, a writable parent,
// no old copy in the target, and steps that succeed. A row changes only what it is about.
struct MacSetup {
    QString resolvedTo; // where the bundle path's links lead; empty: nowhere else
    bool parentWritable = true;
    bool targetExists = false;
    QString removeError;                        // removing the old target fails with this
    QString copyError;                          // the plain copy fails with this
    // Three states: true and false are the system's own answer, while no value leaves the decision
    // to the marker in the path.
    std::optional<bool> systemSaysTranslocated; // nothing: the function is not there
    std::optional<QString> originalPath;
    // Left at its default this counts as success: the row with a refused plain copy relies on it
    // and still expects the move to go through.
    AppleScriptOutcome script;
    QSet<QString> failingPrograms;
};

// Acts on no real files. Each changing call is written to the shared list before its outcome is
// given, so attempts that fail are recorded too; the questions leave no trace.
class FakeFiles final : public MacFiles {
public:
    FakeFiles(const MacSetup& setup, std::shared_ptr<QStringList> events)
        : m_setup(setup)
        , m_events(std::move(events))
    {
    }
    // Gives the same answer for whatever path is asked, so a row can describe only one link.
    QString resolved(const QString& path) const override
    {
        return m_setup.resolvedTo.isEmpty() ? path : m_setup.resolvedTo;
    }
    bool isWritable(const QString&) const override { return m_setup.parentWritable; }
    bool exists(const QString& path) const override
    {
        // Only the target can exist. A relocator that asked about another path would be told no.
        return path == kTarget && m_setup.targetExists;
    }
    bool remove(const QString& path, QString* error) override
    {
        *m_events << "remove " + path;
        *error = m_setup.removeError;
        // An empty error text means success, so the result and the text can never contradict each
        // other.
        return m_setup.removeError.isEmpty();
    }
    bool copy(const QString& from, const QString& to, QString* error) override
    {
        *m_events << "copy " + from + " -> " + to;
        *error = m_setup.copyError;
        return m_setup.copyError.isEmpty();
    }
    // Reports failure, yet the rows with a trashed source still expect the relaunch: leaving the
    // old copy behind must not undo a finished move.
    bool moveToTrash(const QString& path) override
    {
        *m_events << "trash " + path;
        return false; // ignored either way
    }

private:
    MacSetup m_setup;
    std::shared_ptr<QStringList> m_events;
};

// Has no event list, because asking about translocation changes nothing and is not part of the
// sequence a row states.
class FakeTranslocation final : public TranslocationFunctions {
public:
    explicit FakeTranslocation(const MacSetup& setup)
        : m_setup(setup)
    {
    }
    std::optional<bool> isTranslocated(const QString&) override
    {
        return m_setup.systemSaysTranslocated;
    }
    std::optional<QString> originalPath(const QString&) override { return m_setup.originalPath; }

private:
    MacSetup m_setup;
};

// Records the complete script source, which is how the tests can compare the quoting character by
// character.
class FakeAppleScript final : public AppleScriptRunner {
public:
    FakeAppleScript(AppleScriptOutcome outcome, std::shared_ptr<QStringList> events)
        : m_outcome(std::move(outcome))
        , m_events(std::move(events))
    {
    }
    AppleScriptOutcome run(const QString& source) override
    {
        *m_events << "applescript " + source;
        return m_outcome;
    }

private:
    AppleScriptOutcome m_outcome;
    std::shared_ptr<QStringList> m_events;
};

// Builds a relocator whose parts all report to one list. The order across files, programs,
// scripts, log and terminate can then be compared as a single sequence.
struct Rig {
    Rig(const QString& bundle, const MacSetup& setup)
        : events(std::make_shared<QStringList>())
    {
        // Kept under its concrete type until `failing` is set; after the move the relocator owns
        // it.
        auto processes = std::make_unique<RecordingProcesses>(events);
        processes->failing = setup.failingPrograms;
        // The terminate callback captures its own copy of the shared pointer, not the Rig, so it
        // does not depend on where the Rig lives.
        relocator = std::make_unique<MacRelocator>(MacRelocatorParts{
            .files = std::make_unique<FakeFiles>(setup, events),
            .processes = std::move(processes),
            .appleScript = std::make_unique<FakeAppleScript>(setup.script, events),
            .translocation = std::make_unique<FakeTranslocation>(setup),
            .bundlePath = bundle,
            .home = kHome,
            .terminate = [events = events] { *events << "terminate"; },
            .log = recordingLog(events),
        });
    }
    std::shared_ptr<QStringList> events;
    std::unique_ptr<MacRelocator> relocator;
};

// Matches how RecordingProcesses writes a command: program and arguments joined by " | ". There is
// no "detached" in front, unlike the relaunch, which must outlive this process.
QString unquarantine(const QString& path)
{
    return "/usr/bin/xattr | -dr | com.apple.quarantine | " + path;
}

// The -n asks for a new instance. Without it, open would only bring the copy that is still running
// to the front.
QString open(const QString& path) { return "detached /usr/bin/open | -n | " + path; }

// The moves that end with the copy in place: unquarantined, started, this process ending.
QStringList movedFrom(const QString& source, bool trashed)
{
    // The mark is stripped before the start, so the new copy is not opened while still
    // quarantined.
    QStringList events{"copy " + source + " -> " + kTarget, unquarantine(kTarget)};
    // The source goes to the trash only after the copy is in place, so at no moment is there no
    // usable app.
    if (trashed)
        events << "trash " + source;
    return events << open(kTarget) << "terminate";
}

// A row's setup: the defaults with `change` applied.
template <class Change> MacSetup setup(Change change)
{
    MacSetup configured;
    change(configured);
    return configured;
}

} // namespace

// Needed for the setup column and its QFETCH, and has to stand at global scope although the type
// is in an unnamed namespace.
Q_DECLARE_METATYPE(MacSetup)

class MacRelocatorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ensureProperlyInstalled_data()
    {
        QTest::addColumn<QString>("bundle");
        QTest::addColumn<MacSetup>("setup");
        QTest::addColumn<bool>("relocated");
        QTest::addColumn<QStringList>("events");

        const QString desktop = kHome + "/Desktop/Torvane AI.app";
        const QString downloads = kHome + "/Downloads/Torvane AI.app";
        // The AppTranslocation folder in this path is the marker. The path also lies below
        // /private/var/folders, like the temporary folder in a later row, which is not trashed.
        const QString translocated =
            "/private/var/folders/x1/T/AppTranslocation/5B2C-11/d/Torvane AI.app";

        // Being the exact target outweighs the unwritable parent: a move would copy the app onto
        // itself. isProperlyInstalled() answers false for the same setup, so the two must not be
        // merged.
        QTest::newRow("the target: no copy, unquarantined")
            << kTarget << setup([&](MacSetup& s) { s.parentWritable = false; }) << false
            << QStringList{unquarantine(kTarget)};
        // The mark is stripped from the resolved path, not from the link on the Desktop.
        QTest::newRow("a link to the target counts as the target")
            << desktop << setup([&](MacSetup& s) { s.resolvedTo = kTarget; }) << false
            << QStringList{unquarantine(kTarget)};
        QTest::newRow("the user's own copy, even in a folder it cannot write")
            << kHome + "/Applications/Torvane AI.app"
            << setup([&](MacSetup& s) { s.parentWritable = false; }) << false
            << QStringList{unquarantine(kHome + "/Applications/Torvane AI.app")};
        // Together with the next row this shows that for any other name in the system folder the
        // writable parent decides between staying and moving.
        QTest::newRow("another name in a writable Applications folder")
            << "/Applications/Tools/Torvane.app" << MacSetup{} << false
            << QStringList{unquarantine("/Applications/Tools/Torvane.app")};
        QTest::newRow("another name in an Applications folder it cannot write: moved")
            << "/Applications/Torvane.app" << setup([&](MacSetup& s) { s.parentWritable = false; })
            << true << movedFrom("/Applications/Torvane.app", false);
        // The old copy is removed first, and only because it exists; rows without one have no
        // "remove" event.
        QTest::newRow("disk image: moved over an old copy, the image's copy stays")
            << "/Volumes/Torvane AI/Torvane AI.app"
            << setup([&](MacSetup& s) { s.targetExists = true; }) << true
            << QStringList{"remove " + kTarget} +
                   movedFrom("/Volumes/Torvane AI/Torvane AI.app", false);
        QTest::newRow("translocated from Downloads: the original is copied and trashed")
            << translocated << setup([&](MacSetup& s) {
                   // Both values are needed: the first says that the app must move, the second
                   // names the real source. The event list must not mention the translocated path.
                   s.systemSaysTranslocated = true;
                   s.originalPath = downloads;
               })
            << true << movedFrom(downloads, true);
        // No original is known here, so the translocated path itself serves as the source and is
        // also what goes to the trash.
        QTest::newRow("translocated, the Security functions missing: the marker decides")
            << translocated << MacSetup{} << true << movedFrom(translocated, true);
        // The system's yes is enough to move an app from a folder that would otherwise do. Unlike
        // in the row before, the source is not trashed.
        QTest::newRow("translocated as the system says, without the marker")
            << kHome + "/Applications/Other.app"
            << setup([&](MacSetup& s) { s.systemSaysTranslocated = true; }) << true
            << movedFrom(kHome + "/Applications/Other.app", false);
        // Same path as in the row above and the opposite answer, so the path alone cannot be what
        // decided there.
        QTest::newRow("the system says not translocated")
            << kHome + "/Applications/Other.app"
            << setup([&](MacSetup& s) { s.systemSaysTranslocated = false; }) << false
            << QStringList{unquarantine(kHome + "/Applications/Other.app")};
        QTest::newRow("Downloads: moved and trashed")
            << downloads << MacSetup{} << true << movedFrom(downloads, true);
        // Of the ordinary folders only Downloads is cleared after a move; a copy on the Desktop
        // may have been put there on purpose.
        QTest::newRow("Desktop: moved, the Desktop copy stays")
            << desktop << MacSetup{} << true << movedFrom(desktop, false);
        QTest::newRow("a temporary folder: moved, not trashed")
            << "/private/var/folders/x1/T/Torvane AI.app" << MacSetup{} << true
            << movedFrom("/private/var/folders/x1/T/Torvane AI.app", false);

        // A path no shell or AppleScript string may misread.
        const QString odd = kHome + "/Desktop/a'b \"c\" $d `e` \\f/Torvane AI.app";
        // Two layers of quoting. For the shell the path stands in single quotes, which keep $d and
        // `e` literal, and the quote in a'b becomes '\''. Then the AppleScript string doubles each
        // backslash and escapes each double quote, so the source reads a'\\''b \"c\" and \\f. The
        // C++ literal escapes all of that once more.
        const QString script =
            "do shell script \"/bin/rm -rf '/Applications/Torvane AI.app' && /usr/bin/ditto "
            "'/Users/ana/Desktop/a'\\\\''b \\\"c\\\" $d `e` \\\\f/Torvane AI.app' "
            "'/Applications/Torvane AI.app' && /usr/bin/xattr -dr com.apple.quarantine "
            "'/Applications/Torvane AI.app'\" with administrator privileges";
        // No "remove" event, as there is no old target, yet the script removes it regardless. The
        // strip is run again afterwards, although the script has already done it.
        QTest::newRow("plain copy refused: the authorized copy, quoted")
            << odd << setup([&](MacSetup& s) { s.copyError = "Permission denied"; }) << true
            << QStringList{"copy " + odd + " -> " + kTarget,
                           "log [AppRelocator] plain copy failed: Permission denied",
                           "applescript " + script,
                           unquarantine(kTarget),
                           open(kTarget),
                           "terminate"};
        // A failed removal ends the plain attempt at once: no "copy" event follows, and the
        // removal's error becomes the reason in the log line.
        QTest::newRow("the old target cannot be removed: the authorized copy")
            << desktop << setup([&](MacSetup& s) {
                   s.targetExists = true;
                   s.removeError = "cannot remove " + kTarget;
               })
            << true
            << QStringList{"remove " + kTarget,
                           "log [AppRelocator] plain copy failed: cannot remove " + kTarget,
                           "applescript " + adminShellStatementFor(desktop),
                           unquarantine(kTarget),
                           open(kTarget),
                           "terminate"};
        // With both ways exhausted nothing is stripped, started or ended, and the result is false
        // so that the app carries on from where it is.
        QTest::newRow("both copies fail: logged, the app stays")
            << desktop << setup([&](MacSetup& s) {
                   s.copyError = "Permission denied";
                   s.script = {AppleScriptOutcome::Kind::Failed, "User canceled."};
               })
            << false
            << QStringList{"copy " + desktop + " -> " + kTarget,
                           "log [AppRelocator] plain copy failed: Permission denied",
                           "applescript " + adminShellStatementFor(desktop),
                           "log [AppRelocator] authorized copy failed: User canceled.",
                           "log [AppRelocator] move failed; staying at " + desktop};
        // NotCreated carries no message, so there is nothing to log for the script; the closing
        // line still tells that the move failed.
        QTest::newRow("the script cannot be created: no line of its own")
            << desktop << setup([&](MacSetup& s) {
                   s.copyError = "Permission denied";
                   s.script = {AppleScriptOutcome::Kind::NotCreated, {}};
               })
            << false
            << QStringList{"copy " + desktop + " -> " + kTarget,
                           "log [AppRelocator] plain copy failed: Permission denied",
                           "applescript " + adminShellStatementFor(desktop),
                           "log [AppRelocator] move failed; staying at " + desktop};
        // The result is true because the copy is in place. The failed start is logged between the
        // attempt and the end of the process.
        QTest::newRow("relaunch cannot start: logged, the app still ends")
            << desktop << setup([&](MacSetup& s) { s.failingPrograms = {"/usr/bin/open"}; }) << true
            << QStringList{
                   "copy " + desktop + " -> " + kTarget, unquarantine(kTarget), open(kTarget),
                   "log [AppRelocator] relaunch failed: No such file or directory", "terminate"};
        // A failed strip is not fatal, and the result is false for the usual reason: nothing had
        // to be moved.
        QTest::newRow("xattr cannot start: logged, start goes on")
            << kTarget << setup([&](MacSetup& s) { s.failingPrograms = {"/usr/bin/xattr"}; })
            << false
            << QStringList{unquarantine(kTarget),
                           "log [AppRelocator] xattr strip failed: No such file or directory"};
    }
    void ensureProperlyInstalled()
    {
        QFETCH(QString, bundle);
        QFETCH(MacSetup, setup);
        QFETCH(bool, relocated);
        QFETCH(QStringList, events);

        Rig rig(bundle, setup);
        QCOMPARE(rig.relocator->ensureProperlyInstalled(), relocated);
        // Compares the complete list, so an extra, missing or swapped step fails the row.
        QCOMPARE(*rig.events, events);
    }

    void isProperlyInstalled_data()
    {
        QTest::addColumn<QString>("bundle");
        QTest::addColumn<MacSetup>("setup");
        QTest::addColumn<bool>("installed");

        QTest::newRow("the target") << kTarget << MacSetup{} << true;
        QTest::newRow("the user's Applications folder")
            << kHome + "/Applications/Torvane AI.app" << MacSetup{} << true;
        // The same path as in the first row, so only the unwritable parent can turn the answer to
        // false.
        QTest::newRow("a folder it cannot write")
            << kTarget << setup([&](MacSetup& s) { s.parentWritable = false; }) << false;
        // This path and the next two contain a folder named Applications on purpose: each would
        // pass if that name alone were enough.
        QTest::newRow("a disk image")
            << "/Volumes/Applications/Torvane AI.app" << MacSetup{} << false;
        QTest::newRow("a temporary folder")
            << "/private/var/folders/Applications/Torvane AI.app" << MacSetup{} << false;
        QTest::newRow("translocated by marker")
            << "/Applications/AppTranslocation/Torvane AI.app" << MacSetup{} << false;
        // The path is the ideal one, so the system's answer alone must be able to overrule it.
        QTest::newRow("translocated as the system says")
            << kTarget << setup([&](MacSetup& s) { s.systemSaysTranslocated = true; }) << false;
        QTest::newRow("outside an Applications folder")
            << kHome + "/Desktop/Torvane AI.app" << MacSetup{} << false;
        // The folder name has to match as a whole; a test for the beginning of the path would
        // accept this one.
        QTest::newRow("a folder that only starts like Applications")
            << "/ApplicationsOld/Torvane AI.app" << MacSetup{} << false;
        QTest::newRow("links resolved first")
            << kHome + "/Desktop/Torvane AI.app"
            << setup([&](MacSetup& s) { s.resolvedTo = kTarget; }) << true;
    }
    void isProperlyInstalled()
    {
        QFETCH(QString, bundle);
        QFETCH(MacSetup, setup);
        QFETCH(bool, installed);

        Rig rig(bundle, setup);
        QCOMPARE(rig.relocator->isProperlyInstalled(), installed);
        // The path comes back as it was given, also in the last row, where the check above judged
        // the resolved one.
        QCOMPARE(rig.relocator->bundleLocation(), bundle);
        // Asking must have no effects: not even the quarantine mark may be stripped here.
        QVERIFY2(rig.events->isEmpty(), qPrintable(rig.events->join('\n')));
    }

    // The real parts on a system without macOS: the Security functions are missing (the
    // marker alone decides) and an AppleScript cannot even be created.
    void systemPartsWithoutMacOS()
    {
        // With the framework present the functions could be found and the expectations below would
        // not hold, so the test is skipped there.
        if (QFileInfo::exists("/System/Library/Frameworks/Security.framework/Security"))
            QSKIP("this system has the Security framework");
        const auto translocation = makeSystemTranslocation();
        // No value, as opposed to false: false would read as the system's own answer and keep the
        // marker from being consulted.
        QCOMPARE(translocation->isTranslocated(kTarget), std::nullopt);
        QCOMPARE(translocation->originalPath(kTarget), std::nullopt);
        const AppleScriptOutcome outcome = makeSystemAppleScript()->run("return 1");
        QCOMPARE(outcome.kind, AppleScriptOutcome::Kind::NotCreated);
    }

private:
    // Puts the path in without any escaping, so it is right only for sources free of quotes and
    // backslashes, such as the Desktop path of the rows above. The row with the odd path writes
    // its script out in full.
    static QString adminShellStatementFor(const QString& source)
    {
        return "do shell script \"/bin/rm -rf '/Applications/Torvane AI.app' && /usr/bin/ditto '" +
               source +
               "' '/Applications/Torvane AI.app' && /usr/bin/xattr -dr com.apple.quarantine "
               "'/Applications/Torvane AI.app'\" with administrator privileges";
    }
};

TORV_TEST_CLASS(MacRelocatorTest);

#include "mac_relocator_test.moc"
