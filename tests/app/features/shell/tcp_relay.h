#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <optional>

// The network path between a test's app and its server: a TCP relay that keeps one address
// for the test's life and passes each connection on to the server's current port. Without
// a port, or when nothing listens there, it closes the connection at once, and the app
// finds the backend unreachable.
class TcpRelay {
public:
    TcpRelay()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection())
                relay(client);
        });
    }

    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
    }

    // Where new connections go from now on (the server's URL); nothing: nowhere.
    void setTarget(const std::optional<QUrl>& target) { m_target = target; }

private:
    void relay(QTcpSocket* client)
    {
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        if (!m_target) {
            client->abort();
            client->deleteLater();
            return;
        }
        auto* upstream = new QTcpSocket(client);
        const auto pass = [](QTcpSocket* from, QTcpSocket* to) {
            QObject::connect(from, &QTcpSocket::readyRead, to,
                             [from, to] { to->write(from->readAll()); });
            QObject::connect(from, &QTcpSocket::disconnected, to,
                             [to] { to->disconnectFromHost(); });
        };
        QObject::connect(upstream, &QTcpSocket::connected, client, [client, upstream, pass] {
            pass(client, upstream);
            pass(upstream, client);
            if (client->bytesAvailable() > 0)
                upstream->write(client->readAll());
        });
        QObject::connect(upstream, &QTcpSocket::errorOccurred, client,
                         [client, upstream](QAbstractSocket::SocketError) {
                             if (upstream->state() != QAbstractSocket::ConnectedState)
                                 client->abort(); // the server is not there
                         });
        upstream->connectToHost(QHostAddress::LocalHost, quint16(m_target->port()));
    }

    QTcpServer m_server;
    std::optional<QUrl> m_target;
};
