/*
 * Turns authentication operations into HTTP requests, and their answers into a JSON object or a
 * typed error. The public methods build a body and a path and hand both to call(), which has
 * request() add the address, headers and time-out, sends the result and sorts the answer by
 * status. Reading a session or a user out of the object is a separate step, through sessionFrom
 * and userFrom. The settings are held by reference and must outlive this object, while the
 * transport is tracked by a QPointer and may go first.
 */
#include "services/backend/auth_requests.h"

#include "core/json/json_reader.h"
#include "services/backend/http_transport.h"
#include "services/backend/pkce_link.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QUrl>

namespace torv {
namespace {

// Goes out with each request; the layout of a refusal that authErrorFrom reads depends on the
// version the service answers in.
constexpr auto apiVersion = "2024-01-01";

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Where a link of the code flow is to come back to, as a query parameter's value.
QString encodedLinkRedirect()
{
    // Encoding the reserved characters, such as ':' and '/', keeps the whole address one value of
    // redirect_to; a bare '&' in it would start another parameter.
    return QString::fromUtf8(QUrl::toPercentEncoding(QString::fromLatin1(pkce::linkRedirect)));
}

// A null QJsonValue keeps its key, giving {"captcha_token":null}; an undefined one would drop the
// key from the object.
QJsonObject noCaptcha() { return QJsonObject{{QStringLiteral("captcha_token"), QJsonValue::Null}}; }

// A refusal is a message and a code, laid out in one of three shapes:
//   2024-01-01, with an X-Supabase-Api-Version header: {"code": "…", "message": "…"}
//   legacy: {"code": <status>, "error_code": "…", "msg": "…"}
//   OAuth, from the token endpoint: {"error": "…", "error_description": "…"}
// They say the same thing, so one reading serves all three: the message is the first text
// among their message keys, and the code is read from the key the shape keeps it under (a
// legacy "code" is the status; OAuth's "error" is not taken for a code).
AuthError authErrorFrom(const HttpResponse& response)
{
    if (response.body.trimmed().isEmpty())
        return AuthError(
            QStringLiteral("Received an empty response with status code %1").arg(response.status),
            response.status, QString());
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    // A body that is no JSON object, such as a plain text page, becomes the message as it stands,
    // with an empty code.
    if (!document.isObject())
        return AuthError(QString::fromUtf8(response.body), response.status, QString());
    const QJsonObject body = document.object();
    QString message;
    // The order matters for the OAuth shape, which has two texts: "error_description" is tried
    // before "error", so the readable sentence wins over the short identifier.
    for (const char* key : {"msg", "message", "error_description", "error"}) {
        const QJsonValue value = body.value(QLatin1String(key));
        if (value.isString()) {
            message = value.toString();
            break;
        }
    }
    // Also reached when the first text found is itself empty, because the loop stops at it; the
    // raw body then serves as the message.
    if (message.isEmpty())
        message = QString::fromUtf8(response.body);
    // Just the presence of the header counts, not its value. Without it, {"code": 400,
    // "error_code": "x", "msg": "m"} gives message "m" and code "x"; the number under "code" is
    // never read.
    const bool newShape = !response.header("X-Supabase-Api-Version").isEmpty();
    const QJsonValue code =
        body.value(newShape ? QStringLiteral("code") : QStringLiteral("error_code"));
    return AuthError(message, response.status, code.isString() ? code.toString() : QString());
}

} // namespace

AuthRequests::AuthRequests(const BackendSettings& settings, HttpTransport& transport)
    : m_settings(settings)
    , m_transport(&transport)
{
}

// Not a coroutine itself: the reference parameters are used up while the body is built, before the
// task is returned. Made a coroutine, it could find them dangling after a suspension. The same
// holds for the other request methods below.
QCoro::Task<QJsonObject> AuthRequests::signUp(const QString& email, const QString& password,
                                              const QString& codeChallenge) const
{
    const QJsonObject body{
        {QStringLiteral("email"), email},
        {QStringLiteral("password"), password},
        {QStringLiteral("data"), QJsonValue::Null},
        {QStringLiteral("gotrue_meta_security"), noCaptcha()},
        {QStringLiteral("code_challenge"), codeChallenge},
        {QStringLiteral("code_challenge_method"), QStringLiteral("s256")},
    };
    return call("POST", QStringLiteral("/signup?redirect_to=") + encodedLinkRedirect(),
                compact(body), QString());
}

QCoro::Task<QJsonObject> AuthRequests::exchangeCode(const QString& code,
                                                    const QString& codeVerifier) const
{
    const QJsonObject body{{QStringLiteral("auth_code"), code},
                           {QStringLiteral("code_verifier"), codeVerifier}};
    // No bearer is passed, so the anon key stands in: the code and its verifier are what identify
    // the user here.
    return call("POST", QStringLiteral("/token?grant_type=pkce"), compact(body), QString());
}

QCoro::Task<QJsonObject> AuthRequests::signInWithPassword(const QString& email,
                                                          const QString& password) const
{
    const QJsonObject body{
        {QStringLiteral("email"), email},
        {QStringLiteral("password"), password},
        {QStringLiteral("gotrue_meta_security"), noCaptcha()},
    };
    return call("POST", QStringLiteral("/token?grant_type=password"), compact(body), QString());
}

QCoro::Task<QJsonObject> AuthRequests::recover(const QString& email,
                                               const QString& codeChallenge) const
{
    const QJsonObject body{
        {QStringLiteral("email"), email},
        {QStringLiteral("code_challenge"), codeChallenge},
        {QStringLiteral("code_challenge_method"), QStringLiteral("s256")},
        {QStringLiteral("gotrue_meta_security"), noCaptcha()},
    };
    return call("POST", QStringLiteral("/recover?redirect_to=") + encodedLinkRedirect(),
                compact(body), QString());
}

QCoro::Task<QJsonObject> AuthRequests::updatePassword(const QString& accessToken,
                                                      const QString& password) const
{
    const QJsonObject body{{QStringLiteral("password"), password},
                           {QStringLiteral("code_challenge"), QJsonValue::Null},
                           {QStringLiteral("code_challenge_method"), QJsonValue::Null}};
    // Runs as the signed-in user: the access token replaces the anon key as bearer, as it does for
    // signOut and user.
    return call("PUT", QStringLiteral("/user"), compact(body), accessToken);
}

QCoro::Task<QJsonObject> AuthRequests::signOut(const QString& accessToken) const
{
    return call("POST", QStringLiteral("/logout?scope=local"), QByteArrayLiteral("{}"),
                accessToken);
}

QCoro::Task<QJsonObject> AuthRequests::user(const QString& accessToken) const
{
    return call("GET", QStringLiteral("/user"), QByteArray(), accessToken);
}

QCoro::Task<QJsonObject> AuthRequests::refresh(const QString& refreshToken) const
{
    const QJsonObject body{{QStringLiteral("refresh_token"), refreshToken}};
    return call("POST", QStringLiteral("/token?grant_type=refresh_token"), compact(body),
                QString());
}

QNetworkRequest AuthRequests::request(const QString& pathAndQuery, const QString& bearer) const
{
    QUrl url = m_settings.url;
    QString path = pathAndQuery;
    QString query;
    // The query has to be split off because setPath would escape the '?' as part of the path.
    // "/token?grant_type=pkce" becomes path "/token" and query "grant_type=pkce".
    const qsizetype mark = pathAndQuery.indexOf(QLatin1Char('?'));
    if (mark >= 0) {
        path = pathAndQuery.left(mark);
        query = pathAndQuery.mid(mark + 1);
    }
    QString basePath = url.path();
    // Trailing slashes go so that the join has exactly one: a base path of "/base/" gives
    // "/base/auth/v1/token", and "/" gives "/auth/v1/token".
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
    // Qt takes this number as milliseconds in an int, so requestTimeout has to count milliseconds
    // and fit that range.
    req.setTransferTimeout(static_cast<int>(m_settings.requestTimeout.count()));
    return req;
}

// The parameters are taken by value so that they live in the coroutine frame while the request is
// under way. Failures thrown here reach the caller when it awaits the task.
QCoro::Task<QJsonObject> AuthRequests::call(QByteArray method, QString pathAndQuery,
                                            QByteArray body, QString bearer) const
{
    // Nothing of this object is used after the answer arrives: its owner may be gone by then.
    QPointer<HttpTransport> transport = m_transport;
    if (!transport)
        throw clientShutDown();
    const HttpResponse response =
        co_await transport->send(method, request(pathAndQuery, bearer), body);
    // Checked before the status, which means something only once a response has arrived.
    if (!response.arrived())
        throw TransportError(response.errorString);
    // A 5xx counts as an outage and not as a verdict on the user's credentials: 503 gives a
    // TransportError carrying 503, while 401 goes on to become an AuthError.
    if (response.status >= 500)
        throw TransportError(
            QStringLiteral("The authentication service failed (HTTP %1)").arg(response.status),
            response.status);
    if (!response.ok())
        throw authErrorFrom(response);
    // A success without a body is a valid answer and yields an empty object, so callers that need
    // fields must check for them.
    if (response.body.trimmed().isEmpty())
        co_return QJsonObject();
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    if (!document.isObject())
        throw UnexpectedResponseError(
            QStringLiteral("The authentication service sent no JSON object"));
    co_return document.object();
}

AuthSession sessionFrom(const QJsonObject& answer)
{
    // AuthSession::fromJson has three results: a session, nullopt without an "access_token", or a
    // DataFormatError. The last two both leave here as UnexpectedResponseError, so an answer that
    // may rightly lack a session must be tested before it is passed in.
    try {
        if (auto session = AuthSession::fromJson(answer))
            return *session;
    } catch (const DataFormatError& error) {
        throw UnexpectedResponseError(
            QStringLiteral("The authentication service sent a malformed session: %1")
                .arg(error.message()));
    }
    throw UnexpectedResponseError(QStringLiteral("The authentication service sent no session"));
}

AuthUser userFrom(const QJsonObject& answer)
{
    try {
        return AuthUser::fromJson(answer);
    } catch (const DataFormatError& error) {
        throw UnexpectedResponseError(error.message());
    }
}

// Returns the error without throwing it, as clientShutDown does too; the caller writes the throw.
AuthError sessionMissing()
{
    return AuthError(QStringLiteral("Auth session missing!"), 400,
                     QStringLiteral("session_not_found"));
}

TransportError clientShutDown()
{
    // The status stays at its default 0, the value for a failure without any response.
    return TransportError(QStringLiteral("The backend client is shut down"));
}

} // namespace torv
