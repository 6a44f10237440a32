// The gate, the shell's screens and the sign-in screen, offscreen, against the real local server.
#include "fresh_email.h"
#include "http_stub.h"
#include "local_backend.h"
#include "mail_folder.h"
#include "tcp_relay.h"
#include "test_classes.h"

#include "core/prefs/preferences_store.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"
#include "data/repositories/profile_repository.h"
#include "features/auth/auth_screen.h"
#include "features/auth/choose_password_screen.h"
#include "features/gate/gate_controller.h"
#include "features/home/home_screen.h"
#include "features/home/recent_sessions.h"
#include "features/shell/app_shell.h"
#include "features/shell/offline_screen.h"
#include "features/shell/title_bar.h"
#include "main/link_events.h"
#include "main/window_options.h"
#include "services/backend/auth_session_store.h"
#include "services/backend/backend_client.h"
#include "services/backend/backend_errors.h"
#include "services/backend/blocking_wait.h"
#include "services/backend/http_transport.h"
#include "services/links/app_links.h"
#include "services/links/auth_links.h"
#include "state/app_state.h"
#include "state/screen_deps.h"
#include "ui/common/busy_button.h"

#include <QAction>
#include <QApplication>
#include <QFileOpenEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

#include <memory>

using namespace torv;

namespace {

QString freshEmail() { return ::freshEmail(QStringLiteral("shell")); }

const QString password = QStringLiteral("correct horse 8");

// One app's worth of wiring: a backend client over a store, its container, a request count.
struct App {
    App(const QUrl& url, const QString& anonKey, QNetworkAccessManager& network,
        std::unique_ptr<AuthSessionStore> store, PreferencesStore& preferences)
    {
        BackendSettings settings;
        settings.url = url;
        settings.anonKey = anonKey;
        client = std::make_unique<BackendClient>(settings, std::move(store), &network);
        QObject::connect(&client->transport(), &HttpTransport::requestSent, &client->transport(),
                         [this](const QByteArray&, const QUrl& sent) { requests.append(sent); });
        blockingWait(client->initialize());
        state = std::make_unique<AppState>(AppEnvironment{preferences, *client});
    }
    ~App()
    {
        state.reset();
        client.reset();
    }
    GateController& gate() { return state->gate(); }

    std::unique_ptr<BackendClient> client;
    std::unique_ptr<AppState> state;
    QList<QUrl> requests;
};

bool waitForGate(GateController& gate, Gate stage, int ms = 15000)
{
    return QTest::qWaitFor([&] { return gate.state().gate == stage; }, ms);
}

QLineEdit* field(QWidget& screen, const char* name)
{
    return screen.findChild<QLineEdit*>(QLatin1String(name));
}
QPushButton* button(QWidget& screen, const char* name)
{
    return screen.findChild<QPushButton*>(QLatin1String(name));
}

// The sign-in form as the user drives it: the mode switch and the submit button.
void switchMode(AuthScreen& screen, bool create)
{
    if (screen.isCreateMode() != create)
        button(screen, "modeSwitch")->click();
}
void submit(AuthScreen& screen) { button(screen, "submit")->click(); }

// Stops the shared server for one test and starts it again when the test ends, pass or fail,
// so the tests after it find it running. It comes back on a new port: an app built before
// end() keeps the old address and must be built again (or reach the server through a relay).
class ServerOutage {
public:
    ServerOutage(LocalBackend& server, QNetworkAccessManager& network)
        : m_server(server)
    {
        network.clearConnectionCache(); // no kept-alive connection holds the server up
        m_server.stop();
    }
    ~ServerOutage()
    {
        if (!m_over)
            end();
    }
    bool end()
    {
        m_over = true;
        return m_server.restart();
    }

private:
    LocalBackend& m_server;
    bool m_over = false;
};

} // namespace

class ShellTest : public QObject {
    Q_OBJECT

    LocalBackend m_server; // shared: started once, stopped only by the tests of outages
    bool m_serverUp = false;
    TcpRelay m_unreachable; // closes every connection: a backend that cannot be reached
    QNetworkAccessManager m_network;
    QTemporaryDir m_home;
    MemoryPreferencesStore m_preferences;

