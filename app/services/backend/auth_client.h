#pragma once

#include "services/backend/auth_session.h"
#include "services/backend/backend_settings.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

class QNetworkRequest;

namespace torv {

class HttpTransport;
class SessionStore;

// The events of the authentication stream, in the service's own vocabulary.
enum class AuthEvent {
    InitialSession,
    SignedIn,
    SignedOut,
    TokenRefreshed,
    UserUpdated,
    // Signed in by a password-recovery link: the user is to choose a new password.
    PasswordRecovery
};
QString authEventName(AuthEvent event); // "INITIAL_SESSION", …

// Where the app stands with a sign-in link (the confirmation link of a sign-up).
struct LinkSignInState {
    enum class Phase { Idle, SigningIn, Failed };
    Phase phase = Phase::Idle;
    QString error;        // Failed: the service's text, or the transport's
    bool offline = false; // Failed: the service could not be reached

    friend bool operator==(const LinkSignInState&, const LinkSignInState&) = default;
};

struct SignUpResult {
    std::optional<AuthSession> session; // empty when the address must be confirmed first
    AuthUser user;
};

// The authentication part of the backend client: password accounts, the current session,
// its storage between launches and its automatic refresh. Every change of the session is
// announced on authStateChanged, after the new session is in place.
//
// Failures: AuthError when the service refuses (its message kept), TransportError when it
// cannot be reached.
class AuthClient : public QObject {
    Q_OBJECT
public:
    // verifierStore keeps the code verifier of the last sign-up until its link comes back,
    // across launches.
    AuthClient(const BackendSettings& settings, HttpTransport& transport, SessionStore& store,
               SessionStore& verifierStore, QObject* parent = nullptr);
    ~AuthClient() override;

    // Restores the stored session (announced as InitialSession, also when none) and starts
    // the automatic refresh, which refreshes an expired restored session at once.
    QCoro::Task<void> initialize();

    const std::optional<AuthSession>& currentSession() const { return m_session; }
    QString currentUserId() const { return m_session ? m_session->user.id : QString(); }

    // Sends a code challenge and asks for the confirmation link to come back to the app
    // (linkRedirect); the verifier waits in the verifier store.
    QCoro::Task<SignUpResult> signUp(QString email, QString password);
    // Trades the code of a sign-in link and the stored verifier for a session (SignedIn).
    // AuthError when no verifier is stored or the service refuses the code.
    QCoro::Task<AuthSession> exchangeCodeForSession(QString code);
    // A link for this client (isAuthLink): its code is exchanged; an error it carries, or a link
    // without a code, is an AuthError. Tokens in a link are never taken. The progress is
    // published as linkSignIn().
    QCoro::Task<void> handleLink(QUrl link);
    static bool isAuthLink(const QUrl& link);
    const LinkSignInState& linkSignIn() const { return m_linkSignIn; }
    QCoro::Task<AuthSession> signInWithPassword(QString email, QString password);
    // Asks for a mail with a recovery link back to the app (linkRedirect). The verifier waits
    // in the verifier store, marked as a recovery's: its link signs in with PasswordRecovery.
    // The service answers alike whether or not the address has an account.
    QCoro::Task<void> resetPasswordForEmail(QString email);
    // Sets a new password for the signed-in user (UserUpdated); ends a pending recovery.
    QCoro::Task<AuthUser> updatePassword(QString password);
    // Signed in by a recovery link and no new password set yet.
    bool passwordRecoveryPending() const { return m_recoveryPending; }
    // Drops the local session and announces SignedOut before telling the server; the
    // server's 401/403/404 are ignored, other failures reach the caller.
    QCoro::Task<void> signOut();
    QCoro::Task<AuthUser> getUser();

    // The bearer for a data request: the session's access token, refreshed first when it
    // is about to expire; the anon key when nobody is signed in.
    QCoro::Task<QString> accessToken();
    // Refreshes now (concurrent callers share one request).
    QCoro::Task<void> refreshSession();

    // Waits until the last change of the session has reached the store.
    QCoro::Task<void> flush();

    void setAutoRefreshEnabled(bool enabled);

    static constexpr auto linkRedirect = "torvane://auth-callback";
    static constexpr qint64 expiryMarginSeconds = 30;
    static constexpr int tickMilliseconds = 10000;
    static constexpr qint64 refreshThresholdTicks = 3;

Q_SIGNALS:
    void authStateChanged(torv::AuthEvent event);
    // A refresh could not reach the service; the session is kept and retried next tick.
    void refreshFailed(const QString& message);
    void refreshSettled();
    void persisted();
    void linkSignInChanged(const torv::LinkSignInState& state);

private:
    QNetworkRequest request(const QString& pathAndQuery, const QString& bearer) const;
    QCoro::Task<QJsonObject> call(QByteArray method, QString pathAndQuery, QByteArray body,
                                  QString bearer);
    void setSession(std::optional<AuthSession> session, AuthEvent event);
    void persist(std::optional<QByteArray> value);
    QCoro::Task<void> writeLoop();
    QCoro::Task<void> runRefresh();
    QCoro::Task<AuthSession> requestRefresh(QString refreshToken);
    void onTick();
    void setLinkSignIn(LinkSignInState state);

    BackendSettings m_settings;
    QPointer<HttpTransport> m_transport;
    SessionStore& m_store;
    SessionStore& m_verifierStore;
    LinkSignInState m_linkSignIn;
    std::optional<AuthSession> m_session;
    bool m_recoveryPending = false;
    quint64 m_generation = 0; // bumped by sign-in and sign-out; older refresh answers are dropped
    QTimer m_tick;

    bool m_refreshing = false;
    std::exception_ptr m_refreshError;

    bool m_writing = false;
    bool m_writePending = false;
    std::optional<QByteArray> m_pendingValue;
};

} // namespace torv
