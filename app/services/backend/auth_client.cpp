/*
 * Holds the signed-in session and runs the flows that create, renew or end it. Answers from
 * m_requests become a session, and setSession keeps it in memory, passes it to m_persistence and
 * tells listeners. Sign-ins, sign-outs and refused refreshes raise m_generation, so an answer that
 * arrives after one of them can be recognised as out of date. A QPointer taken before a wait shows
 * whether the client still exists afterwards. initialize loads the stored session before it turns
 * on automatic refreshing.
 */
#include "services/backend/auth_client.h"

#include "services/backend/auth_session_store.h"
#include "services/backend/backend_errors.h"

#include <QPointer>

#include <QCoro/QCoroSignal>

namespace torv {

AuthClient::AuthClient(const BackendSettings& settings, HttpTransport& transport,
                       AuthSessionStore& store, AuthSessionStore& verifierStore, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_requests(m_settings, transport)
    , m_verifierStore(verifierStore)
    , m_persistence(store, [this] { Q_EMIT persisted(); })
    , m_refresh([this] { return m_session ? std::optional(m_session->expiresAt) : std::nullopt; },
                [this] { return m_settings.now(); }, [this] { return runRefresh(); })
{
    // The scheduler reaches the session through the callbacks given above: the expiry (none when
    // signed out), the current time, and runRefresh to do the work.
    connect(&m_refresh, &RefreshScheduler::settled, this, &AuthClient::refreshSettled);
}

AuthClient::~AuthClient() = default;

QCoro::Task<void> AuthClient::initialize()
{
    QPointer<AuthClient> self(this);
    const std::optional<QByteArray> stored = co_await m_persistence.load();
    if (!self)
        co_return;
    const RestoredSession restored = readStoredSession(stored);
    if (restored.useless)
        setSession(std::nullopt, AuthEvent::SignedOut);
    // Assigned directly rather than through setSession, because this session was just read from
    // the store and needs no writing back.
    m_session = restored.session;
    Q_EMIT authStateChanged(AuthEvent::InitialSession);
    // A listener may have destroyed the client during the signal.
    if (!self)
        co_return;
    setAutoRefreshEnabled(true);
}

void AuthClient::setAutoRefreshEnabled(bool enabled) { m_refresh.setEnabled(enabled); }

void AuthClient::setLinkSignIn(LinkSignInState state)
{
    // An unchanged state emits nothing, so callers may reset it repeatedly.
    if (state == m_linkSignIn)
        return;
    m_linkSignIn = std::move(state);
    Q_EMIT linkSignInChanged(m_linkSignIn);
}

void AuthClient::setSession(std::optional<AuthSession> session, AuthEvent event)
{
    m_session = std::move(session);
    // Worked out before the signal below, so listeners already see the new session and recovery
    // flag together.
    m_recoveryPending = recoveryPendingAfter(event, m_recoveryPending, m_session.has_value());
    m_persistence.save(m_session);
    if (endsLinkSignIn(event))
        setLinkSignIn({});
    Q_EMIT authStateChanged(event);
}

QCoro::Task<void> AuthClient::flush()
{
    // Without a write in progress there may be no persisted signal to end the wait, so it is
    // awaited only while one runs.
    if (m_persistence.isWriting())
        co_await qCoro(this, &AuthClient::persisted);
}

QCoro::Task<SignUpResult> AuthClient::signUp(QString email, QString password)
{
    QPointer<AuthClient> self(this);
    // Stored before the request: the link may come back after this process has ended.
    const QString verifier = pkce::newVerifier();
    co_await m_verifierStore.save(pkce::keptVerifier(verifier, /*recovery=*/false));
    if (!self)
        throw clientShutDown();
    const QJsonObject answer =
        co_await m_requests.signUp(email, password, pkce::s256Challenge(verifier));
    if (!self)
        throw clientShutDown();
    SignUpResult result;
    // An access token in the answer means the user is signed in at once. Otherwise only the user
    // is returned, and the verifier stays stored for the confirmation link.
    if (answer.contains(QStringLiteral("access_token"))) {
        result.session = sessionFrom(answer);
        result.user = result.session->user;
        ++m_generation;
        setSession(result.session, AuthEvent::SignedIn);
        co_await m_verifierStore.remove(); // no link will follow
    } else {
        result.user = userFrom(answer);
    }
    co_return result;
}

QCoro::Task<AuthSession> AuthClient::exchangeCodeForSession(QString code)
{
    QPointer<AuthClient> self(this);
    const std::optional<QByteArray> kept = co_await m_verifierStore.load();
    if (!self)
        throw clientShutDown();
    if (!kept || kept->isEmpty())
        throw pkce::missingVerifier();
    // The kept record also says whether the link was for a password reset, which decides the event
    // sent below.
    const pkce::KeptVerifier verifier = pkce::readKeptVerifier(*kept);
    const QJsonObject answer =
        co_await m_requests.exchangeCode(code, QString::fromLatin1(verifier.verifier));
    if (!self)
        throw clientShutDown();
    AuthSession session = sessionFrom(answer);
    ++m_generation;
    setSession(session, verifier.recovery ? AuthEvent::PasswordRecovery : AuthEvent::SignedIn);
    // Reached only after a successful exchange; when the request fails, the verifier stays for
    // another try with the link.
    co_await m_verifierStore.remove();
    co_return session;
}

bool AuthClient::isAuthLink(const QUrl& link) { return pkce::isAuthLink(link); }

QCoro::Task<void> AuthClient::handleLink(QUrl link)
{
    QPointer<AuthClient> self(this);
    // Records the failure if the client still exists and hands the error back, so the catch blocks
    // can throw it in one step.
    auto fail = [&](AuthError failure) -> AuthError {
        if (self)
            setLinkSignIn({LinkSignInState::Phase::Failed, failure.message()});
        return failure;
    };
    QString code;
    try {
        // A link without a usable code fails here, before the SigningIn phase is ever shown.
        code = pkce::linkCode(link);
    } catch (const AuthError& failure) {
        throw fail(failure);
    }
    setLinkSignIn({LinkSignInState::Phase::SigningIn, {}});
    try {
        co_await exchangeCodeForSession(code);
    } catch (const AuthError& failure) {
        throw fail(failure);
    } catch (const TransportError& failure) {
        // The extra true sets a failed connection apart from a refusal by the service.
        if (self)
            setLinkSignIn({LinkSignInState::Phase::Failed, failure.message(), true});
        throw;
    } catch (const std::exception& failure) {
        if (self)
            setLinkSignIn({LinkSignInState::Phase::Failed, QString::fromUtf8(failure.what())});
        throw;
    }
    if (self)
        setLinkSignIn({});
}

QCoro::Task<AuthSession> AuthClient::signInWithPassword(QString email, QString password)
{
    QPointer<AuthClient> self(this);
    const QJsonObject answer = co_await m_requests.signInWithPassword(email, password);
    if (!self)
        throw clientShutDown();
    AuthSession session = sessionFrom(answer);
    // Raised before the session changes, so a refresh still under way for the previous session
    // drops its result.
    ++m_generation;
    setSession(session, AuthEvent::SignedIn);
    co_return session;
}

QCoro::Task<void> AuthClient::resetPasswordForEmail(QString email)
{
    QPointer<AuthClient> self(this);
    const QString verifier = pkce::newVerifier();
    co_await m_verifierStore.save(pkce::keptVerifier(verifier, /*recovery=*/true));
    if (!self)
        throw clientShutDown();
    co_await m_requests.recover(email, pkce::s256Challenge(verifier));
}

QCoro::Task<AuthUser> AuthClient::updatePassword(QString password)
{
    QPointer<AuthClient> self(this);
    if (!m_session)
        throw sessionMissing();
    // Noted before accessToken, which may refresh: a successful refresh leaves the generation
    // alone, so the answer still applies.
    const quint64 generation = m_generation;
    const QString token = co_await accessToken();
    if (!self)
        throw clientShutDown();
    const QJsonObject answer = co_await m_requests.updatePassword(token, password);
    if (!self)
        throw clientShutDown();
    const AuthUser user = userFrom(answer);
    // Only the session the change was made for takes the answer: after a sign-out or another
    // sign-in meanwhile, nothing changes here.
    if (m_session && generation == m_generation) {
        // Copied from the current session, not one saved earlier, so tokens renewed during the
        // request are kept.
        AuthSession updated = *m_session;
        updated.user = user;
        m_recoveryPending = false;
        setSession(updated, AuthEvent::UserUpdated);
    }
    co_return user;
}

QCoro::Task<void> AuthClient::signOut()
{
    // Copied first, because setSession drops the session. The local sign-out then comes before the
    // request and holds even if that fails.
    const QString token = m_session ? m_session->accessToken : QString();
    ++m_generation;
    setSession(std::nullopt, AuthEvent::SignedOut);
    m_verifierStore.remove(); // a pending sign-up link ends with the sign-out
    if (token.isEmpty())
        co_return;
    try {
        co_await m_requests.signOut(token);
    } catch (const AuthError& error) {
        // With these answers the service no longer accepts the token, so there is nothing left to
        // end there.
        if (error.status() == 401 || error.status() == 403 || error.status() == 404)
            co_return;
        throw;
    }
}

QCoro::Task<AuthUser> AuthClient::getUser()
{
    if (!m_session)
        throw sessionMissing();
    const QString token = co_await accessToken();
    const QJsonObject answer = co_await m_requests.user(token);
    co_return userFrom(answer);
}

QCoro::Task<QString> AuthClient::accessToken()
{
    QPointer<AuthClient> self(this);
    if (!m_session)
        co_return QString(m_settings.anonKey); // a copy: co_return of an lvalue moves from it
    // The margin renews a token shortly before it expires, so it does not run out on the way to
    // the service.
    if (!m_session->expiresWithin(m_settings.now(), expiryMarginSeconds))
        co_return QString(m_session->accessToken);
    try {
        co_await refreshSession();
    } catch (...) {
        // A refresh that failed while the token is still (barely) valid does not stop the request.
        if (self && m_session && !m_session->expiresWithin(m_settings.now(), 0))
            co_return QString(m_session->accessToken);
        throw;
    }
    // A refresh can return normally and still leave no session, for example when the user signed
    // out while it ran.
    if (!self || !m_session)
        throw sessionMissing();
    co_return QString(m_session->accessToken);
}

QCoro::Task<void> AuthClient::refreshSession()
{
    if (!m_session)
        throw sessionMissing();
    co_await m_refresh.refresh();
}

// The service's refusal ends the session, except a reused token while the access token is
// still valid; a refresh that could not reach the service keeps it for the next tick.
QCoro::Task<RefreshOutcome> AuthClient::runRefresh()
{
    QPointer<AuthClient> self(this);
    // If this is 4 and a sign-out makes it 5 during the request, the late result is returned but
    // not stored.
    const quint64 generation = m_generation;
    const QString refreshToken = m_session ? m_session->refreshToken : QString();
    const QPointer<QObject> owner(this);
    const RefreshOutcome outcome = co_await requestWithRetries(m_requests, refreshToken, owner);
    if (!self || generation != m_generation)
        co_return outcome; // a sign-in or sign-out happened meanwhile: its session stands
    if (outcome.session) {
        // m_generation stays as it is, since renewed tokens belong to the same sign-in.
        setSession(*outcome.session, AuthEvent::TokenRefreshed);
        co_return outcome;
    }
    try {
        // Rethrown only to sort the failure by type; the caller receives it inside the outcome,
        // not as an exception.
        std::rethrow_exception(outcome.failure);
    } catch (const TransportError& error) {
        Q_EMIT refreshFailed(error.message());
    } catch (const AuthError& error) {
        // A margin of 0 asks whether the token has really expired, not whether it is due for
        // renewal.
        const bool stillValid = m_session && !m_session->expiresWithin(m_settings.now(), 0);
        if (!(error.code() == QLatin1String("refresh_token_already_used") && stillValid)) {
            ++m_generation;
            setSession(std::nullopt, AuthEvent::SignedOut);
        }
    } catch (...) {
        Q_EMIT refreshFailed(QStringLiteral("The session could not be refreshed"));
    }
    co_return outcome;
}

} // namespace torv
