// The auth client completes the confirmation link of a sign-up against the real server, which
// requires confirmation and writes its mail into a folder: sign up, read the mail, follow its
// link as a browser would (without following the redirect), hand the app link to the client.
#include "fresh_email.h"
#include "link_fixture.h"
#include "local_backend.h"
#include "mail_folder.h"
#include "single_instance.h"
#include "test_classes.h"

#include "services/backend/auth_session_store.h"
#include "services/backend/backend_client.h"
#include "services/backend/backend_errors.h"
#include "services/backend/blocking_wait.h"
#include "services/links/app_links.h"
#include "services/links/auth_links.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QUuid>
#include <QtTest>

#include <memory>

using namespace torv;

namespace {

QString freshEmail() { return ::freshEmail(QStringLiteral("link")); }

const QString kPassword = QStringLiteral("correct horse 8");

// Each client keeps its verifier in a store the test can look into or share.
struct Client {
    // Points into the store that the backend owns, so it is valid only as long as the backend;
    // null when the test supplied a store of its own.
    MemoryAuthSessionStore* verifier = nullptr;
    std::unique_ptr<BackendClient> backend;
    AuthClient& auth() { return backend->auth(); }
};

} // namespace

// The tests share one server that demands confirmation, except the recovery test, which starts its
// own. Each makes new clients and a new account, so no test depends on the sign-in of another.
class AuthLinkTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_mail;
    // Declared after m_mail, so it is destroyed first, while the folder it writes to still exists.
    LocalBackend m_server;
    QNetworkAccessManager m_network;
    HostStart m_host;

    // Builds a client with a new, empty session store, so it starts signed out even when the
    // verifier store is shared with an earlier client. The client is initialized before it is
    // returned.
    Client makeClient(std::unique_ptr<AuthSessionStore> verifierStore = nullptr)
    {
        BackendSettings settings;
        settings.url = m_server.url();
        settings.anonKey = m_server.anonKey();
        Client client;
        if (!verifierStore) {
            auto memory = std::make_unique<MemoryAuthSessionStore>();
            // The pointer has to be taken before the move, which leaves `memory` empty.
            client.verifier = memory.get();
            verifierStore = std::move(memory);
        }
        client.backend =
            std::make_unique<BackendClient>(settings, std::make_unique<MemoryAuthSessionStore>(),
                                            std::move(verifierStore), &m_network);
        blockingWait(client.backend->initialize());
        return client;
    }

    // The link of the newest mail to `email`.
    QString mailedLink(const QString& email) const
    {
        return MailFolder{m_mail.path(), m_server.url()}.linkTo(email);
    }

    // Follows a link as a browser would, stopping at the redirect: its Location.
    QUrl follow(const QString& link) { return MailFolder::follow(m_network, link); }

    // Signs up, and follows the link of the confirmation mail: the app link it leads to.
    QUrl signUpAndFollow(Client& client, QString* mailLink = nullptr)
    {
        const QString email = freshEmail();
        const SignUpResult result = blockingWait(client.auth().signUp(email, kPassword));
        // A session right after the sign-up means that no confirmation was asked for. The empty
        // URL then fails the check each caller makes on the link, and `mailLink` stays untouched.
        if (result.session)
            return {};
        // Two links are in play: this one leads to the server and goes out through `mailLink`; the
        // one returned is the app link the server redirects to.
        const QString link = mailedLink(email);
        if (mailLink)
            *mailLink = link;
        return follow(link);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_mail.isValid());
        QVERIFY(m_server.start({QStringLiteral("--require-email-confirmation"),
                                QStringLiteral("--mail-dir"), m_mail.path()}));
    }

    void confirmationLinkSignsIn()
    {
        Client client = makeClient();
        const QUrl link = signUpAndFollow(client);
        QVERIFY(client.verifier->value.has_value()); // kept for the link
        QCOMPARE(link.scheme(), QStringLiteral("torvane"));
        QVERIFY(AuthClient::isAuthLink(link));
        // The sign-in has to come as a code in the query; tokens in a fragment are refused, as a
        // row of refusedLinks shows.
        QVERIFY(!link.hasFragment());

        // The spies start after the sign-up, so they record only what handleLink causes.
        QSignalSpy events(&client.auth(), &AuthClient::authStateChanged);
        QSignalSpy phases(&client.auth(), &AuthClient::linkSignInChanged);
        blockingWait(client.auth().handleLink(link));
        QVERIFY(client.auth().currentSession().has_value());
        QCOMPARE(events.count(), 1);
        QCOMPARE(events.first().first().value<AuthEvent>(), AuthEvent::SignedIn);
        // The SigningIn phase is over once blockingWait returns, so it can only be seen in the
        // recorded signals; the client itself reports Idle by then.
        QCOMPARE(phases.first().first().value<LinkSignInState>().phase,
                 LinkSignInState::Phase::SigningIn);
        QCOMPARE(client.auth().linkSignIn().phase, LinkSignInState::Phase::Idle);
        QVERIFY(!client.verifier->value.has_value()); // spent
        QCOMPARE(blockingWait(client.auth().getUser()).id, client.auth().currentUserId());
    }

    // `kind` picks the branch in refusedLinks that spoils the link or the client. A code already
    // used and a code never given lead to the same answer, and so do tokens in the fragment and no
    // code at all.
    void refusedLinks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");    // the AuthError's code
        QTest::addColumn<QString>("message"); // a part of the text shown
        QTest::newRow("the code again") << "used"
                                        << "flow_state_not_found"
                                        << "no valid flow state";
        QTest::newRow("a code the server never gave") << "unknown"
                                                      << "flow_state_not_found"
                                                      << "no valid flow state";
        QTest::newRow("no verifier in this app") << "no verifier"
                                                 << "pkce_verifier_missing"
                                                 << "not requested from this app";
        QTest::newRow("the link again: the server's error")
            << "spent link"
            << "otp_expired"
            << "Email link is invalid or has expired";
        QTest::newRow("tokens in the fragment") << "fragment"
                                                << "validation_failed"
                                                << "incomplete";
        QTest::newRow("no code") << "no code"
                                 << "validation_failed"
                                 << "incomplete";
    }

    // Each row starts from a real sign-up with a good link and spoils one thing. Whatever the
    // reason, the client must throw an AuthError, keep the same text in its Failed state, hold no
    // session and announce no change.
    void refusedLinks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, code);
        QFETCH(QString, message);
        Client client = makeClient();
        QString mailLink;
        QUrl link = signUpAndFollow(client, &mailLink);
        QVERIFY(AuthClient::isAuthLink(link));
        if (kind == "used") {
            // Signing in spends the verifier, so a copy is kept and put back afterwards. Without
            // it the second try would fail for want of a verifier, which is another row, and not
            // because of the used code. The sign-out clears the session, as the end of the test
            // expects none.
            const auto verifier = client.verifier->value;
            blockingWait(client.auth().handleLink(link));
            blockingWait(client.auth().signOut());
            client.verifier->value = verifier;
        } else if (kind == "unknown") {
            // Replaces the whole query; the client keeps its verifier, so only the code is wrong.
            link.setQuery(QStringLiteral("code=") +
                          QUuid::createUuid().toString(QUuid::WithoutBraces));
        } else if (kind == "no verifier") {
            // The new client has an empty verifier store, while the link belongs to the sign-up of
            // the client it replaces.
            client = makeClient();
        } else if (kind == "spent link") {
            // Following the mail's link a second time still leads to an app link, but one that
            // brings the server's refusal.
            link = follow(mailLink);
            QVERIFY(AuthClient::isAuthLink(link));
        } else if (kind == "fragment") {
            link = QUrl(QStringLiteral("torvane://auth-callback#access_token=a.b.c&refresh_token=x"
                                       "&token_type=bearer&expires_in=3600"));
        } else if (kind == "no code") {
            link = QUrl(QStringLiteral("torvane://auth-callback"));
        }
        // Created after the branches above, since the row "used" signs in and out on purpose and
        // those events must not count.
        QSignalSpy events(&client.auth(), &AuthClient::authStateChanged);
        try {
            blockingWait(client.auth().handleLink(link));
            QFAIL("the link signed in");
        } catch (const AuthError& error) {
            QCOMPARE(error.code(), code);
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
            QCOMPARE(client.auth().linkSignIn().phase, LinkSignInState::Phase::Failed);
            QCOMPARE(client.auth().linkSignIn().error, error.message());
        }
        QVERIFY(!client.auth().currentSession().has_value());
        QCOMPARE(events.count(), 0);
    }

    // The two clients share nothing but the file: the first is gone at the end of its block, and
    // both keep sessions in memory. So the second can only finish the sign-in with the verifier
    // read from disk, and the file must be gone afterwards.
    void theVerifierOutlivesTheProcess()
    {
        QTemporaryDir home;
        const QString file = home.filePath(QStringLiteral("code-verifier"));
        QUrl link;
        {
            Client first = makeClient(std::make_unique<FileAuthSessionStore>(file));
            link = signUpAndFollow(first);
        }
        QVERIFY(AuthClient::isAuthLink(link));
        Client next = makeClient(std::make_unique<FileAuthSessionStore>(file));
        blockingWait(next.auth().handleLink(link));
        QVERIFY(next.auth().currentSession().has_value());
        QVERIFY(!QFileInfo::exists(file));
    }

    // A recovery link: the code flow as for a sign-up, announced as PASSWORD_RECOVERY, and a
    // recovery pending until a new password is set.
    void recoveryLinkAsksForANewPassword()
    {
        QTemporaryDir mail;
        LocalBackend open;
        // This server runs without the confirmation flag, so the sign-up needs no mail of its own
        // and the mailed link is the recovery link. The client is put together by hand because
        // makeClient is tied to m_server.
        QVERIFY(open.start({QStringLiteral("--mail-dir"), mail.path()}));
        BackendSettings settings;
        settings.url = open.url();
        settings.anonKey = open.anonKey();
        auto verifier = std::make_unique<MemoryAuthSessionStore>();
        MemoryAuthSessionStore* stored = verifier.get();
        BackendClient backend(settings, std::make_unique<MemoryAuthSessionStore>(),
                              std::move(verifier), &m_network);
        blockingWait(backend.initialize());
        AuthClient& auth = backend.auth();
        const QString email = freshEmail();
        blockingWait(auth.signUp(email, kPassword));
        // Signed out before the recovery starts, so a later session can only come from the link.
        blockingWait(auth.signOut());

        blockingWait(auth.resetPasswordForEmail(email));
        QVERIFY(stored->value.has_value());
        QVERIFY(stored->value->endsWith("/PASSWORD_RECOVERY"));
        const MailFolder folder{mail.path(), open.url()};
        const QString mailed = folder.linkTo(email);
        QCOMPARE(QUrlQuery(QUrl(mailed)).queryItemValue(QStringLiteral("type")),
                 QStringLiteral("recovery"));
        const QUrl link = MailFolder::follow(m_network, mailed);
        QVERIFY(AuthClient::isAuthLink(link));

        QSignalSpy events(&auth, &AuthClient::authStateChanged);
        blockingWait(auth.handleLink(link));
        QCOMPARE(events.count(), 1);
        QCOMPARE(events.first().first().value<AuthEvent>(), AuthEvent::PasswordRecovery);
        QVERIFY(auth.passwordRecoveryPending());
        QVERIFY(!stored->value.has_value()); // spent

        // A refused password must leave the recovery pending; only the successful change below
        // ends it.
        try {
            blockingWait(auth.updatePassword(kPassword));
            QFAIL("the same password was taken");
        } catch (const AuthError& error) {
            QCOMPARE(error.code(), QStringLiteral("same_password"));
        }
        QVERIFY(auth.passwordRecoveryPending());
        // Drops the event of the link, so the count below covers the password change alone.
        events.clear();
        const AuthUser user = blockingWait(auth.updatePassword(QStringLiteral("another horse 8")));
        QCOMPARE(user.email, email);
        QCOMPARE(events.count(), 1);
        QCOMPARE(events.first().first().value<AuthEvent>(), AuthEvent::UserUpdated);
        QVERIFY(!auth.passwordRecoveryPending());
        // Signing in afresh shows that the server took the new password; a refusal would throw out
        // of blockingWait and fail the test.
        blockingWait(auth.signOut());
        blockingWait(auth.signInWithPassword(email, QStringLiteral("another horse 8")));
        // m_network outlives this test's server, so its open connections to that server are
        // dropped before the server goes.
        m_network.clearConnectionCache();
    }

    // The whole way: the mail's link, opened by the browser, starts the app a second time; that
    // start hands the link to the running instance, whose auth client signs in.
    void aLinkThroughASecondStartSignsIn()
    {
        Client client = makeClient();
        AppLinks links;
        SingleInstance instance(links, m_host.instanceName());
        // The test process claims the name first and without a link, so that the start below finds
        // a running instance to hand its link to. The route to the auth client has to stand before
        // that link arrives.
        QCOMPARE(instance.claim(QUrl()), SingleInstance::Claim::First);
        routeAuthLinks(links, client.auth());

        const QUrl link = signUpAndFollow(client);
        QVERIFY(AuthClient::isAuthLink(link));
        // The link travels as a command line argument, fully encoded; exit code 0 tells that the
        // second start ended normally.
        QCOMPARE(m_host.run({link.toString(QUrl::FullyEncoded)}), 0);
        // The link arrives and the sign-in runs in this process's event loop, so the test keeps
        // the loop going for up to 10 s and doesn't check at once.
        QTRY_VERIFY_WITH_TIMEOUT(client.auth().currentSession().has_value(), 10000);
        QCOMPARE(client.auth().linkSignIn().phase, LinkSignInState::Phase::Idle);
    }
};

TORV_TEST_CLASS(AuthLinkTest);

#include "auth_link_test.moc"
