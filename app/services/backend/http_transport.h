#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <QNetworkAccessManager>

namespace torv {

struct HttpResponse {
    int status = 0; // 0: no HTTP answer arrived (see errorString)
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QString errorString;

    bool arrived() const { return status > 0; }
    bool ok() const { return status >= 200 && status < 300; }
    QByteArray header(const QByteArray& name) const; // case-insensitive; empty when absent
    // The Content-Type without parameters, lower-cased ("application/json").
    QByteArray mediaType() const;
};

// Sends requests on the process's one QNetworkAccessManager and awaits the whole answer.
class HttpTransport : public QObject {
    Q_OBJECT
public:
    explicit HttpTransport(QNetworkAccessManager* manager, QObject* parent = nullptr);

    QCoro::Task<HttpResponse> send(QByteArray method, QNetworkRequest request,
                                   QByteArray body = {});

    QNetworkAccessManager* manager() const { return m_manager; }

Q_SIGNALS:
    // Every request as it leaves, for diagnostics and tests (never carries headers).
    void requestSent(const QByteArray& method, const QUrl& url);
    // Every request once it ended: its HTTP status, 0 when no answer arrived.
    void answered(int status);

private:
    QPointer<QNetworkAccessManager> m_manager;
};

} // namespace torv
