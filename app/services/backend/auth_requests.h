#pragma once

#include "services/backend/auth_session.h"
#include "services/backend/backend_errors.h"
#include "services/backend/backend_settings.h"

#include <QJsonObject>
#include <QPointer>

#include <QCoro/QCoroTask>

class QNetworkRequest;

namespace torv {

class HttpTransport;

// The requests of the authentication service, one method each, at <url>/auth/v1 with the
// project's key, the bearer (the anon key when it is empty) and the API version the client
// speaks. An answer is the JSON object sent (empty for an empty body); every failure is one
// of the client's errors: TransportError when the service cannot be reached or fails (5xx),
// AuthError when it refuses, UnexpectedResponseError when it answers something else.
//
// The tasks hold what they need: the requests object may be gone before they finish.
class AuthRequests {
public:
    AuthRequests(const BackendSettings& settings, HttpTransport& transport);

    QCoro::Task<QJsonObject> signUp(const QString& email, const QString& password,
                                    const QString& codeChallenge) const;
    QCoro::Task<QJsonObject> exchangeCode(const QString& code, const QString& codeVerifier) const;
    QCoro::Task<QJsonObject> signInWithPassword(const QString& email,
                                                const QString& password) const;
    QCoro::Task<QJsonObject> recover(const QString& email, const QString& codeChallenge) const;
    QCoro::Task<QJsonObject> updatePassword(const QString& accessToken,
                                            const QString& password) const;
    QCoro::Task<QJsonObject> signOut(const QString& accessToken) const;
    QCoro::Task<QJsonObject> user(const QString& accessToken) const;
    QCoro::Task<QJsonObject> refresh(const QString& refreshToken) const;

private:
    QNetworkRequest request(const QString& pathAndQuery, const QString& bearer) const;
    QCoro::Task<QJsonObject> call(QByteArray method, QString pathAndQuery, QByteArray body,
                                  QString bearer) const;

    const BackendSettings& m_settings;
    QPointer<HttpTransport> m_transport;
};

// The session in an answer; UnexpectedResponseError when there is none or it is malformed.
AuthSession sessionFrom(const QJsonObject& answer);
// The user an answer is; UnexpectedResponseError when it is malformed.
AuthUser userFrom(const QJsonObject& answer);

// The client's own refusals and failures, in the service's vocabulary.
AuthError sessionMissing();
TransportError clientShutDown();

} // namespace torv
