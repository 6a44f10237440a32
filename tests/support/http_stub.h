/*
 * Accepts local connections, gathers each one's bytes until a whole request is there, records it
 * and sends back the next queued reply. Data runs from the socket's readyRead through onData to
 * answer, which closes the connection, so each connection carries one request. Everything runs on
 * signals, so the thread that owns the stub must run its event loop while a client waits. Queue a
 * reply before its request is answered, or the client gets the fallback 404.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <utility>

// A tiny HTTP/1.1 server on 127.0.0.1 for answers the real backend never gives (a plain-text
// 500, a numeric error code…). Answers the queued replies in order and records each request.
class HttpStub : public QObject {
    Q_OBJECT
public:
    struct Reply {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
    };
    struct Request {
        QByteArray method;
        QByteArray target;                     // path and query as sent
        QHash<QByteArray, QByteArray> headers; // lower-cased names
        QByteArray body;
    };

    explicit HttpStub(QObject* parent = nullptr)
        : QObject(parent)
    {
        // Port 0 lets the system pick a free port, so stubs can run side by side; url() reads back
        // the one chosen.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                // Bytes that came in before the connect above gave no signal to this slot, so they
                // are read here.
                if (socket->bytesAvailable() > 0)
                    onData(socket);
            }
        });
    }

    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
    }
    void enqueue(Reply reply) { m_replies.append(std::move(reply)); }
    // While held, requests are read and recorded but answered only once released, so a
    // test can look at what a client shows while it waits.
    void holdReplies() { m_holding = true; }
    void releaseReplies()
    {
        m_holding = false;
        // A client may hang up while held; its socket is then deleted and the QPointer reads null,
        // which the loop skips.
        const QList<QPointer<QTcpSocket>> waiting = std::exchange(m_waiting, {});
        for (const QPointer<QTcpSocket>& socket : waiting)
            if (socket)
                answer(socket);
    }
    const QList<Request>& requests() const { return m_requests; }

private:
    void onData(QTcpSocket* socket)
    {
        // A request can arrive in pieces, so its bytes add up here across calls until it is
        // complete.
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        // Without the header the body counts as empty. With the blank line found at 60 and a
        // length of 5, parsing waits for 69 bytes.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        m_buffers.remove(socket);
        m_requests.append(request);
        if (m_holding)
            m_waiting.append(socket);
        else
            answer(socket);
    }

    void answer(QTcpSocket* socket)
    {
        // The reply is taken when answering, not on arrival, so one queued while requests are held
        // still serves them.
        const Reply reply = m_replies.isEmpty() ? Reply{404, "text/plain", "no reply queued"}
                                                : m_replies.takeFirst();
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\n";
        out += "Content-Type: " + reply.contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(reply.body.size()) +
               "\r\nConnection: close\r\n\r\n";
        out += reply.body;
        socket->write(out);
        // Closes only after the pending bytes are written, so the reply is not cut short.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QList<Reply> m_replies;
    QList<Request> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    bool m_holding = false;
    QList<QPointer<QTcpSocket>> m_waiting;
};
