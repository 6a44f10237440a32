// The backend client and the repositories against the real local server.
#include "local_backend.h"
#include "test_classes.h"

#include "data/repositories/device_repository.h"
#include "data/repositories/profile_repository.h"
#include "data/repositories/session_repository.h"
#include "services/backend/auth_session_store.h"
#include "services/backend/backend_client.h"
#include "services/backend/backend_errors.h"
#include "services/backend/blocking_wait.h"
#include "services/backend/http_transport.h"
#include "services/backend/keychain_auth_session_store.h"
#include "services/torv_api.h"
#include "services/torv_api_exception.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QUuid>
#include <QtTest>

#include <memory>

using namespace torv;

namespace {

// The server refuses an address that is already registered, so each sign-up needs a new one.
// Twelve of the UUID's 32 hex digits make a clash between tests practically impossible.
QString freshEmail()
{
    return QStringLiteral("user-%1@example.org")
        .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
}

const QString password = QStringLiteral("correct horse 8");

// Records the requests a client sends, as "METHOD path?query" with the query decoded once.
struct RequestLog {
    // The transport is both sender and context object, so the connection ends with the transport
    // and not with this log. The lambda writes through this: declare the log after its client,
    // don't copy or move it, and send nothing once it is gone. Requests sent before it is built
    // are missing, which tests use to leave out their setup.
    explicit RequestLog(BackendClient& client)
    {
        QObject::connect(&client.transport(), &HttpTransport::requestSent, &client.transport(),
                         [this](const QByteArray& method, const QUrl& url) {
                             lines.append(
                                 QString::fromLatin1(method) + QLatin1Char(' ') + url.path() +
                                 (url.hasQuery() ? QLatin1Char('?') + url.query(QUrl::FullyDecoded)
                                                 : QString()));
                             // Fully encoded, so that escapes can be checked: a percent sign in a
                             // pattern stays %25 here. Entry i belongs to the same request as
                             // lines[i].
                             encoded.append(url.toString(QUrl::FullyEncoded));
                         });
    }
    QStringList lines;
    QStringList encoded;
};

} // namespace

// Each test builds its own clients and registers the users it needs, while the server, the network
// manager and the temporary directory are shared by the whole class. Coroutines are run through
// blockingWait, which hands back their result or rethrows their exception, so refusals are checked
// with QVERIFY_THROWS_EXCEPTION or a try block.
class BackendIntegrationTest : public QObject {
    Q_OBJECT

    LocalBackend m_server;
    QNetworkAccessManager m_network;
    QTemporaryDir m_home;

    // Returns a client that has finished initialize(). A stored session is already loaded then,
    // and its InitialSession event sent, before the caller can attach a spy. Without a store the
    // client gets an empty one in memory and starts signed out. The clock moves the client's idea
    // of now, not the server's.
    std::unique_ptr<BackendClient> makeClient(std::unique_ptr<AuthSessionStore> store = nullptr,
                                              std::function<qint64()> clock = {})
    {
        BackendSettings settings;
        settings.url = m_server.url();
        settings.anonKey = m_server.anonKey();
        settings.clock = std::move(clock);
        if (!store)
            store = std::make_unique<MemoryAuthSessionStore>();
        auto client = std::make_unique<BackendClient>(settings, std::move(store), &m_network);
        blockingWait(client->initialize());
        return client;
    }

    std::unique_ptr<BackendClient> signedInClient(QString* emailOut = nullptr)
    {
        auto client = makeClient();
        const QString email = freshEmail();
        blockingWait(client->auth().signUp(email, password));
        if (emailOut)
            *emailOut = email;
        return client;
    }

