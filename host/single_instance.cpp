/*
 * Makes one process per user the listener on a local socket and lets later starts pass their link
 * to it. claim() plays the client first and turns into the server only when nobody can be reached.
 * accept() serves the connections from the event loop, while claim() blocks with timeouts.
 * claimSingleInstance() turns the outcome into either going on or an exit code.
 */
#include "single_instance.h"

#include "services/links/app_links.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace torv {
namespace {

const QByteArray kRaise = QByteArrayLiteral("raise");
const QByteArray kLinkPrefix = QByteArrayLiteral("link ");
const QByteArray kOk = QByteArrayLiteral("ok\n");

// Keeps the names of different users apart, which matters when the socket lands in a temporary
// folder they share.
QString userTag()
{
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME", QStringLiteral("user"));
#endif
}

// A message of the wire, checked: a raise request (empty link) or an app link.
std::optional<QUrl> parseMessage(const QByteArray& line)
{
    // The line comes without its newline. A raise request is a present but empty QUrl, which
    // differs from nullopt, the mark of a message to drop.
    if (line == kRaise)
        return QUrl();
    if (!line.startsWith(kLinkPrefix))
        return std::nullopt;
    const QUrl link(QString::fromUtf8(line.mid(kLinkPrefix.size())), QUrl::StrictMode);
    if (!AppLinks::isAppLink(link))
        return std::nullopt;
    return link;
}

} // namespace

SingleInstance::SingleInstance(AppLinks& links, QString name, QObject* parent)
    : QObject(parent)
    , m_links(links)
    , m_name(std::move(name))
{
    // Has to be set before listen(), as the access rights are applied when the socket is created.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

QString SingleInstance::defaultName()
{
    const QString base = QStringLiteral("torvane-ai-") + userTag();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A variable that names no existing folder is ignored. With a full path the socket is made
    // exactly there; a bare name is placed by Qt.
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(base);
    return base;
}

SingleInstance::Claim SingleInstance::claim(const QUrl& link)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(static_cast<int>(timeout.count()))) {
        // Nobody listens: no instance, or a socket file left by one that crashed.
        return listen() ? Claim::First : Claim::CannotListen;
    }
    // toEncoded() percent-encodes the link, so the newline added here is the one that ends the
    // message.
    const QByteArray message =
        (link.isEmpty() ? kRaise : kLinkPrefix + link.toEncoded()) + QByteArrayLiteral("\n");
    socket.write(message);
    socket.waitForBytesWritten(static_cast<int>(timeout.count()));
    QByteArray answer;
    // The answer may come in pieces, such as "o" and then "k\n". Each wait gets the full timeout
    // again, and a timeout or a closed connection ends the loop with whatever has arrived.
    while (answer.size() < kOk.size() && socket.waitForReadyRead(static_cast<int>(timeout.count())))
        answer += socket.readAll();
    return answer.startsWith(kOk) ? Claim::HandedOver : Claim::NoAnswer;
}

bool SingleInstance::listen()
{
    if (m_server.listen(m_name))
        return true;
    // Done only after a first attempt failed, and claim() has by then found nobody to connect to.
    // A socket file left by a crash blocks the name until it is removed.
    QLocalServer::removeServer(m_name);
    return m_server.listen(m_name);
}

void SingleInstance::accept()
{
    // One signal may stand for several waiting connections, so all are taken.
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A client that sends nothing, or never a whole line, is cut off.
        QTimer::singleShot(timeout, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (socket->property("torvDone").toBool())
                return;
            // Peeking leaves an incomplete line in the buffer for the next readyRead. One byte
            // more than the limit is looked at so that a line of exactly 4096 bytes still shows
            // its newline, at index 4096. With 4097 bytes and no newline among them, the client is
            // cut off.
            const qsizetype end = socket->peek(maxMessageBytes + 1).indexOf('\n');
            if (end < 0) {
                if (socket->bytesAvailable() > maxMessageBytes)
                    socket->abort();
                return;
            }
            const std::optional<QUrl> message = parseMessage(socket->read(end));
            // Set before answering, so further data on this connection is ignored.
            socket->setProperty("torvDone", true);
            if (!message) {
                socket->abort();
                return;
            }
            socket->write(kOk);
            // Closes only after the pending answer has been written.
            socket->disconnectFromServer();
            if (!message->isEmpty())
                m_links.deliver(*message);
            m_links.requestRaise();
        });
    }
}

std::optional<int> claimSingleInstance(const QStringList& arguments, AppLinks& links)
{
    // Lives as long as the application: it is the listener later starts talk to.
    auto* instance = new SingleInstance(links, SingleInstance::defaultName(), qApp);
    // The first argument is the program's own name.
    const QUrl link = AppLinks::linkFromArguments(arguments.mid(1));
    switch (instance->claim(link)) {
    case SingleInstance::Claim::First:
        if (!link.isEmpty())
            links.deliver(link);
        return std::nullopt;
    case SingleInstance::Claim::HandedOver: delete instance; return 0;
    case SingleInstance::Claim::NoAnswer:
        std::fprintf(stderr, "torvane-ai: another instance is running but does not answer\n");
        delete instance;
        return 1;
    case SingleInstance::Claim::CannotListen:
        // The app still runs; later starts just open windows of their own.
        std::fprintf(stderr, "torvane-ai: cannot listen for later starts: %s\n",
                     qPrintable(instance->errorString()));
        // Deleted only now because errorString() above still needed it.
        delete instance;
        if (!link.isEmpty())
            links.deliver(link);
        return std::nullopt;
    }
    return 1;
}

} // namespace torv