    // An app for the server as it runs now.
    std::unique_ptr<App> app(std::unique_ptr<AuthSessionStore> store = nullptr)
    {
        return appAt(m_server.url(), std::move(store));
    }
    std::unique_ptr<App> appAt(const QUrl& url, std::unique_ptr<AuthSessionStore> store = nullptr)
    {
        if (!store)
            store = std::make_unique<MemoryAuthSessionStore>();
        return std::make_unique<App>(url, m_server.anonKey(), m_network, std::move(store),
                                     m_preferences);
    }
    std::unique_ptr<App> unreachableApp()
    {
        return std::make_unique<App>(m_unreachable.url(), QStringLiteral("anon"), m_network,
                                     std::make_unique<MemoryAuthSessionStore>(), m_preferences);
    }

    // A stored session of a new user, in a file store at `path`.
    QString storedUser(const QString& path)
    {
        auto first = app(std::make_unique<FileAuthSessionStore>(path));
        const QString email = freshEmail();
        blockingWait(first->client->auth().signUp(email, password));
        blockingWait(first->client->auth().flush());
        return email;
    }

    void requireServer()
    {
        if (!m_serverUp)
            QSKIP("torvane-backend is not built");
    }

private Q_SLOTS:
    void initTestCase()
    {
        motion::setEnabled(false);
        loadAppFonts();
        ThemeRuntime::instance().apply(TorvTheme::dark());
        m_serverUp = QFile::exists(LocalBackend::binary()) && m_server.start();
    }

    void cleanup() { m_network.clearConnectionCache(); }