    // Asks the table directly, so tests need no fixed ids. The count is an upper limit: a short
    // table gives fewer ids, an empty one an empty list. The query sets no order, so don't rely on
    // which guides come back.
    QList<qint64> guideIds(BackendClient& client, const QString& table, int count)
    {
        const QJsonValue rows =
            blockingWait(client.from(table).select("id").limit(count).execute());
        QList<qint64> ids;
        for (const QJsonValue& row : rows.toArray())
            ids.append(row.toObject().value("id").toInteger());
        return ids;
    }

private Q_SLOTS:
    // A skip here skips the whole class, so a checkout without the built server reports no
    // failures. A server that is built but doesn't start does fail.
    void initTestCase()
    {
        if (!QFile::exists(LocalBackend::binary()))
            QSKIP("torvane-backend is not built");
        QVERIFY2(m_server.start(), "the local backend did not start");
    }

    // Runs after each test. The shared manager keeps idle connections for reuse; dropping them
    // lets the next test begin with new ones.
    void cleanup() { m_network.clearConnectionCache(); }

    void signUpSignInSignOut()
    {
        auto client = makeClient();
        QSignalSpy events(&client->auth(), &AuthClient::authStateChanged);
        const QString email = freshEmail();
        const SignUpResult created = blockingWait(client->auth().signUp(email, password));
        QVERIFY(created.session);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.takeFirst().at(0).value<AuthEvent>(), AuthEvent::SignedIn);
        QCOMPARE(client->auth().currentUserId(), created.user.id);
        QCOMPARE(blockingWait(client->auth().getUser()).id, created.user.id);

        // Sign-out: the session is gone and announced before the server answers.
        bool signedOutBeforeServer = false;
        // The flag is set inside the handler because a listener that reacts to SignedOut must
        // already find no current session.
        connect(&client->auth(), &AuthClient::authStateChanged, this, [&](AuthEvent event) {
            signedOutBeforeServer =
                event == AuthEvent::SignedOut && !client->auth().currentSession();
        });
        // Not awaited yet: a QCoro task runs in the caller until it first suspends, so the session
        // has to be dropped and the signal sent in that stretch, before the event loop can deliver
        // the server's answer. Awaiting it right here would hide a sign-out that waits for the
        // server first.
        auto signingOut = client->auth().signOut();
        QVERIFY(signedOutBeforeServer);
        blockingWait(std::move(signingOut));
        QVERIFY(!client->auth().currentSession());

