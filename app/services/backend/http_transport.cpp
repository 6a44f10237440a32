/*
 * Sends one request through the shared network manager, suspends until the reply ends and copies
 * status, headers and body into a plain value. A failed request is not thrown: it comes back as a
 * response with status 0 and an error text. Listeners of answered() are told before the caller
 * gets the response.
 */
#include "services/backend/http_transport.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

namespace torv {

QByteArray HttpResponse::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QByteArray HttpResponse::mediaType() const
{
    QByteArray type = header("Content-Type");
    const qsizetype semicolon = type.indexOf(';');
    if (semicolon >= 0)
        type.truncate(semicolon);
    return type.trimmed().toLower();
}

HttpTransport::HttpTransport(QNetworkAccessManager* manager, QObject* parent)
    : QObject(parent)
    , m_manager(manager)
{
}

QCoro::Task<HttpResponse> HttpTransport::send(QByteArray method, QNetworkRequest request,
                                              QByteArray body)
{
    HttpResponse response;
    if (!m_manager) {
        response.errorString = QStringLiteral("network access is shut down");
        co_return response;
    }
    Q_EMIT requestSent(method, request.url());
    QNetworkReply* raw = nullptr;
    if (method == "GET")
        raw = m_manager->get(request);
    else
        raw = m_manager->sendCustomRequest(request, method, body);
    // The reply is released through the event loop, not deleted on the spot, since this coroutine
    // may be resumed from the reply's own signal.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        raw, [](QNetworkReply* r) { r->deleteLater(); });

    // The transport may be destroyed during the wait, so after it only this guarded pointer is
    // used, not the members.
    QPointer<HttpTransport> self(this);
    co_await reply.get();

    // Without an HTTP answer the attribute is an invalid QVariant, which converts to 0.
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = reply->readAll();
    response.headers = reply->rawHeaderPairs();
    if (!response.arrived())
        response.errorString = reply->errorString();
    if (self)
        Q_EMIT self->answered(response.status);
    co_return response;
}

} // namespace torv
