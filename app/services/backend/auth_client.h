#pragma once

#include "services/backend/auth_events.h"
#include "services/backend/auth_requests.h"
#include "services/backend/auth_session.h"
#include "services/backend/backend_settings.h"
#include "services/backend/pkce_link.h"
#include "services/backend/refresh_scheduler.h"
#include "services/backend/session_persistence.h"

#include <QObject>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

namespace torv {

class HttpTransport;
class AuthSessionStore;

struct SignUpResult {
    std::optional<AuthSession> session; // empty when the address must be confirmed first
    AuthUser user;
};

// The authentication part of the backend client: password accounts, the current session,
// its storage between launches and its automatic refresh. Every change of the session is
// announced on authStateChanged, after the new session is in place.
//
// It holds the session and runs the flows; its parts do the rest: AuthRequests (the
// service's requests and errors), pkce:: (verifiers and sign-in links), SessionPersistence
// (the store), RefreshScheduler (when and how a refresh runs) and auth_events.h (what each
// event means).
//
// Failures: AuthError when the service refuses (its message kept), TransportError when it
// cannot be reached.
class AuthClient : public QObject {
    Q_OBJECT
public:
    // verifierStore keeps the code verifier of the last sign-up until its link comes back,
    // across launches.
    AuthClient(const BackendSettings& settings, HttpTransport& transport, AuthSessionStore& store,
               AuthSessionStore& verifierStore, QObject* parent = nullptr);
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

    static constexpr auto linkRedirect = pkce::linkRedirect;
    static constexpr qint64 expiryMarginSeconds = 30;
    static constexpr int tickMilliseconds = RefreshScheduler::tickMilliseconds;
    static constexpr qint64 refreshThresholdTicks = RefreshScheduler::refreshThresholdTicks;

Q_SIGNALS:
    void authStateChanged(torv::AuthEvent event);
    // A refresh could not reach the service; the session is kept and retried next tick.
    void refreshFailed(const QString& message);
    void refreshSettled();
    void persisted();
    void linkSignInChanged(const torv::LinkSignInState& state);

private:
    void setSession(std::optional<AuthSession> session, AuthEvent event);
    QCoro::Task<RefreshOutcome> runRefresh();
    void setLinkSignIn(LinkSignInState state);

    BackendSettings m_settings;
    AuthRequests m_requests;
    AuthSessionStore& m_verifierStore;
    SessionPersistence m_persistence;
    RefreshScheduler m_refresh;
    LinkSignInState m_linkSignIn;
    std::optional<AuthSession> m_session;
    bool m_recoveryPending = false;
    quint64 m_generation = 0; // bumped by sign-in and sign-out; older refresh answers are dropped
};

} // namespace torv