        // Both refusals carry the service's own text.
        try {
            blockingWait(
                client->auth().signInWithPassword(email, QStringLiteral("wrong password")));
            QFAIL("a wrong password signed in");
        } catch (const AuthError& error) {
            QVERIFY2(error.message().toLower().contains("invalid login"),
                     qPrintable(error.message()));
        }
        try {
            blockingWait(client->auth().signUp(email, password));
            QFAIL("the same address signed up twice");
        } catch (const AuthError& error) {
            QVERIFY2(error.message().toLower().contains("already registered"),
                     qPrintable(error.message()));
        }
        const AuthSession again = blockingWait(client->auth().signInWithPassword(email, password));
        QCOMPARE(again.user.id, created.user.id);
        QVERIFY(again.expiresAt > QDateTime::currentSecsSinceEpoch());
    }

    void signOutWithServerGoneStillSignsOut()
    {
        auto client = signedInClient();
        BackendSettings dead = client->settings();
        QTcpServer probe;
        // Port 0 makes the system choose a free port. Once the probe is closed nothing listens
        // there, so connections are refused at once instead of running into a timeout.
        probe.listen(QHostAddress::LocalHost, 0);
        dead.url = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
        probe.close();
        auto store = std::make_unique<MemoryAuthSessionStore>();
        // Puts the live session into the new client's store in its saved form, so that client
        // starts signed in without a server.
        store->value = QJsonDocument(client->auth().currentSession()->toJson()).toJson();
        BackendClient offline(dead, std::move(store), &m_network);
        blockingWait(offline.initialize());
        QVERIFY(offline.auth().currentSession());
        // The failed server call still reaches the caller as an error, but the local session must
        // be gone all the same, or nobody could sign out without a network.
        QVERIFY_THROWS_EXCEPTION(TransportError, blockingWait(offline.auth().signOut()));
        QVERIFY(!offline.auth().currentSession());
    }

    void sessionSurvivesARestart()
    {
        const QString path = m_home.filePath("restart/session.json");
        QString email;
        QString userId;
        {
            auto client = makeClient(std::make_unique<FileAuthSessionStore>(path));
            userId = blockingWait(client->auth().signUp(freshEmail(), password)).user.id;
            // The client is destroyed at the end of this block, as if the app had quit. Without
            // the flush a save still pending could leave the next client nothing to load.
            blockingWait(client->auth().flush());
        }
        QVERIFY(QFile::exists(path));
        // In Qt's permission flags 0x0070 covers the group and 0x0007 everyone else, so the mask
        // drops the owner's bits. The file holds the session's tokens, hence none of the remaining
        // bits may be set.
        QCOMPARE(QFile::permissions(path) & 0x0077, QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(path) &
                     (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther | QFile::WriteGroup),
                 QFileDevice::Permissions());

        BackendSettings settings;
        settings.url = m_server.url();
        settings.anonKey = m_server.anonKey();
        // Built by hand, since makeClient would run initialize() before the spy exists and the
        // InitialSession event would go unseen.
        auto client = std::make_unique<BackendClient>(
            settings, std::make_unique<FileAuthSessionStore>(path), &m_network);
        QSignalSpy events(&client->auth(), &AuthClient::authStateChanged);
        blockingWait(client->initialize());
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().at(0).value<AuthEvent>(), AuthEvent::InitialSession);
        QCOMPARE(client->auth().currentUserId(), userId);
        QVERIFY(blockingWait(ProfileRepository(*client).fetch()).has_value());

        blockingWait(client->auth().signOut());
        // Flushed for the same reason as the save above: the file check must not run ahead of the
        // removal.
        blockingWait(client->auth().flush());
        QVERIFY(!QFile::exists(path));
    }

    void expiredStoredSessionIsRefreshed()
    {
        auto store = std::make_unique<MemoryAuthSessionStore>();
        // The store moves into the client, and this plain pointer is the way to read what was
        // saved. It stays valid while first is alive.
        auto* storeView = store.get();
        auto first = makeClient(std::move(store));
        blockingWait(first->auth().signUp(freshEmail(), password));
        const AuthSession original = *first->auth().currentSession();

        // Two hours later, as far as the client can tell.
        auto restored = std::make_unique<MemoryAuthSessionStore>();
        restored->value = storeView->value;
        // Pushes the client's clock past the stored expiry while the server's stays put. A session
        // lasting 3600 seconds, for example, looks 3600 seconds overdue.
        const qint64 offset = 7200;
        auto later = makeClient(std::move(restored),
                                [offset] { return QDateTime::currentSecsSinceEpoch() + offset; });
        // initialize() has finished by now, so the one event counted comes from accessToken(),
        // which finds the token expired and refreshes it before returning.
        QSignalSpy events(&later->auth(), &AuthClient::authStateChanged);
        blockingWait(later->auth().accessToken());
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().at(0).value<AuthEvent>(), AuthEvent::TokenRefreshed);
        QVERIFY(later->auth().currentSession()->refreshToken != original.refreshToken);
        // The new token works for data requests.
        QVERIFY(blockingWait(ProfileRepository(*later).fetch()).has_value());
    }

    void refusedRefreshSignsOut()
    {
        auto client = signedInClient();
        AuthSession session = *client->auth().currentSession();
        // The rest of the session stays real, and the clock below is two hours ahead, so the
        // client holds an expired session that it cannot renew.
        session.refreshToken = QStringLiteral("not-a-token-the-server-knows");
        auto store = std::make_unique<MemoryAuthSessionStore>();
        store->value = QJsonDocument(session.toJson()).toJson();
        auto later =
            makeClient(std::move(store), [] { return QDateTime::currentSecsSinceEpoch() + 7200; });
        QSignalSpy events(&later->auth(), &AuthClient::authStateChanged);
        QVERIFY_THROWS_EXCEPTION(AuthError, blockingWait(later->auth().refreshSession()));
        QVERIFY(!later->auth().currentSession());
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().at(0).value<AuthEvent>(), AuthEvent::SignedOut);
    }

    void keychainStoreKeepsTheSession()
    {
        const QString fallback = m_home.filePath("keychain/session.json");
        // A new UUID keeps this entry apart from those of earlier or parallel runs, so a leftover
        // cannot be loaded by mistake.
        KeychainAuthSessionStore store(QStringLiteral("Torvane AI tests"),
                                       QUuid::createUuid().toString(), fallback);
        QVERIFY(blockingWait(store.save("secret-value")));
        QCOMPARE(blockingWait(store.load()), std::optional<QByteArray>("secret-value"));
        // The variable tells that a test keyring is running. With it the secret belongs in the
        // keychain and the fallback file must not exist. Without it the store may use the file,
        // which group and others must then be unable to read.
        if (qEnvironmentVariableIsSet("TORV_TEST_KEYCHAIN"))
            QVERIFY2(!QFile::exists(fallback),
                     "a keychain was running, yet the secret went to the file");
        else
            QCOMPARE(QFile::permissions(fallback) & (QFile::ReadOther | QFile::ReadGroup),
                     QFileDevice::Permissions());
        QVERIFY(blockingWait(store.remove()));
        QCOMPARE(blockingWait(store.load()), std::nullopt);
        QVERIFY(!QFile::exists(fallback));
    }

    // A keychain that answers after the store stopped waiting (a keyring prompt the user
    // takes a while over) changes nothing and breaks nothing when its answer comes.
    void aLateKeychainAnswerIsHarmless()
    {
        if (!qEnvironmentVariableIsSet("TORV_TEST_KEYCHAIN"))
            QSKIP("needs the test keyring (scripts/with-test-keyring)");
        const QString fallback = m_home.filePath("late/session.json");
        KeychainAuthSessionStore store(QStringLiteral("Torvane AI tests"),
                                       QUuid::createUuid().toString(), fallback);
        store.timeout = std::chrono::milliseconds(0); // gives up before any service can answer
        // With no time to wait, save() has to succeed through the fallback file, and load() has to
        // find the value there while the keychain's answer is still on its way.
        QVERIFY(blockingWait(store.save("secret-value")));
        QCOMPARE(blockingWait(store.load()), std::optional<QByteArray>("secret-value"));
        // The keychain's answers arrive now, after the waits have ended.
        QTest::qWait(1500);
        // The wait above ran the event loop, so late answers reached a store that no longer waited
        // for them. It must go on working, which this call shows.
        QVERIFY(blockingWait(store.remove()));
    }

    // The AI pattern takes the words of letters and digits in lower case, with a percent sign
    // between them and one at each end. So "  iPhone 15 Pro! " becomes %iphone%15%pro%, and
    // encoding each sign as %25 gives %25iphone%2515%25pro%25, where %2515 is a percent sign
    // followed by 15.
    void searchSendsThePatternAndKeepsOrder_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("rpcBody");
        QTest::addColumn<QString>("aiQuery");
        QTest::newRow("iPhone 15 Pro!")
            << "  iPhone 15 Pro! "
            << R"({"q":"iPhone 15 Pro!","max_results":8})"
            << "select=id,title,difficulty&title=ilike.%25iphone%2515%25pro%25&limit=8";
        // No word is left, so nothing stands between the two outer signs. The pattern %% matches
        // any title, and the search is still sent, unlike the one for blank text.
        QTest::newRow("???") << "???"
                             << R"({"q":"???","max_results":8})"
                             << "select=id,title,difficulty&title=ilike.%25%25&limit=8";
        QTest::newRow("Galaxy-S24 ultra")
            << "Galaxy-S24 ultra"
            << R"({"q":"Galaxy-S24 ultra","max_results":8})"
            << "select=id,title,difficulty&title=ilike.%25galaxy%25s24%25ultra%25&limit=8";
    }
    void searchSendsThePatternAndKeepsOrder()
    {
        QFETCH(QString, query);
        QFETCH(QString, rpcBody);
        QFETCH(QString, aiQuery);
        auto client = signedInClient();
        RequestLog log(*client);
        DeviceRepository devices(*client);
        const QList<SearchResult> results = blockingWait(devices.search(query));
        // The log starts after sign-up, so it holds just the two searches, the verified one first.
        // The first address ends with the function's name because its arguments don't travel in
        // the URL.
        QCOMPARE(log.encoded.size(), 2);
        QVERIFY2(log.encoded[0].endsWith("/rest/v1/rpc/search_teardowns"),
                 qPrintable(log.encoded[0]));
        QVERIFY2(log.encoded[1].endsWith("/rest/v1/ai_guides?" + aiQuery),
                 qPrintable(log.encoded[1]));
        QCOMPARE(DeviceRepository::aiTitlePattern(query.trimmed()).isEmpty(), false);
        Q_UNUSED(rpcBody);
        // Verified hits first, then AI guides; at most 8 of each.
        bool seenAi = false;
        int verified = 0;
        int ai = 0;
        for (const SearchResult& hit : results) {
            if (hit.source == "ai") {
                seenAi = true;
                ++ai;
            } else {
                QVERIFY2(!seenAi, "a verified hit came after an AI hit");
                ++verified;
            }
        }
        QVERIFY(verified <= 8 && ai <= 8);
    }

    void blankSearchSendsNothing()
    {
        auto client = signedInClient();
        RequestLog log(*client);
        QVERIFY(blockingWait(DeviceRepository(*client).search(QStringLiteral("   \t "))).isEmpty());
        QVERIFY(log.lines.isEmpty());
    }

    void searchFindsTheSampleLibrary()
    {
        auto client = signedInClient();
        DeviceRepository devices(*client);
        const QList<qint64> ids = guideIds(*client, "teardowns", 1);
        QVERIFY(!ids.isEmpty());
        const Guide guide = blockingWait(devices.loadVerified(ids.first()));
        QCOMPARE(guide.source, QStringLiteral("verified"));
        QVERIFY(!guide.title.endsWith("Teardown", Qt::CaseInsensitive));
        const QList<SearchResult> hits = blockingWait(devices.search(guide.title));
        QVERIFY2(!hits.isEmpty(), qPrintable(guide.title));
        QCOMPARE(hits.first().source, QStringLiteral("verified"));
    }

    void loadingGuides()
    {
        auto client = signedInClient();
        DeviceRepository devices(*client);
        // Both tables go through the same checks. One without rows is passed over, since the AI
        // table can be empty until a guide has been written.
        for (const auto& [table, source] :
             {std::pair{"teardowns", "verified"}, std::pair{"ai_guides", "ai"}}) {
            const QList<qint64> ids = guideIds(*client, table, 1);
            if (ids.isEmpty())
                continue;
            const Guide guide =
                blockingWait(source == QLatin1String("ai") ? devices.loadAi(ids.first())
                                                           : devices.loadVerified(ids.first()));
            QCOMPARE(guide.id, ids.first());
            QCOMPARE(guide.source, QString::fromLatin1(source));
        }
        // PostgREST answers a single-row request that matches nothing with status 406 and code
        // PGRST116. The repository must pass that on and not return an empty guide.
        try {
            blockingWait(devices.loadVerified(987654321));
            QFAIL("a missing guide loaded");
        } catch (const PostgrestError& error) {
            QCOMPARE(error.code(), QStringLiteral("PGRST116"));
            QCOMPARE(error.status(), 406);
        }
    }

    // A repair job's sessions are read in one request: the user's own, an id since gone left
    // out, and nothing asked for nothing.
    void sessionsByIdInOneRequest()
    {
        auto client = signedInClient();
        DeviceRepository devices(*client);
        SessionRepository sessions(*client);
        const QList<qint64> ids = guideIds(*client, "teardowns", 2);
        QCOMPARE(ids.size(), 2);
        const ChatSessionModel a =
            blockingWait(sessions.openForGuide(blockingWait(devices.loadVerified(ids[0]))));
        const ChatSessionModel b =
            blockingWait(sessions.openForGuide(blockingWait(devices.loadVerified(ids[1]))));
        // Step 2 on b alone lets the loop below tell the rows apart: b must report 2 and a still
        // 0. Done before the log starts, so it isn't counted.
        blockingWait(sessions.updateStep(b.id, 2, false));
        const QString gone = QUuid::createUuid().toString(QUuid::WithoutBraces);
        RequestLog log(*client);
        const QList<ChatSessionModel> found = blockingWait(sessions.sessions({a.id, b.id, gone}));
        QCOMPARE(log.lines.size(), 1);
        QCOMPARE(found.size(), 2);
        for (const ChatSessionModel& session : found) {
            QVERIFY(session.id == a.id || session.id == b.id);
            QCOMPARE(session.currentStep, session.id == b.id ? 2 : 0);
        }
        // The count stays at 1 after this call: an empty list is answered without a request.
        QVERIFY(blockingWait(sessions.sessions({})).isEmpty());
        QCOMPARE(log.lines.size(), 1);
    }

    // openForGuide looks for the latest session of the guide that isn't archived and inserts a row
    // if there is none. The three openings here insert, resume at the saved step, and insert again
    // once the first session is archived.
    void openForGuideResumesUntilArchived()
    {
        auto client = signedInClient();
        DeviceRepository devices(*client);
        SessionRepository sessions(*client);
        const Guide guide =
            blockingWait(devices.loadVerified(guideIds(*client, "teardowns", 1).first()));
        RequestLog log(*client);
        const ChatSessionModel first = blockingWait(sessions.openForGuide(guide));
        QCOMPARE(first.teardownId, std::optional<qint64>(guide.id));
        QCOMPARE(first.currentStep, 0);
        QCOMPARE(first.status, QStringLiteral("active"));
        QCOMPARE(first.totalSteps, guide.content.steps.size());
        // The log was started after the guide was loaded, so entry 0 is the lookup. value() gives
        // an empty string for a missing entry, which fails the comparison instead of reading past
        // the list.
        QCOMPARE(log.lines.value(0),
                 QStringLiteral("GET /rest/v1/chat_sessions?select=*&teardown_id=eq.%1"
                                "&status=neq.archived&order=updated_at.desc.nullslast&limit=1")
                     .arg(guide.id));
        QCOMPARE(log.lines.value(1), QStringLiteral("POST /rest/v1/chat_sessions?select=*"));

        blockingWait(sessions.updateStep(first.id, 3, false));
        const ChatSessionModel again = blockingWait(sessions.openForGuide(guide));
        QCOMPARE(again.id, first.id);
        QCOMPARE(again.currentStep, 3);

        blockingWait(client->from("chat_sessions")
                         .update(OrderedJsonObject().add(u"status", QStringLiteral("archived")))
                         .eq("id", first.id)
                         .execute());
        const ChatSessionModel fresh = blockingWait(sessions.openForGuide(guide));
        QVERIFY(fresh.id != first.id);
        QCOMPARE(fresh.currentStep, 0);
    }

    void recentMessagesAndOwnership()
    {
        auto client = signedInClient();
        DeviceRepository devices(*client);
        SessionRepository sessions(*client);
        const QList<qint64> ids = guideIds(*client, "teardowns", 7);
        QVERIFY2(ids.size() == 7, "the sample library needs at least 7 verified guides");
        QList<ChatSessionModel> opened;
        for (qint64 id : ids) {
            opened.append(
                blockingWait(sessions.openForGuide(blockingWait(devices.loadVerified(id)))));
            QTest::qWait(5); // distinct updated_at values
        }
        // Touching the oldest session moves it to the front. With s0 to s6 opened in turn and room
        // for six, the list is s0, s6, s5, s4, s3, s2, and s1 falls out; the count and the first
        // two are checked.
        blockingWait(
            sessions.updateStep(opened.first().id, 1, true)); // completed, and now the newest
        const QList<ChatSessionModel> recent = blockingWait(sessions.recent());
        QCOMPARE(recent.size(), 6);
        QCOMPARE(recent.first().id, opened.first().id);
        QCOMPARE(recent.first().status, QStringLiteral("completed"));
        QCOMPARE(recent.at(1).id, opened.last().id);

        const QString sid = opened.last().id;
        // text is a plain char pointer; wrapping the other side in a QByteArray compares contents
        // and not addresses. The roles come out as user, assistant, user.
        for (const char* text : {"first", "second", "third"})
            blockingWait(sessions.addMessage(
                sid, text == QByteArray("second") ? "assistant" : "user", text));
        const QList<ChatMessageModel> messages = blockingWait(sessions.messages(sid));
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages[0].content, QStringLiteral("first"));
        QCOMPARE(messages[1].isUser(), false);
        QCOMPARE(messages[2].content, QStringLiteral("third"));

        // Another user sees none of it and cannot remove it.
        auto other = signedInClient();
        SessionRepository theirs(*other);
        QVERIFY(blockingWait(theirs.recent()).isEmpty());
        QVERIFY(blockingWait(theirs.messages(sid)).isEmpty());
        // Neither call may throw: this user has nothing to delete, and a request that matches no
        // row is no error.
        blockingWait(theirs.deleteSession(sid));
        blockingWait(theirs.deleteAll());
        QCOMPARE(blockingWait(sessions.recent()).size(), 6);

        // Seven sessions less one leaves six, so s1 moves into the list and its length stays the
        // same.
        blockingWait(sessions.deleteSession(sid));
        QCOMPARE(blockingWait(sessions.recent()).size(), 6);
        blockingWait(sessions.deleteAll());
        QVERIFY(blockingWait(sessions.recent()).isEmpty());
    }

    void functionWritesAndRefusesGuides()
    {
        auto client = signedInClient();
        TorvApi api(*client);
        // Writing a guide can take much longer than a data request, hence the explicit 150
        // seconds. The call returns the new row's id; the guide itself is loaded afterwards.
        const qint64 id = blockingWait(api.generateGuide(QStringLiteral("Google Pixel 8 Pro")),
                                       std::chrono::seconds(150));
        const Guide guide = blockingWait(DeviceRepository(*client).loadAi(id));
        QCOMPARE(guide.id, id);
        QCOMPARE(guide.source, QStringLiteral("ai"));
        QVERIFY(!guide.content.steps.isEmpty());
        try {
            // A name without a model is refused. The integer division below accepts any 4xx
            // status: 422 / 100 is 4, while 500 / 100 is 5.
            blockingWait(api.generateGuide(QStringLiteral("iPhone")));
            QFAIL("a vague name got a guide");
        } catch (const TorvApiException& refusal) {
            QVERIFY(refusal.isNeedsModel());
            QCOMPARE(refusal.status() / 100, 4);
        }
    }

    // Deleting sessions and adding messages fail with AuthError when nobody is signed in, whereas
    // fetching the profile answers nullopt, so callers can ask for it without checking first.
    void signedOutUsesNeedAUser()
    {
        auto client = makeClient();
        SessionRepository sessions(*client);
        QVERIFY_THROWS_EXCEPTION(AuthError, blockingWait(sessions.deleteAll()));
        QVERIFY_THROWS_EXCEPTION(AuthError, blockingWait(sessions.addMessage("x", "user", "hi")));
        QCOMPARE(blockingWait(ProfileRepository(*client).fetch()), std::nullopt);
    }
};

TORV_TEST_CLASS(BackendIntegrationTest);

#include "backend_integration_test.moc"
