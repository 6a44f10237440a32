// The copies of opened guides kept on this computer: what goes in reads back whole, per user,
// and a damaged or foreign file reads as missing.
#include "data/offline/offline_guide_store.h"
#include "test_classes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace torv;

namespace {

// A guide with nearly every field filled, so that comparing it whole after a save notices a field
// that got lost. The preview without a site and the second step with empty lists are there on
// purpose: they have to come back as absent and empty.
Guide sampleGuide(const QString& source, qint64 id)
{
    Guide guide;
    guide.source = source;
    guide.id = id;
    guide.title = QStringLiteral("Pixel 8");
    guide.difficulty = QStringLiteral("Moderate");
    guide.content.goal = QStringLiteral("Open the back glass");
    guide.content.steps = {
        {.text = QStringLiteral("Heat the edges"),
         .tools = {QStringLiteral("iOpener")},
         .images = {QStringLiteral("http://x/1.png"), QStringLiteral("http://x/2.png")}},
        {.text = QStringLiteral("Lift with a suction handle"), .tools = {}, .images = {}},
    };
    guide.content.warnings = {QStringLiteral("Mind the battery")};
    guide.content.checkpoint = QStringLiteral("The glass is off");
    guide.content.nextSteps = {QStringLiteral("Replace the battery")};
    guide.content.toolsNeeded = {QStringLiteral("iOpener"), QStringLiteral("Spudger")};
    guide.content.confidenceTier = QStringLiteral("AI RESEARCHED");
    guide.content.researchPreviews = {{.url = QStringLiteral("http://s/a"),
                                       .image = QStringLiteral("http://s/a.png"),
                                       .title = QStringLiteral("A teardown"),
                                       .site = std::nullopt}};
    return guide;
}

// The guide's id goes into one of two fields, and the other stays without a value. That choice
// decides the source under which the store finds the session: "ai" for aiGuideId, "verified" for
// teardownId.
ChatSessionModel sampleSession(const QString& id, qint64 guideId, bool ai = false)
{
    ChatSessionModel session;
    session.id = id;
    if (ai)
        session.aiGuideId = guideId;
    else
        session.teardownId = guideId;
    session.title = QStringLiteral("Pixel 8");
    session.currentStep = 1;
    session.totalSteps = 2;
    return session;
}

// Replaces the whole content of a file behind the store's back. Truncate matters for the damaged
// copies: leftover bytes of a longer, valid file would change what is being tested.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// Each test makes its own temporary folder and a store on it, so no copy carries over from one
// test or row to the next. The folder is declared before the store and therefore outlives it.
class OfflineStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aGuideReadsBackWhole_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("withDifficulty");
        QTest::newRow("verified") << QStringLiteral("verified") << true;
        QTest::newRow("ai, unrated") << QStringLiteral("ai") << false;
    }
    void aGuideReadsBackWhole()
    {
        QFETCH(QString, source);
        QFETCH(bool, withDifficulty);
        QTemporaryDir dir;
        OfflineGuideStore store(dir.path());
        Guide guide = sampleGuide(source, 7);
        // A guide without a difficulty must come back without one; an empty text in its place
        // would make the comparison below fail.
        if (!withDifficulty)
            guide.difficulty.reset();
        QVERIFY(store.saveGuide(guide));
        QCOMPARE(store.guide(source, 7), std::optional<Guide>(guide));
        // A copy is found by source and id together. Neither the same source with id 8 nor the
        // same id 7 under the other source may return it.
        QVERIFY(!store.guide(source, 8));
        QVERIFY(!store.guide(
            source == QLatin1String("ai") ? QStringLiteral("verified") : QStringLiteral("ai"), 7));
    }

    // Sessions are looked up by user, source and guide id, so user-b gets nothing for a guide that
    // user-a has opened. An empty user id finds nothing and saves nothing.
    void sessionsAreKeptPerUser()
    {
        QTemporaryDir dir;
        OfflineGuideStore store(dir.path());
        const ChatSessionModel mine = sampleSession(QStringLiteral("s-mine"), 7);
        QVERIFY(store.saveSession(QStringLiteral("user-a"), mine));
        QCOMPARE(store.session(QStringLiteral("user-a"), QStringLiteral("verified"), 7)->id,
                 mine.id);
        QVERIFY(!store.session(QStringLiteral("user-b"), QStringLiteral("verified"), 7));
        QVERIFY(!store.session(QString(), QStringLiteral("verified"), 7));
        QVERIFY(!store.saveSession(QString(), mine)); // nobody signed in: nothing kept
        // A user id that looks like a path stays inside the store.
        QVERIFY(store.saveSession(QStringLiteral("../../escape"), mine));
        QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/../escape")));
        // The odd id is still a working key: the same text finds the session again.
        QVERIFY(store.session(QStringLiteral("../../escape"), QStringLiteral("verified"), 7));
    }

    // Session, progress and conversation are saved by separate calls, but the session has to come
    // first, since messages are refused for a session that is not kept.
    void progressAndConversationFollowTheSession()
    {
        QTemporaryDir dir;
        OfflineGuideStore store(dir.path());
        const QString user = QStringLiteral("user-a");
        const ChatSessionModel session = sampleSession(QStringLiteral("s1"), 9, /*ai=*/true);
        QVERIFY(store.saveSession(user, session));
        // One message has an id and the other has none; the comparison below expects both to come
        // back that way and in this order.
        const QList<ChatMessageModel> said{
            {.id = 4, .role = QStringLiteral("assistant"), .content = QStringLiteral("Hello")},
            {.id = std::nullopt, .role = QStringLiteral("user"), .content = QStringLiteral("Hi")}};
        QVERIFY(store.saveMessages(user, session, said));
        // The arguments after the session are the current step and whether the guide is finished;
        // true is what turns the status into completed.
        QVERIFY(store.saveProgress(user, session, 2, true));
        const std::optional<ChatSessionModel> kept = store.session(user, QStringLiteral("ai"), 9);
        QVERIFY(kept);
        QCOMPARE(kept->currentStep, 2);
        QCOMPARE(kept->status, QStringLiteral("completed"));
        QCOMPARE(store.messages(user, session), said); // progress keeps the conversation

        // A newer session of the same guide starts with its own, empty conversation.
        const ChatSessionModel newer = sampleSession(QStringLiteral("s2"), 9, /*ai=*/true);
        QVERIFY(store.saveSession(user, newer));
        QVERIFY(store.messages(user, newer).isEmpty());
        // Saving s2 took the place of s1, as both belong to the same user and guide. The old
        // conversation must not turn up under either session.
        QVERIFY(store.messages(user, session).isEmpty());
        // The conversation of a session that is not kept is not written.
        QVERIFY(!store.saveMessages(user, sampleSession(QStringLiteral("s3"), 10), said));
    }

    // Each row is written over a good copy of verified guide 7, and the store must then report no
    // guide. The first three rows are not a JSON object at all; the others parse, but their
    // content does not fit.
    void damagedFilesReadAsMissing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << QByteArray("\x7b\"source\":\"verified\",\"id\":7,\"tit");
        QTest::newRow("an array") << QByteArray("[1,2]");
        // The content reader throws on a step that is not an object. The store has to turn that
        // into a missing guide, or the exception would end the test.
        QTest::newRow("steps of the wrong type")
            << QByteArray("{\"source\":\"verified\",\"id\":7,\"content_json\":{\"steps\":[3]}}");
        // An empty content object is valid and reads as defaults, so a missing one has to be
        // noticed separately or the user would see a blank guide.
        QTest::newRow("no content") << QByteArray("{\"source\":\"verified\",\"id\":7}");
        // This copy is well formed, so only comparing the id inside the file with the requested
        // one, 8 against 7, can reject it.
        QTest::newRow("another guide's copy")
            << QByteArray("{\"source\":\"verified\",\"id\":8,\"content_json\":{}}");
        QTest::newRow("unknown source")
            << QByteArray("{\"source\":\"web\",\"id\":7,\"content_json\":{}}");
    }
    void damagedFilesReadAsMissing()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        OfflineGuideStore store(dir.path());
        QVERIFY(store.saveGuide(sampleGuide(QStringLiteral("verified"), 7)));
        const QStringList files = QDir(dir.path()).entryList({QStringLiteral("guide-*")});
        // The test finds the file by its prefix, without knowing the full name. Exactly one match
        // makes sure that the damage lands on the copy that is read next.
        QCOMPARE(files.size(), 1);
        writeFile(dir.filePath(files.first()), bytes);
        QVERIFY(!store.guide(QStringLiteral("verified"), 7));
        // A damaged copy is replaced whole by the next save.
        QVERIFY(store.saveGuide(sampleGuide(QStringLiteral("verified"), 7)));
        QVERIFY(store.guide(QStringLiteral("verified"), 7));
    }

    void aDamagedSessionFileReadsAsMissing()
    {
        QTemporaryDir dir;
        OfflineGuideStore store(dir.path());
        const ChatSessionModel session = sampleSession(QStringLiteral("s1"), 7);
        QVERIFY(store.saveSession(QStringLiteral("u"), session));
        // The search goes into subfolders, so it does not depend on where the store puts a user's
        // sessions.
        QDirIterator it(dir.path(), {QStringLiteral("session-*")}, QDir::Files,
                        QDirIterator::Subdirectories);
        QVERIFY(it.hasNext());
        // Both parts are wrong here: the id is a number and the messages are a text. The session
        // then reads as missing and the conversation as empty, without an error.
        writeFile(it.next(), "{\"session\":{\"id\":5},\"messages\":\"no\"}");
        QVERIFY(!store.session(QStringLiteral("u"), QStringLiteral("verified"), 7));
        QVERIFY(store.messages(QStringLiteral("u"), session).isEmpty());
        // Progress on a damaged copy starts again from the session the page has.
        QVERIFY(store.saveProgress(QStringLiteral("u"), session, 2, false));
        // The session passed in was at step 1, so a 2 shows that the new progress was written over
        // the damaged file.
        QCOMPARE(store.session(QStringLiteral("u"), QStringLiteral("verified"), 7)->currentStep, 2);
    }

    void spaceIsCountedAndCleared()
    {
        QTemporaryDir dir;
        // The store gets a subfolder that does not exist yet, which is why the space used starts
        // at 0 and why clearing must succeed with nothing to remove.
        OfflineGuideStore store(dir.path() + QStringLiteral("/guides"));
        QCOMPARE(store.bytesUsed(), 0);
        QVERIFY(store.clear()); // nothing there yet
        QVERIFY(store.saveGuide(sampleGuide(QStringLiteral("verified"), 7)));
        QVERIFY(store.saveSession(QStringLiteral("u"), sampleSession(QStringLiteral("s"), 7)));
        // A loose lower bound: it shows that the files are counted without tying the test to their
        // exact format.
        QVERIFY(store.bytesUsed() > 200);
        QVERIFY(store.clear());
        QCOMPARE(store.bytesUsed(), 0);
        QVERIFY(!store.guide(QStringLiteral("verified"), 7));
        QVERIFY(store.saveGuide(sampleGuide(QStringLiteral("verified"), 7))); // usable again
    }

    // A save that cannot create its folder reports false instead of throwing, and the guide then
    // reads as missing.
    void aFolderInTheWayFailsTheSaveAndKeepsNothingHalf()
    {
        QTemporaryDir dir;
        // The store's folder cannot be made: a file holds its name.
        writeFile(dir.filePath(QStringLiteral("guides")), "not a folder");
        OfflineGuideStore store(dir.filePath(QStringLiteral("guides")));
        QVERIFY(!store.saveGuide(sampleGuide(QStringLiteral("verified"), 7)));
        QVERIFY(!store.guide(QStringLiteral("verified"), 7));
    }
};

TORV_TEST_CLASS(OfflineStoreTest);

#include "offline_store_test.moc"