    // The service's refusals as the form shows them, from a stub that says what the real
    // server never would.
    void serviceRefusals_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("invalid login, any case") << "INVALID Login credentials"
                                                 << "Wrong email or password.";
        QTest::newRow("already registered")
            << "User already registered"
            << "This email already has an account — try signing in instead.";
        QTest::newRow("other text unchanged") << "Email not confirmed"
                                              << "Email not confirmed";
        // The server's words are shown as typed, never as markup.
        QTest::newRow("markup") << "<b>Locked</b> <a href=\"https://x.example\">why</a>"
                                << "<b>Locked</b> <a href=\"https://x.example\">why</a>";
        QTest::newRow("entity") << "Tom &amp; Jerry"
                                << "Tom &amp; Jerry";
    }
    void serviceRefusals()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        HttpStub stub;
        stub.enqueue({400, "application/json",
                      QJsonDocument(QJsonObject{{QStringLiteral("msg"), message}}).toJson()});
        App running(stub.url(), QStringLiteral("anon"), m_network,
                    std::make_unique<MemoryAuthSessionStore>(), m_preferences);
        AuthScreen screen(running.client->auth());
        QSignalSpy finished(&screen, &AuthScreen::submitFinished);
        field(screen, "email")->setText(QStringLiteral("ana@example.org"));
        field(screen, "password")->setText(password);
        submit(screen);
        QVERIFY(finished.wait(10000));
        QCOMPARE(screen.error(), shown);
        QCOMPARE(stub.requests().size(), 1);
        bool displayed = false;
        for (const QLabel* label : screen.findChildren<QLabel*>()) {
            QCOMPARE(label->textFormat(), Qt::PlainText);
            displayed = displayed || label->text() == shown;
        }
        QVERIFY(displayed);
    }

    // Validation never reaches the network; a well-formed form does.
    void signInValidation_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("requests");
        QTest::addColumn<AuthScreen::Fields>("failed"); // the inputs shown in red
        const AuthScreen::Fields email = AuthScreen::Field::Email;
        const AuthScreen::Fields secret = AuthScreen::Field::Password;
        QTest::newRow("empty e-mail") << ""
                                      << "long enough"
                                      << "Enter a valid email address." << 0 << email;
        QTest::newRow("spaces only") << "   "
                                     << "long enough"
                                     << "Enter a valid email address." << 0 << email;
        QTest::newRow("no at sign") << "ana.example.org"
                                    << "long enough"
                                    << "Enter a valid email address." << 0 << email;
        QTest::newRow("7 characters") << "ana@example.org"
                                      << "1234567"
                                      << "Password must be at least 8 characters." << 0 << secret;
        QTest::newRow("8 spaces are sent, server down")
            << " ana@example.org "
            << "        "
            << "Could not reach Torvane AI. Check your connection." << 1 << AuthScreen::Fields();
    }
    void signInValidation()
    {
        QFETCH(QString, email);
        QFETCH(QString, secret);
        QFETCH(QString, error);
        QFETCH(int, requests);
        auto offline = unreachableApp();
        AuthScreen screen(offline->client->auth());
        QSignalSpy finished(&screen, &AuthScreen::submitFinished);
        field(screen, "email")->setText(email);
        field(screen, "password")->setText(secret);
        QTest::keyClick(field(screen, "password"), Qt::Key_Return);
        if (requests > 0) {
            QVERIFY(screen.isBusy());
            QVERIFY(!button(screen, "submit")->isEnabled());
            QVERIFY(!button(screen, "modeSwitch")->isEnabled());
            QVERIFY(finished.wait(10000));
        }
        QFETCH(AuthScreen::Fields, failed);
        QCOMPARE(screen.error(), error);
        QCOMPARE(screen.failedFields(), failed);
        QVERIFY(!screen.isBusy());
        QCOMPARE(offline->requests.size(), requests);
        QCOMPARE(field(screen, "email")->text(), email); // typed texts survive

        // Editing the other field leaves the red where it is; editing a failed one clears it.
        QTest::keyClick(field(screen, "email"), Qt::Key_End);
        QTest::keyClicks(field(screen, failed == AuthScreen::Fields(AuthScreen::Field::Email)
                                           ? "password"
                                           : "email"),
                         "x");
        QCOMPARE(screen.failedFields(), failed);
        for (const char* name : {"email", "password"})
            QTest::keyClicks(field(screen, name), "x");
        QCOMPARE(screen.failedFields(), AuthScreen::Fields());
        QCOMPARE(screen.error(), error); // the message stays until the next submit
    }

    // Tab walks the form as it reads, top to bottom.
    void tabFollowsTheReadingOrder()
    {
        auto offline = unreachableApp();
        AuthScreen screen(offline->client->auth());
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTRY_COMPARE(QApplication::focusWidget(), field(screen, "email"));
        const QList<QWidget*> order = {field(screen, "password"), button(screen, "submit"),
                                       button(screen, "modeSwitch"), field(screen, "email")};
        for (QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    // The fields and the button keep their place when the error line comes and goes and when
    // the mode flips, and the switch row's question and link share one baseline.
    void formKeepsItsPlace()
    {
        auto offline = unreachableApp();
        AuthScreen screen(offline->client->auth());
        screen.resize(1100, 720);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QPushButton* submitButton = button(screen, "submit");
        auto place = [&] { return submitButton->mapTo(&screen, QPoint(0, 0)); };
        const QPoint start = place();
        QLineEdit* email = field(screen, "email");
        const QPoint emailStart = email->mapTo(&screen, QPoint(0, 0));
        submit(screen);
        QVERIFY(!screen.error().isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(place(), start);
        button(screen, "modeSwitch")->click();
        QCoreApplication::processEvents();
        QVERIFY(screen.error().isEmpty());
        QCOMPARE(place(), start);
        QCOMPARE(email->mapTo(&screen, QPoint(0, 0)), emailStart);

        auto* link = button(screen, "modeSwitch");
        auto* question = screen.findChild<QLabel*>(QStringLiteral("switchQuestion"));
        QVERIFY(question);
        auto baseline = [&](QWidget* w, int textHeight, int ascent) {
            // Both draw one line centred vertically in their box.
            const int top = w->mapTo(&screen, QPoint(0, 0)).y();
            return top + (w->height() - textHeight) / 2 + ascent;
        };
        const QFontMetrics qm(question->font());
        const QFontMetrics lm(link->font());
        QVERIFY(qAbs(baseline(question, qm.height(), qm.ascent()) -
                     baseline(link, lm.height(), lm.ascent())) <= 1);
    }

    // "Forgot password?" belongs to sign-in mode and checks the address before asking.
    void forgotPasswordOnTheForm()
    {
        auto offline = unreachableApp();
        AuthScreen screen(offline->client->auth());
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QPushButton* forgot = button(screen, "forgotPassword");
        QVERIFY(forgot);
        QVERIFY(!forgot->isVisible()); // create mode
        switchMode(screen, false);
        QVERIFY(forgot->isVisible());
        QCOMPARE(forgot->text(), QStringLiteral("Forgot password?"));
        field(screen, "email")->setText(QStringLiteral("not an address"));
        forgot->click();
        QCOMPARE(screen.error(), QStringLiteral("Enter a valid email address."));
        QCOMPARE(screen.failedFields(), AuthScreen::Fields(AuthScreen::Field::Email));
        QCOMPARE(offline->requests.size(), 0);
        QSignalSpy finished(&screen, &AuthScreen::submitFinished);
        field(screen, "email")->setText(QStringLiteral("ana@example.org"));
        forgot->click();
        QVERIFY(screen.isBusy());
        QVERIFY(!forgot->isEnabled());
        QVERIFY(finished.wait(10000));
        QCOMPARE(screen.error(),
                 QStringLiteral("Could not reach Torvane AI. Check your connection."));
        QVERIFY(!screen.isBusy());
    }

    // A server that answers but has no way to send mail is not "unreachable": the page says the
    // mail could not be sent.
    void forgotPasswordWithoutMailOnTheServer()
    {
        requireServer();
        App running(m_server.url(), m_server.anonKey(), m_network,
                    std::make_unique<MemoryAuthSessionStore>(), m_preferences);
        AuthScreen screen(running.client->auth());
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        switchMode(screen, false);
        field(screen, "email")->setText(freshEmail());
        QSignalSpy finished(&screen, &AuthScreen::submitFinished);
        button(screen, "forgotPassword")->click();
        QVERIFY(finished.wait(10000));
        QCOMPARE(screen.error(), QStringLiteral("The server could not send the e-mail. Try again "
                                                "later, or ask whoever runs it."));
        QVERIFY2(!screen.notice().contains(QStringLiteral("on its way")),
                 qPrintable(screen.notice()));
    }

    // The whole way back into an account: "Forgot password?", the mail, its link through the
    // app's link routing, the page that asks for a new password, then home.
    void recoveryLinkLeadsToChoosingAPassword()
    {
        requireServer();
        QTemporaryDir mail;
        LocalBackend mailing;
        QVERIFY(mailing.start({QStringLiteral("--mail-dir"), mail.path()}));
        App running(mailing.url(), mailing.anonKey(), m_network,
                    std::make_unique<MemoryAuthSessionStore>(), m_preferences);
        AuthClient& auth = running.client->auth();
        const QString email = freshEmail();
        blockingWait(auth.signUp(email, password));
        QVERIFY(waitForGate(running.gate(), Gate::Ready));
        blockingWait(running.gate().signOut());
        AppShell shell(shellDeps(*running.state));
        AppLinks links;
        routeAuthLinks(links, auth);

        auto* signIn = qobject_cast<AuthScreen*>(shell.currentScreen());
        QVERIFY(signIn);
        switchMode(*signIn, false);
        field(*signIn, "email")->setText(email);
        QSignalSpy asked(signIn, &AuthScreen::submitFinished);
        button(*signIn, "forgotPassword")->click();
        QVERIFY(asked.wait(10000));
        QCOMPARE(signIn->error(), QString());
        QCOMPARE(signIn->notice(),
                 QStringLiteral("If %1 has an account, a link to choose a new password is on its "
                                "way.")
                     .arg(email));

        const MailFolder folder{mail.path(), mailing.url()};
        QVERIFY(folder.newestTo(email).contains(QStringLiteral("Subject: Reset Your Password")));
        const QUrl appLink = MailFolder::follow(m_network, folder.linkTo(email));
        QVERIFY2(AuthClient::isAuthLink(appLink), qPrintable(appLink.toString()));
        links.deliver(appLink);
        QVERIFY(waitForGate(running.gate(), Gate::ChoosingPassword));
        QCOMPARE(shell.shownStage(), Gate::ChoosingPassword);
        auto* choose = qobject_cast<ChoosePasswordScreen*>(shell.currentScreen());
        QVERIFY(choose);
        QVERIFY(auth.passwordRecoveryPending());

        struct Attempt {
            QString typed;
            QString error;
        };
        const Attempt refused[] = {
            {QStringLiteral("short"), QStringLiteral("Password must be at least 8 characters.")},
            {password, QStringLiteral("New password should be different from the old password.")},
        };
        for (const Attempt& attempt : refused) {
            field(*choose, "newPassword")->setText(attempt.typed);
            QSignalSpy done(choose, &ChoosePasswordScreen::submitFinished);
            button(*choose, "savePassword")->click();
            if (attempt.typed.size() >= 8)
                QVERIFY(done.wait(10000));
            QCOMPARE(choose->error(), attempt.error);
            QCOMPARE(running.gate().state().gate, Gate::ChoosingPassword);
        }
        const QString chosen = QStringLiteral("a brand new horse 8");
        field(*choose, "newPassword")->setText(chosen);
        button(*choose, "savePassword")->click();
        QVERIFY(waitForGate(running.gate(), Gate::Ready));
        QVERIFY(!auth.passwordRecoveryPending());
        QVERIFY(qobject_cast<HomeScreen*>(shell.currentScreen()));

        blockingWait(running.gate().signOut());
        QVERIFY_THROWS_EXCEPTION(AuthError, blockingWait(auth.signInWithPassword(email, password)));
        blockingWait(auth.signInWithPassword(email, chosen));
        QVERIFY(auth.currentSession().has_value());
        m_network.clearConnectionCache();
    }

    // Cancelling the new password signs out rather than leaving a half-recovered session.
    void choosingAPasswordCanBeCancelled()
    {
        requireServer();
        QTemporaryDir mail;
        LocalBackend mailing;
        QVERIFY(mailing.start({QStringLiteral("--mail-dir"), mail.path()}));
        App running(mailing.url(), mailing.anonKey(), m_network,
                    std::make_unique<MemoryAuthSessionStore>(), m_preferences);
        AuthClient& auth = running.client->auth();
        const QString email = freshEmail();
        blockingWait(auth.signUp(email, password));
        blockingWait(running.gate().signOut());
        blockingWait(auth.resetPasswordForEmail(email));
        const MailFolder folder{mail.path(), mailing.url()};
        blockingWait(auth.handleLink(MailFolder::follow(m_network, folder.linkTo(email))));
        QVERIFY(waitForGate(running.gate(), Gate::ChoosingPassword));
        ChoosePasswordScreen screen(auth, running.gate());
        button(screen, "cancel")->click();
        QVERIFY(waitForGate(running.gate(), Gate::SignedOut));
        QVERIFY(!auth.passwordRecoveryPending());
        blockingWait(auth.signInWithPassword(email, password)); // unchanged
        m_network.clearConnectionCache();
    }

    void modeSwitchAndEye()
    {
        auto offline = unreachableApp();
        AuthScreen screen(offline->client->auth());
        QVERIFY(screen.isCreateMode());
        QCOMPARE(button(screen, "submit")->text(), QStringLiteral("Create account"));
        field(screen, "email")->setText("typed@example.org");
        field(screen, "password")->setText("short");
        submit(screen);
        QVERIFY(!screen.error().isEmpty());
        button(screen, "modeSwitch")->click();
        QVERIFY(!screen.isCreateMode());
        QCOMPARE(screen.error(), QString());
        QCOMPARE(button(screen, "submit")->text(), QStringLiteral("Sign in"));
        QCOMPARE(field(screen, "password")->placeholderText(), QStringLiteral("Password"));
        QCOMPARE(field(screen, "email")->text(), QStringLiteral("typed@example.org"));
        QCOMPARE(field(screen, "password")->text(), QStringLiteral("short"));
        QCOMPARE(field(screen, "password")->echoMode(), QLineEdit::Password);
        screen.findChild<QAction*>(QStringLiteral("passwordEye"))->trigger();
        QVERIFY(!screen.isPasswordHidden());
        QCOMPARE(field(screen, "password")->echoMode(), QLineEdit::Normal);
    }

    void signInAgainstTheServer()
    {
        requireServer();
        auto running = app();
        const QString email = freshEmail();
        blockingWait(running->client->auth().signUp(email, password));
        blockingWait(running->client->auth().signOut());
        QVERIFY(waitForGate(running->gate(), Gate::SignedOut));

        AppShell shell(shellDeps(*running->state));
        shell.show();
        QVERIFY(QTest::qWaitForWindowActive(&shell));
        auto* screen = qobject_cast<AuthScreen*>(shell.currentScreen());
        QVERIFY(screen);
        QTRY_COMPARE(QApplication::focusWidget(), field(*screen, "email"));
        QSignalSpy finished(screen, &AuthScreen::submitFinished);
        field(*screen, "email")->setText(email);
        field(*screen, "password")->setText("wrong password");
        switchMode(*screen, false);
        submit(*screen);
        QVERIFY(finished.wait(10000));
        QCOMPARE(screen->error(), QStringLiteral("Wrong email or password."));

        switchMode(*screen, true);
        field(*screen, "password")->setText(password);
        submit(*screen);
        QVERIFY(finished.wait(10000));
        QCOMPARE(screen->error(),
                 QStringLiteral("This email already has an account — try signing in instead."));

        // Enter while a request runs starts nothing more.
        switchMode(*screen, false);
        const qsizetype before = running->requests.size();
        QTest::keyClick(field(*screen, "password"), Qt::Key_Return);
        QTest::keyClick(field(*screen, "email"), Qt::Key_Return);
        QTest::keyClick(field(*screen, "password"), Qt::Key_Return);
        QCOMPARE(running->requests.size(), before + 1);
        QVERIFY(waitForGate(running->gate(), Gate::Ready));
        QTRY_COMPARE(shell.shownStage(), Gate::Ready);
        QCOMPARE(running->gate().state().profile->email, std::optional<QString>(email));

        // The keyboard lands in the home search field, ready to type; not on "Sign out",
        // where Space would end the session.
        auto* home = qobject_cast<HomeScreen*>(shell.currentScreen());
        QVERIFY(home);
        QTRY_COMPARE(QApplication::focusWidget(), home->searchField());
        QCoreApplication::processEvents();
        QVERIFY(QApplication::focusWidget() != button(*shell.currentScreen(), "signOut"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCoreApplication::processEvents();
        QCOMPARE(running->gate().state().gate, Gate::Ready);
    }

    void confirmationRequiredLeavesTheGateSignedOut()
    {
        requireServer();
        LocalBackend confirming;
        QVERIFY(confirming.start({QStringLiteral("--require-email-confirmation")}));
        App running(confirming.url(), confirming.anonKey(), m_network,
                    std::make_unique<MemoryAuthSessionStore>(), m_preferences);
        AuthScreen screen(running.client->auth());
        QSignalSpy finished(&screen, &AuthScreen::submitFinished);
        field(screen, "email")->setText(freshEmail());
        field(screen, "password")->setText(password);
        submit(screen);
        QVERIFY(finished.wait(10000));
        QCOMPARE(screen.error(), QString());
        QVERIFY(!screen.isBusy());
        QCOMPARE(running.gate().state().gate, Gate::SignedOut);
        m_network.clearConnectionCache();
    }

    // A sign-in link handed to the app: the form is busy with "Signing you in…" while the code
    // is exchanged, then shows why the link did not sign in.
    void linkSignInOnTheForm_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("signUpFirst");
        QTest::addColumn<bool>("exchanges"); // the code goes to the server
        QTest::addColumn<QString>("shown");
        const QString code =
            QStringLiteral("torvane://auth-callback?code=00000000-0000-4000-8000-000000000000");
        QTest::newRow("a code the server refuses")
            << code << true << true << "invalid flow state, no valid flow state found";
        QTest::newRow("the server's error link")
            << "torvane://auth-callback?error=access_denied&error_code=otp_expired"
               "&error_description=Email+link+is+invalid+or+has+expired"
            << true << false << "Email link is invalid or has expired";
        QTest::newRow("no sign-up from this app")
            << code << false << false
            << "This sign-in link was not requested from this app. Sign in with your password "
               "instead.";
    }
    void linkSignInOnTheForm()
    {
        requireServer();
        QFETCH(QString, link);
        QFETCH(bool, signUpFirst);
        QFETCH(bool, exchanges);
        QFETCH(QString, shown);
        LocalBackend confirming;
        QVERIFY(confirming.start({QStringLiteral("--require-email-confirmation")}));
        App running(confirming.url(), confirming.anonKey(), m_network,
                    std::make_unique<MemoryAuthSessionStore>(), m_preferences);
        AuthClient& auth = running.client->auth();
        if (signUpFirst)
            blockingWait(auth.signUp(freshEmail(), password));
        AuthScreen screen(auth);
        AppLinks links;
        routeAuthLinks(links, auth);

        links.deliver(QUrl(link));
        if (exchanges) {
            QCOMPARE(screen.notice(), QStringLiteral("Signing you in…"));
            QVERIFY(screen.isBusy());
        }
        QTRY_COMPARE_WITH_TIMEOUT(screen.error(), shown, 10000);
        QVERIFY(!screen.isBusy());
        QCOMPARE(screen.notice(), QString()); // create mode: no line under the heading
        QCOMPARE(running.gate().state().gate, Gate::SignedOut);

        // A screen built later (the gate came back to it) still shows how the link went.
        AuthScreen later(auth);
        QCOMPARE(later.error(), shown);
        m_network.clearConnectionCache();
    }

    void gateWithoutStoredSessionSendsNothing()
    {
        auto offline = unreachableApp();
        QCOMPARE(offline->gate().state().gate, Gate::SignedOut);
        QVERIFY(offline->requests.isEmpty());
        auto recent = offline->state->recentSessions();
        QCOMPARE(recent->value().status, RecentSessions::Status::Ready);
        QVERIFY(recent->value().sessions.isEmpty());
    }

    void storedSessionReachesReadyAndShowsTheAccountButtons()
    {
        requireServer();
        const QString path = m_home.filePath("ready/session.json");
        const QString email = storedUser(path);
        auto restarted = app(std::make_unique<FileAuthSessionStore>(path));
        GateController& gate = restarted->gate();
        QCOMPARE(gate.state().gate, Gate::Booting);
        QWidget window;
        TitleBar bar(gate, window, {});
        QVERIFY(!bar.showsAccountButtons());
        QVERIFY(waitForGate(gate, Gate::Ready));
        QCOMPARE(gate.state().profile->email, std::optional<QString>(email));
        QVERIFY(bar.showsAccountButtons());

        // The recent list follows the gate: empty while not ready, loaded once ready.
        auto recent = restarted->state->recentSessions();
        QTRY_COMPARE(recent->value().status, RecentSessions::Status::Ready);
        QCOMPARE(restarted->state->recentSessions().get(), recent.get());
        std::weak_ptr<RecentSessions> watched = recent;
        recent.reset();
        QVERIFY(watched.expired());
    }

    void userWithoutProfileRowIsReadyWithoutAccountButtons()
    {
        requireServer();
        auto running = app();
        const QString uid =
            blockingWait(running->client->auth().signUp(freshEmail(), password)).user.id;
        // Remove the profile row the way an operator would, with the service key.
        QNetworkRequest remove(QUrl(m_server.url().toString() + "/rest/v1/profiles?id=eq." + uid));
        remove.setRawHeader("apikey", m_server.serviceRoleKey().toUtf8());
        remove.setRawHeader("Authorization", "Bearer " + m_server.serviceRoleKey().toUtf8());
        QNetworkReply* reply = m_network.deleteResource(remove);
        QVERIFY(QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000));
        reply->deleteLater();
        if (blockingWait(ProfileRepository(*running->client).fetch()))
            QSKIP("the server keeps profile rows; cannot make a user without one");
        blockingWait(running->gate().evaluate());
        QCOMPARE(running->gate().state().gate, Gate::Ready);
        QCOMPARE(running->gate().state().profile, std::nullopt);
        QWidget window;
        TitleBar bar(running->gate(), window, {});
        QVERIFY(!bar.showsAccountButtons());
    }

    void offlineAndTryAgain()
    {
        requireServer();
        const QString path = m_home.filePath("offline/session.json");
        storedUser(path);
        // The app reaches the server through a relay: the server comes back on a new port,
        // and the app, built while it was down, keeps its address.
        TcpRelay relay;
        ServerOutage outage(m_server, m_network);
        auto restarted = appAt(relay.url(), std::make_unique<FileAuthSessionStore>(path));
        AppShell shell(shellDeps(*restarted->state));
        QVERIFY(waitForGate(restarted->gate(), Gate::Offline));
        QTRY_COMPARE(shell.shownStage(), Gate::Offline);
        auto* offline = qobject_cast<OfflineScreen*>(shell.currentScreen());
        QVERIFY(offline);
        auto* retry = offline->findChild<BusyButton*>("retry");
        QCOMPARE(retry->text(), QStringLiteral("Try again"));

        QVERIFY(offline->status().isEmpty());
        retry->click();
        QVERIFY(offline->isBusy());
        QCOMPARE(retry->text(), QStringLiteral("Reconnecting…"));
        QVERIFY(!retry->isEnabled());
        // The refusal comes at once; the try still shows long enough to be seen.
        QTest::qWait(OfflineScreen::kMinBusyMs / 2);
        QVERIFY(offline->isBusy());
        QTRY_VERIFY(!offline->isBusy());
        QCOMPARE(retry->text(), QStringLiteral("Try again"));
        QCOMPARE(restarted->gate().state().gate, Gate::Offline);
        QVERIFY2(
            QRegularExpression(QStringLiteral("^Still offline — tried at \\d\\d:\\d\\d:\\d\\d\\.$"))
                .match(offline->status())
                .hasMatch(),
            qPrintable(offline->status()));

        QVERIFY(outage.end());
        relay.setTarget(m_server.url());
        retry->click();
        QVERIFY(waitForGate(restarted->gate(), Gate::Ready));
        QTRY_COMPARE(shell.shownStage(), Gate::Ready);
    }

    void signOutWithTheServerStopped()
    {
        requireServer();
        const QString path = m_home.filePath("signout/session.json");
        storedUser(path);
        auto restarted = app(std::make_unique<FileAuthSessionStore>(path));
        QVERIFY(waitForGate(restarted->gate(), Gate::Ready));
        ServerOutage outage(m_server, m_network);
        QVERIFY_THROWS_EXCEPTION(TransportError, blockingWait(restarted->gate().signOut()));
        QCOMPARE(restarted->gate().state().gate, Gate::SignedOut);
        blockingWait(restarted->client->auth().flush());
        QVERIFY(!QFile::exists(path));
        // The outage ends with the test; `restarted` keeps the old address and is not used
        // again.
    }

    void noTokenInThePreferencesFile()
    {
        requireServer();
        const QString prefsPath = m_home.filePath("prefs/preferences.ini");
        SettingsPreferencesStore preferences(prefsPath);
        preferences.setValue("theme", "dark");
        App running(m_server.url(), m_server.anonKey(), m_network,
                    std::make_unique<FileAuthSessionStore>(m_home.filePath("prefs/session.json")),
                    preferences);
        AuthScreen screen(running.client->auth());
        QSignalSpy finished(&screen, &AuthScreen::submitFinished);
        field(screen, "email")->setText(freshEmail());
        field(screen, "password")->setText(password);
        submit(screen);
        QVERIFY(finished.wait(10000));
        QVERIFY(waitForGate(running.gate(), Gate::Ready));
        blockingWait(running.client->auth().flush());
        const AuthSession session = *running.client->auth().currentSession();
        QFile file(prefsPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        QVERIFY(stored.contains("dark"));
        QVERIFY(!stored.contains(session.accessToken.toUtf8()));
        QVERIFY(!stored.contains(session.refreshToken.toUtf8()));
    }

    void titleBarFollowsTheMaximisedWindow()
    {
        auto offline = unreachableApp();
        QWidget window;
        window.resize(800, 500);
        auto* bar = new TitleBar(offline->gate(), window, {}, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* maximize = bar->findChild<QAbstractButton*>("maximize");
        QTRY_VERIFY(!bar->isMaximized());
        QCOMPARE(maximize->toolTip(), QStringLiteral("Maximize"));
        QTest::mouseDClick(bar->findChild<QWidget*>("titleDragArea"), Qt::LeftButton);
        QTRY_VERIFY(bar->isMaximized());
        QCOMPARE(maximize->toolTip(), QStringLiteral("Restore"));
        QTest::mouseDClick(bar->findChild<QWidget*>("titleDragArea"), Qt::LeftButton);
        QTRY_VERIFY(!bar->isMaximized());
    }

    // A link opened on macOS reaches the app as a file-open event.
    void fileOpenEventsCarryLinks_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("taken");
        QTest::newRow("an app link")
            << QUrl(QStringLiteral("torvane://auth-callback?code=1")) << true;
        QTest::newRow("a file") << QUrl::fromLocalFile(QStringLiteral("/tmp/invoice.json"))
                                << false;
        QTest::newRow("a web link") << QUrl(QStringLiteral("https://example.org")) << false;
    }
    void fileOpenEventsCarryLinks()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, taken);
        AppLinks links;
        LinkEvents events(links, *qApp);
        QSignalSpy opened(&links, &AppLinks::linkOpened);
        QSignalSpy raised(&links, &AppLinks::raiseRequested);
        QFileOpenEvent event(url);
        QCoreApplication::sendEvent(qApp, &event);
        QTRY_COMPARE(opened.count(), taken ? 1 : 0);
        QCOMPARE(raised.count(), taken ? 1 : 0);
        if (taken)
            QCOMPARE(opened.first().first().toUrl(), url);
    }

    // Another start asked for the window: it comes back from the task bar, or from behind.
    void bringToFrontRestoresAndActivates_data()
    {
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("minimized") << true << false;
        QTest::newRow("behind another window") << false << false;
        QTest::newRow("not shown yet") << false << true;
    }
    void bringToFrontRestoresAndActivates()
    {
        QFETCH(bool, minimized);
        QFETCH(bool, hidden);
        QWidget window;
        QWidget other;
        if (!hidden) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            other.show();
            other.activateWindow();
            QTRY_VERIFY(other.isActiveWindow());
        }
        if (minimized)
            window.showMinimized();
        bringToFront(window);
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());
        QTRY_VERIFY(window.isActiveWindow());
    }
};

TORV_TEST_CLASS(ShellTest);

#include "shell_test.moc"
