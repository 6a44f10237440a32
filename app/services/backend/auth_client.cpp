#include "services/backend/auth_client.h"

#include "core/json/json_reader.h"
#include "services/backend/backend_errors.h"
#include "services/backend/http_transport.h"
#include "services/backend/session_store.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <chrono>

namespace torv {
namespace {

constexpr auto apiVersion = "2024-01-01";

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString base64Url(const QByteArray& bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A PKCE verifier: 56 random bytes, base64url.
QString codeVerifier()
{
    QByteArray verifierBytes(56, Qt::Uninitialized);
    QRandomGenerator::system()->generate(
        reinterpret_cast<quint32*>(verifierBytes.data()),
        reinterpret_cast<quint32*>(verifierBytes.data() + verifierBytes.size()));
    return base64Url(verifierBytes);
}

QString s256Challenge(const QString& verifier)
{
    return base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
}

// A query value as the service writes it: form encoding, where "+" stands for a space.
QString formValue(const QUrlQuery& query, const QString& key)
{
    QString encoded = query.queryItemValue(key, QUrl::FullyEncoded);
    encoded.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(encoded.toUtf8());
}

// Marks a stored verifier as a password recovery's, as the official client does.
const QByteArray kRecoverySuffix = QByteArrayLiteral("/PASSWORD_RECOVERY");

const QString kNoVerifier = QStringLiteral(
    "This sign-in link was not requested from this app. Sign in with your password instead.");
const QString kNoCode = QStringLiteral("This sign-in link is incomplete. Sign in with your "
                                       "password instead.");

// The service answers in two error shapes (legacy {code:int, error_code, msg} and
// 2024-01-01 {code:"…", message}) and the OAuth one ({error, error_description}).
AuthError authErrorFrom(const HttpResponse& response)
{
    if (response.body.trimmed().isEmpty())
        return AuthError(
            QStringLiteral("Received an empty response with status code %1").arg(response.status),
            response.status, QString());
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    if (!document.isObject())
        return AuthError(QString::fromUtf8(response.body), response.status, QString());
    const QJsonObject body = document.object();
    QString message;
    for (const char* key : {"msg", "message", "error_description", "error"}) {
        const QJsonValue value = body.value(QLatin1String(key));
        if (value.isString()) {
            message = value.toString();
            break;
        }
    }
    if (message.isEmpty())
        message = QString::fromUtf8(response.body);
    const bool newShape = !response.header("X-Supabase-Api-Version").isEmpty();
    const QJsonValue code =
        body.value(newShape ? QStringLiteral("code") : QStringLiteral("error_code"));
    return AuthError(message, response.status, code.isString() ? code.toString() : QString());
}

AuthSession sessionFrom(const QJsonObject& body)
{
    try {
        if (auto session = AuthSession::fromJson(body))
            return *session;
    } catch (const DataFormatError& error) {
        throw UnexpectedResponseError(
            QStringLiteral("The authentication service sent a malformed session: %1")
                .arg(error.message()));
    }
    throw UnexpectedResponseError(QStringLiteral("The authentication service sent no session"));
}

} // namespace

QString authEventName(AuthEvent event)
{
    switch (event) {
    case AuthEvent::InitialSession: return QStringLiteral("INITIAL_SESSION");
    case AuthEvent::SignedIn: return QStringLiteral("SIGNED_IN");
    case AuthEvent::SignedOut: return QStringLiteral("SIGNED_OUT");
    case AuthEvent::TokenRefreshed: return QStringLiteral("TOKEN_REFRESHED");
    case AuthEvent::UserUpdated: return QStringLiteral("USER_UPDATED");
    case AuthEvent::PasswordRecovery: return QStringLiteral("PASSWORD_RECOVERY");
    }
    return {};
}

AuthClient::AuthClient(const BackendSettings& settings, HttpTransport& transport,
                       SessionStore& store, SessionStore& verifierStore, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_transport(&transport)
    , m_store(store)
    , m_verifierStore(verifierStore)
{
    m_tick.setInterval(tickMilliseconds);
    connect(&m_tick, &QTimer::timeout, this, &AuthClient::onTick);
}

AuthClient::~AuthClient() = default;

QNetworkRequest AuthClient::request(const QString& pathAndQuery, const QString& bearer) const
{
    QUrl url = m_settings.url;
    QString path = pathAndQuery;
    QString query;
    const qsizetype mark = pathAndQuery.indexOf(QLatin1Char('?'));
    if (mark >= 0) {
        path = pathAndQuery.left(mark);
        query = pathAndQuery.mid(mark + 1);
    }
    QString basePath = url.path();
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + QStringLiteral("/auth/v1") + path);
    if (!query.isEmpty())
        url.setQuery(query);
    QNetworkRequest req(url);
    req.setRawHeader("apikey", m_settings.anonKey.toUtf8());
    req.setRawHeader("Authorization",
                     "Bearer " + (bearer.isEmpty() ? m_settings.anonKey : bearer).toUtf8());
    req.setRawHeader("X-Client-Info", m_settings.clientInfo.toUtf8());
    req.setRawHeader("X-Supabase-Api-Version", apiVersion);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    req.setTransferTimeout(static_cast<int>(m_settings.requestTimeout.count()));
    return req;
}

QCoro::Task<QJsonObject> AuthClient::call(QByteArray method, QString pathAndQuery, QByteArray body,
                                          QString bearer)
{
    QPointer<HttpTransport> transport = m_transport;
    if (!transport)
        throw TransportError(QStringLiteral("The backend client is shut down"));
    const HttpResponse response =
        co_await transport->send(method, request(pathAndQuery, bearer), body);
    if (!response.arrived())
        throw TransportError(response.errorString);
    if (response.status >= 500)
        throw TransportError(
            QStringLiteral("The authentication service failed (HTTP %1)").arg(response.status),
            response.status);
    if (!response.ok())
        throw authErrorFrom(response);
    if (response.body.trimmed().isEmpty())
        co_return QJsonObject();
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    if (!document.isObject())
        throw UnexpectedResponseError(
            QStringLiteral("The authentication service sent no JSON object"));
    co_return document.object();
}

QCoro::Task<void> AuthClient::initialize()
{
    QPointer<AuthClient> self(this);
    const std::optional<QByteArray> stored = co_await m_store.load();
    if (!self)
        co_return;
    std::optional<AuthSession> restored;
    if (stored) {
        const QJsonDocument document = QJsonDocument::fromJson(*stored);
        if (document.isObject()) {
            try {
                restored = AuthSession::fromJson(document.object());
                if (!restored) {
                    // A stored value without tokens is of no use: drop it.
                    setSession(std::nullopt, AuthEvent::SignedOut);
                }
            } catch (const DataFormatError&) {
                // Not decodable: start signed out and leave the stored value alone.
            }
        }
    }
    m_session = restored;
    Q_EMIT authStateChanged(AuthEvent::InitialSession);
    if (!self)
        co_return;
    setAutoRefreshEnabled(true);
}

void AuthClient::setAutoRefreshEnabled(bool enabled)
{
    if (enabled && !m_tick.isActive()) {
        m_tick.start();
        QTimer::singleShot(0, this, &AuthClient::onTick);
    } else if (!enabled) {
        m_tick.stop();
    }
}

void AuthClient::onTick()
{
    if (!m_session || m_refreshing)
        return;
    const qint64 remaining = m_session->expiresAt - m_settings.now();
    const qint64 ticksLeft = remaining < 0 ? -1 : remaining / (tickMilliseconds / 1000);
    if (ticksLeft > refreshThresholdTicks)
        return;
    [](QPointer<AuthClient> self) -> QCoro::Task<void> {
        try {
            co_await self->refreshSession();
        } catch (...) {
            // Reported through refreshFailed or a SignedOut event; the next tick retries.
        }
    }(this);
}

void AuthClient::setLinkSignIn(LinkSignInState state)
{
    if (state == m_linkSignIn)
        return;
    m_linkSignIn = std::move(state);
    Q_EMIT linkSignInChanged(m_linkSignIn);
}

void AuthClient::setSession(std::optional<AuthSession> session, AuthEvent event)
{
    m_session = std::move(session);
    if (event == AuthEvent::PasswordRecovery)
        m_recoveryPending = true;
    else if (event == AuthEvent::SignedIn || event == AuthEvent::SignedOut || !m_session)
        m_recoveryPending = false;
    if (m_session)
        persist(QJsonDocument(m_session->toJson()).toJson(QJsonDocument::Compact));
    else
        persist(std::nullopt);
    if (event == AuthEvent::SignedIn || event == AuthEvent::SignedOut ||
        event == AuthEvent::PasswordRecovery)
        setLinkSignIn({}); // a failed link no longer matters
    Q_EMIT authStateChanged(event);
}

void AuthClient::persist(std::optional<QByteArray> value)
{
    m_pendingValue = std::move(value);
    m_writePending = true;
    if (!m_writing)
        writeLoop();
}

QCoro::Task<void> AuthClient::writeLoop()
{
    QPointer<AuthClient> self(this);
    m_writing = true;
    while (m_writePending) {
        m_writePending = false;
        const std::optional<QByteArray> value = m_pendingValue;
        if (value)
            co_await m_store.save(*value);
        else
            co_await m_store.remove();
        if (!self)
            co_return;
    }
    m_writing = false;
    Q_EMIT persisted();
}

QCoro::Task<void> AuthClient::flush()
{
    if (m_writing)
        co_await qCoro(this, &AuthClient::persisted);
}

QCoro::Task<SignUpResult> AuthClient::signUp(QString email, QString password)
{
    QPointer<AuthClient> self(this);
    // Stored before the request: the link may come back after this process has ended.
    const QString verifier = codeVerifier();
    co_await m_verifierStore.save(verifier.toLatin1());
    if (!self)
        throw TransportError(QStringLiteral("The backend client is shut down"));
    const QJsonObject body{
        {QStringLiteral("email"), email},
        {QStringLiteral("password"), password},
        {QStringLiteral("data"), QJsonValue::Null},
        {QStringLiteral("gotrue_meta_security"),
         QJsonObject{{QStringLiteral("captcha_token"), QJsonValue::Null}}},
        {QStringLiteral("code_challenge"), s256Challenge(verifier)},
        {QStringLiteral("code_challenge_method"), QStringLiteral("s256")},
    };
    const QString redirect =
        QString::fromUtf8(QUrl::toPercentEncoding(QString::fromLatin1(linkRedirect)));
    const QJsonObject answer = co_await call(
        "POST", QStringLiteral("/signup?redirect_to=") + redirect, compact(body), QString());
    if (!self)
        throw TransportError(QStringLiteral("The backend client is shut down"));
    SignUpResult result;
    if (answer.contains(QStringLiteral("access_token"))) {
        result.session = sessionFrom(answer);
        result.user = result.session->user;
        ++m_generation;
        setSession(result.session, AuthEvent::SignedIn);
        co_await m_verifierStore.remove(); // no link will follow
    } else {
        try {
            result.user = AuthUser::fromJson(answer);
        } catch (const DataFormatError& error) {
            throw UnexpectedResponseError(error.message());
        }
    }
    co_return result;
}

QCoro::Task<AuthSession> AuthClient::exchangeCodeForSession(QString code)
{
    QPointer<AuthClient> self(this);
    const std::optional<QByteArray> verifier = co_await m_verifierStore.load();
    if (!self)
        throw TransportError(QStringLiteral("The backend client is shut down"));
    if (!verifier || verifier->isEmpty())
        throw AuthError(kNoVerifier, 0, QStringLiteral("pkce_verifier_missing"));
    QByteArray plainVerifier = *verifier;
    const bool recovery = plainVerifier.endsWith(kRecoverySuffix);
    if (recovery)
        plainVerifier.chop(kRecoverySuffix.size());
    const QJsonObject body{{QStringLiteral("auth_code"), code},
                           {QStringLiteral("code_verifier"), QString::fromLatin1(plainVerifier)}};
    const QJsonObject answer =
        co_await call("POST", QStringLiteral("/token?grant_type=pkce"), compact(body), QString());
    if (!self)
        throw TransportError(QStringLiteral("The backend client is shut down"));
    AuthSession session = sessionFrom(answer);
    ++m_generation;
    setSession(session, recovery ? AuthEvent::PasswordRecovery : AuthEvent::SignedIn);
    co_await m_verifierStore.remove();
    co_return session;
}

bool AuthClient::isAuthLink(const QUrl& link)
{
    return link.scheme() == QLatin1String("torvane") &&
           link.host() == QUrl(QString::fromLatin1(linkRedirect)).host();
}

QCoro::Task<void> AuthClient::handleLink(QUrl link)
{
    QPointer<AuthClient> self(this);
    const QUrlQuery query(link);
    // Only the query is read: a fragment could carry tokens that nobody may slip into the app,
    // and an error there without one in the query is not a link of the code flow.
    const QString error = formValue(query, QStringLiteral("error_description"));
    const QString errorCode = formValue(query, QStringLiteral("error_code"));
    const QString code = formValue(query, QStringLiteral("code"));
    auto fail = [&](AuthError failure) -> AuthError {
        if (self)
            setLinkSignIn({LinkSignInState::Phase::Failed, failure.message()});
        return failure;
    };
    if (query.hasQueryItem(QStringLiteral("error")) || !errorCode.isEmpty()) {
        throw fail(AuthError(error.isEmpty() ? formValue(query, QStringLiteral("error")) : error, 0,
                             errorCode));
    }
    if (code.isEmpty())
        throw fail(AuthError(kNoCode, 0, QStringLiteral("validation_failed")));
    setLinkSignIn({LinkSignInState::Phase::SigningIn, {}});
    try {
        co_await exchangeCodeForSession(code);
    } catch (const AuthError& failure) {
        throw fail(failure);
    } catch (const TransportError& failure) {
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
    const QJsonObject body{
        {QStringLiteral("email"), email},
        {QStringLiteral("password"), password},
        {QStringLiteral("gotrue_meta_security"),
         QJsonObject{{QStringLiteral("captcha_token"), QJsonValue::Null}}},
    };
    const QJsonObject answer = co_await call("POST", QStringLiteral("/token?grant_type=password"),
                                             compact(body), QString());
    if (!self)
        throw TransportError(QStringLiteral("The backend client is shut down"));
    AuthSession session = sessionFrom(answer);
    ++m_generation;
    setSession(session, AuthEvent::SignedIn);
    co_return session;
}

QCoro::Task<void> AuthClient::resetPasswordForEmail(QString email)
{
    QPointer<AuthClient> self(this);
    const QString verifier = codeVerifier();
    co_await m_verifierStore.save(verifier.toLatin1() + kRecoverySuffix);
    if (!self)
        throw TransportError(QStringLiteral("The backend client is shut down"));
    const QJsonObject body{
        {QStringLiteral("email"), email},
        {QStringLiteral("code_challenge"), s256Challenge(verifier)},
        {QStringLiteral("code_challenge_method"), QStringLiteral("s256")},
        {QStringLiteral("gotrue_meta_security"),
         QJsonObject{{QStringLiteral("captcha_token"), QJsonValue::Null}}},
    };
    const QString redirect =
        QString::fromUtf8(QUrl::toPercentEncoding(QString::fromLatin1(linkRedirect)));
    co_await call("POST", QStringLiteral("/recover?redirect_to=") + redirect, compact(body),
                  QString());
}

QCoro::Task<AuthUser> AuthClient::updatePassword(QString password)
{
    QPointer<AuthClient> self(this);
    if (!m_session)
        throw AuthError(QStringLiteral("Auth session missing!"), 400,
                        QStringLiteral("session_not_found"));
    const quint64 generation = m_generation;
    const QString token = co_await accessToken();
    if (!self)
        throw TransportError(QStringLiteral("The backend client is shut down"));
    const QJsonObject body{{QStringLiteral("password"), password},
                           {QStringLiteral("code_challenge"), QJsonValue::Null},
                           {QStringLiteral("code_challenge_method"), QJsonValue::Null}};
    const QJsonObject answer = co_await call("PUT", QStringLiteral("/user"), compact(body), token);
    if (!self)
        throw TransportError(QStringLiteral("The backend client is shut down"));
    AuthUser user;
    try {
        user = AuthUser::fromJson(answer);
    } catch (const DataFormatError& error) {
        throw UnexpectedResponseError(error.message());
    }
    // Only the session the change was made for takes the answer: after a sign-out or another
    // sign-in meanwhile, nothing changes here.
    if (m_session && generation == m_generation) {
        AuthSession updated = *m_session;
        updated.user = user;
        m_recoveryPending = false;
        setSession(updated, AuthEvent::UserUpdated);
    }
    co_return user;
}

QCoro::Task<void> AuthClient::signOut()
{
    const QString token = m_session ? m_session->accessToken : QString();
    ++m_generation;
    setSession(std::nullopt, AuthEvent::SignedOut);
    m_verifierStore.remove(); // a pending sign-up link ends with the sign-out
    if (token.isEmpty())
        co_return;
    try {
        co_await call("POST", QStringLiteral("/logout?scope=local"), QByteArrayLiteral("{}"),
                      token);
    } catch (const AuthError& error) {
        if (error.status() == 401 || error.status() == 403 || error.status() == 404)
            co_return;
        throw;
    }
}

QCoro::Task<AuthUser> AuthClient::getUser()
{
    if (!m_session)
        throw AuthError(QStringLiteral("Auth session missing!"), 400,
                        QStringLiteral("session_not_found"));
    const QString token = co_await accessToken();
    const QJsonObject answer = co_await call("GET", QStringLiteral("/user"), QByteArray(), token);
    try {
        co_return AuthUser::fromJson(answer);
    } catch (const DataFormatError& error) {
        throw UnexpectedResponseError(error.message());
    }
}

QCoro::Task<QString> AuthClient::accessToken()
{
    QPointer<AuthClient> self(this);
    if (!m_session)
        co_return QString(m_settings.anonKey); // a copy: co_return of an lvalue moves from it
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
    if (!self || !m_session)
        throw AuthError(QStringLiteral("Auth session missing!"), 400,
                        QStringLiteral("session_not_found"));
    co_return QString(m_session->accessToken);
}

QCoro::Task<void> AuthClient::refreshSession()
{
    QPointer<AuthClient> self(this);
    if (!m_session)
        throw AuthError(QStringLiteral("Auth session missing!"), 400,
                        QStringLiteral("session_not_found"));
    if (!m_refreshing)
        runRefresh();
    if (m_refreshing)
        co_await qCoro(this, &AuthClient::refreshSettled);
    if (!self)
        throw TransportError(QStringLiteral("The backend client is shut down"));
    if (m_refreshError)
        std::rethrow_exception(m_refreshError);
}

QCoro::Task<AuthSession> AuthClient::requestRefresh(QString refreshToken)
{
    const QJsonObject body{{QStringLiteral("refresh_token"), refreshToken}};
    const QJsonObject answer = co_await call(
        "POST", QStringLiteral("/token?grant_type=refresh_token"), compact(body), QString());
    co_return sessionFrom(answer);
}

// One refresh at a time. Network failures and 5xx are retried (400 ms, 800 ms, …) while the
// next attempt still starts within one tick of the first; the service's refusal ends the
// session, except a reused token while the access token is still valid.
QCoro::Task<void> AuthClient::runRefresh()
{
    QPointer<AuthClient> self(this);
    m_refreshing = true;
    m_refreshError = nullptr;
    const quint64 generation = m_generation;
    const QString refreshToken = m_session ? m_session->refreshToken : QString();
    const auto started = std::chrono::steady_clock::now();
    auto delay = std::chrono::milliseconds(400);
    std::exception_ptr failure;
    std::optional<AuthSession> refreshed;
    for (;;) {
        try {
            refreshed = co_await requestRefresh(refreshToken);
            failure = nullptr;
            break;
        } catch (const TransportError&) {
            failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
            break;
        }
        if (!self)
            co_return;
        if (std::chrono::steady_clock::now() + delay - started >=
            std::chrono::milliseconds(tickMilliseconds))
            break;
        co_await QCoro::sleepFor(delay);
        if (!self)
            co_return;
        delay = std::min(delay * 2, std::chrono::milliseconds(10000));
    }
    if (!self)
        co_return;

    if (generation == m_generation) {
        if (refreshed) {
            setSession(*refreshed, AuthEvent::TokenRefreshed);
        } else {
            try {
                std::rethrow_exception(failure);
            } catch (const TransportError& error) {
                Q_EMIT refreshFailed(error.message());
            } catch (const AuthError& error) {
                const bool stillValid = m_session && !m_session->expiresWithin(m_settings.now(), 0);
                if (!(error.code() == QLatin1String("refresh_token_already_used") && stillValid)) {
                    ++m_generation;
                    setSession(std::nullopt, AuthEvent::SignedOut);
                }
            } catch (...) {
                Q_EMIT refreshFailed(QStringLiteral("The session could not be refreshed"));
            }
        }
    }
    // Otherwise a sign-in or sign-out happened meanwhile: its session stands.
    if (!self)
        co_return;
    m_refreshError = failure;
    m_refreshing = false;
    Q_EMIT refreshSettled();
}

} // namespace torv
