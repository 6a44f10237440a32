/*
 * Calls a named edge function with the signed-in user's token and decodes the reply by its media
 * type. Each call first awaits the token, then sends the request, and only then sorts the outcome
 * into a transport failure, an HTTP error or a result. The client may be destroyed during a wait,
 * so it is checked again before further use.
 */
#include "services/backend/functions_client.h"

#include "services/backend/backend_client.h"
#include "services/backend/backend_errors.h"
#include "services/backend/http_transport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>

namespace torv {
namespace {

QJsonValue decode(const HttpResponse& response, const QByteArray& mediaType)
{
    if (mediaType == "application/json") {
        if (response.body.isEmpty())
            return QString();
        QJsonParseError error{};
        // QJsonDocument only takes containers; wrap to accept any JSON value.
        const QJsonDocument document = QJsonDocument::fromJson("[" + response.body + "]", &error);
        // The size test rejects text that is valid only inside the wrapper: "1,2" becomes "[1,2]"
        // with two elements, so it is returned as text.
        if (error.error == QJsonParseError::NoError && document.isArray() &&
            document.array().size() == 1)
            return document.array().first();
    }
    return QString::fromUtf8(response.body);
}

} // namespace

FunctionsClient::FunctionsClient(BackendClient& client, QObject* parent)
    : QObject(parent)
    , m_client(&client)
{
}

QCoro::Task<FunctionResponse> FunctionsClient::invoke(QString name, QByteArray jsonBody)
{
    // A copy in the coroutine frame stays readable even if this object is destroyed during an
    // await, while `m_client` would not.
    QPointer<BackendClient> client = m_client;
    if (!client)
        throw TransportError(QStringLiteral("The backend client is shut down"));
    const QString bearer = co_await client->auth().accessToken();
    if (!client)
        throw TransportError(QStringLiteral("The backend client is shut down"));

    QNetworkRequest request(client->functionUrl(name));
    // This reference points into the client, so it must not be used after the next await.
    const BackendSettings& settings = client->settings();
    request.setRawHeader("apikey", settings.anonKey.toUtf8());
    request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    request.setRawHeader("X-Client-Info", settings.clientInfo.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(static_cast<int>(settings.functionTimeout.count()));

    const HttpResponse response = co_await client->transport().send("POST", request, jsonBody);
    // Comes first because a missing answer has status 0, which would otherwise end as a
    // FunctionHttpError.
    if (!response.arrived())
        throw TransportError(response.errorString);

    FunctionResponse result;
    result.status = response.status;
    result.mediaType =
        response.mediaType().isEmpty() ? QByteArrayLiteral("text/plain") : response.mediaType();
    result.raw = response.body;
    result.data = decode(response, result.mediaType);
    // Thrown after decoding so that the error can carry the function's own explanation.
    if (!response.ok())
        throw FunctionHttpError(response.status, result.data);
    co_return result;
}

} // namespace torv
