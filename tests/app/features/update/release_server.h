/*
 * Serves update manifests and release images over HTTPS on the loopback address, with certificates
 * that the openssl tool makes at run time. TestCa runs the tool in its constructor; its
 * serverConfiguration() goes into a ReleaseServer and its authority() to the client that has to
 * accept that server. For each connection, onData gathers bytes until the headers are complete,
 * logs the request, and then answers the manifest, parks the image request or passes it to
 * answerImage. Every answer leaves through send, which closes the connection, so a connection
 * carries one request. The setters change state that is read when an answer is made, so they also
 * affect requests still waiting.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <utility>

// A certificate authority made for one test run, and a server certificate for 127.0.0.1
// signed by it; the client trusts the authority and nothing else changes.
class TestCa {
public:
    // Empty when the openssl tool failed; ok() says which.
    TestCa()
    {
        const QString d = m_dir.path() + QLatin1Char('/');
        QFile ext(d + QStringLiteral("server.ext"));
        if (!ext.open(QIODevice::WriteOnly))
            return;
        // The client matches the address it dialled against subjectAltName, so the IP entry is
        // needed besides the CN. It goes through an extension file because the signing command
        // below takes its extensions from there.
        ext.write("subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n");
        ext.close();
        // Shared by both key requests. With -nodes the keys are written unencrypted, so nothing
        // prompts for a passphrase and QSslKey can read the file without one.
        const QStringList ec{
            QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        // The order matters: signing needs ca.crt and ca.key from the first command and server.csr
        // from the second. The && chain stops at the first command that fails.
        const bool made =
            run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                QStringList{QStringLiteral("-keyout"), d + QStringLiteral("ca.key"),
                            QStringLiteral("-out"), d + QStringLiteral("ca.crt"),
                            QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                            QStringLiteral("/CN=Update test CA"), QStringLiteral("-addext"),
                            QStringLiteral("basicConstraints=critical,CA:TRUE"),
                            QStringLiteral("-addext"),
                            QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}) &&
            run(QStringList{QStringLiteral("req")} + ec +
                QStringList{QStringLiteral("-keyout"), d + QStringLiteral("server.key"),
                            QStringLiteral("-out"), d + QStringLiteral("server.csr"),
                            QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}) &&
            run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                 d + QStringLiteral("server.csr"), QStringLiteral("-CA"),
                 d + QStringLiteral("ca.crt"), QStringLiteral("-CAkey"),
                 d + QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                 QStringLiteral("-out"), d + QStringLiteral("server.crt"), QStringLiteral("-days"),
                 QStringLiteral("2"), QStringLiteral("-extfile"),
                 d + QStringLiteral("server.ext")});
        if (!made)
            return;
        // fromPath returns a list, and value(0) yields a null certificate when nothing was read,
        // which ok() then reports.
        m_ca = QSslCertificate::fromPath(d + QStringLiteral("ca.crt")).value(0);
        m_server = QSslCertificate::fromPath(d + QStringLiteral("server.crt")).value(0);
        // The algorithm given to QSslKey has to match the key type requested above; a mismatch
        // leaves m_key null.
        QFile key(d + QStringLiteral("server.key"));
        if (key.open(QIODevice::ReadOnly))
            m_key = QSslKey(&key, QSsl::Ec);
    }

    // An early return in the constructor leaves these members null, so checking them covers each
    // way the setup can fail. Check this before using the other accessors.
    bool ok() const { return !m_ca.isNull() && !m_server.isNull() && !m_key.isNull(); }
    QSslCertificate authority() const { return m_ca; }
    // The server's certificate and key as PEM files, for a server of its own.
    QString certificateFile() const { return m_dir.filePath(QStringLiteral("server.crt")); }
    // Both paths point into m_dir, which is deleted with this object, so a server started from
    // them needs the TestCa to stay alive.
    QString keyFile() const { return m_dir.filePath(QStringLiteral("server.key")); }
    QSslConfiguration serverConfiguration() const
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(m_server);
        tls.setPrivateKey(m_key);
        // On the server side this means no certificate is requested from the client. How the
        // client verifies the server is unaffected.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        return tls;
    }

private:
    // Blocks for up to 30 seconds. A tool that cannot be started, a timeout, a crash and a
    // non-zero exit code all count as failure.
    bool run(const QStringList& arguments)
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), arguments);
        return openssl.waitForFinished(30'000) && openssl.exitStatus() == QProcess::NormalExit &&
               openssl.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    QSslCertificate m_ca;
    QSslCertificate m_server;
    QSslKey m_key;
};

// A small HTTPS release server on 127.0.0.1: the update manifest at the endpoint's path and
// release images by path, with byte ranges (206 + Content-Range) unless told to ignore them.
// It can answer a fixed status instead, or cut the next transfer after some bytes.
class ReleaseServer : public QObject {
    Q_OBJECT
public:
    static inline const QByteArray kManifestPath = "/wp-json/torvane/v1/update";

    // One entry per request whose headers arrived in full, manifest and image requests alike, in
    // order of arrival.
    struct Request {
        QByteArray target; // path and query as sent
        QByteArray range;  // the Range header, empty when none
    };

    explicit ReleaseServer(const QSslConfiguration& tls, QObject* parent = nullptr)
        : QObject(parent)
    {
        m_server.setSslConfiguration(tls);
        // Port 0 lets the system pick a free port, so parallel runs do not collide. url() reads
        // the chosen port back.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                // Bytes that arrived before the readyRead connection was made would raise no
                // further signal by themselves, so they are handled here.
                if (socket->bytesAvailable() > 0)
                    onData(socket);
            }
        });
    }

    QUrl url(const QByteArray& path = {}) const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort()) +
                    QString::fromUtf8(path));
    }
    void setManifest(QByteArray body, int status = 200)
    {
        m_manifest = std::move(body);
        m_manifestStatus = status;
    }
    // Setting the same path again replaces the earlier image.
    void setImage(const QByteArray& path, QByteArray body) { m_images.insert(path, body); }
    void setHonourRanges(bool honour) { m_ranges = honour; }
    // Answers every image request with this status and a short text body (0: normal).
    void setForcedStatus(int status) { m_forcedStatus = status; }
    // Image requests wait unanswered until released (a download that stays running).
    void setStalled(bool stalled)
    {
        m_stalled = stalled;
        if (stalled)
            return;
        // The list is emptied before the answers go out, and m_stalled is already false, so each
        // parked request is answered once.
        const QList<Waiting> waiting = std::exchange(m_waiting, {});
        for (const Waiting& w : waiting) {
            // The socket deletes itself on disconnect; the QPointer is then null and a client that
            // gave up is skipped.
            if (w.socket)
                answerImage(w.socket, w.path, w.range);
        }
    }
    // The next image transfer ends, connection closed, after this many body bytes.
    void cutNextAfter(qint64 bytes) { m_cutAfter = bytes; }
    const QList<Request>& requests() const { return m_requests; }

private:
    struct Waiting {
        QPointer<QTcpSocket> socket;
        QByteArray path;
        QByteArray range;
    };

    void onData(QTcpSocket* socket)
    {
        // Headers may arrive in several pieces, so each socket has its own buffer until the blank
        // line is seen.
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        // This ends the life of the buffer reference above. The lines are copies and stay valid.
        m_buffers.remove(socket);
        Request request;
        // "GET /a?b HTTP/1.1" gives "/a?b". A malformed line gives an empty target, which finds no
        // image.
        request.target = lines.value(0).trimmed().split(' ').value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0 && lines[i].left(colon).trimmed().toLower() == "range")
                request.range = lines[i].mid(colon + 1).trimmed();
        }
        m_requests.append(request);
        const QByteArray path = request.target.split('?').value(0);
        // The manifest is matched before the stall check, so it is still answered while images are
        // held back.
        if (path == kManifestPath)
            return send(socket, m_manifestStatus, {}, m_manifest, false);
        if (m_stalled)
            return m_waiting.append({socket, path, request.range});
        answerImage(socket, path, request.range);
    }

    void answerImage(QTcpSocket* socket, const QByteArray& path, const QByteArray& range)
    {
        if (m_forcedStatus != 0)
            return send(socket, m_forcedStatus, {}, "refused", false);
        if (!m_images.contains(path))
            return send(socket, 404, {}, "no such image", false);
        const QByteArray image = m_images.value(path);
        qint64 from = 0;
        // Only the open-ended form is honoured: "bytes=100-" has 10 characters, so mid(6, 3) gives
        // 100. Other forms, and "bytes=0-", leave the offset at 0 and get the whole image with
        // status 200.
        if (m_ranges && range.startsWith("bytes=") && range.endsWith('-'))
            from = range.mid(6, range.size() - 7).toLongLong();
        // For a 10-byte image the last valid offset is 9; asking from 10 gets 416 with the total
        // size and no body.
        if (from >= image.size() && from > 0)
            return send(socket, 416, "Content-Range: bytes */" + QByteArray::number(image.size()),
                        {}, false);
        if (from > 0)
            return send(socket, 206,
                        "Content-Range: bytes " + QByteArray::number(from) + '-' +
                            QByteArray::number(image.size() - 1) + '/' +
                            QByteArray::number(image.size()),
                        image.mid(from), true);
        send(socket, 200, {}, image, true);
    }

    void send(QTcpSocket* socket, int status, const QByteArray& header, const QByteArray& body,
              bool image)
    {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " X\r\n";
        if (!header.isEmpty())
            out += header + "\r\n";
        out += "Content-Type: application/octet-stream\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
        qint64 bodyBytes = body.size();
        // The Content-Length above still states the full size, so a cut body looks like a broken
        // transfer to the client: 1000 bytes sent of 262144 announced. Only 200 and 206 image
        // answers use up the cut, and resetting it to -1 makes it work once.
        if (image && m_cutAfter >= 0) {
            bodyBytes = std::min(bodyBytes, m_cutAfter);
            m_cutAfter = -1;
        }
        out += body.left(bodyBytes);
        socket->write(out);
        // Qt closes the socket only after the pending data has been written.
        socket->disconnectFromHost();
    }

    QSslServer m_server;
    QByteArray m_manifest;
    int m_manifestStatus = 200;
    QHash<QByteArray, QByteArray> m_images;
    bool m_ranges = true;
    int m_forcedStatus = 0;
    qint64 m_cutAfter = -1;
    bool m_stalled = false;
    QList<Waiting> m_waiting;
    QList<Request> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
