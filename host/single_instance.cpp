#include "single_instance.h"

#include "services/links/app_links.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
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

// Whether the process at the other end of a connected local socket runs as this user. Where the
// kernel cannot tell, nobody is trusted.
bool peerIsThisUser(qintptr descriptor)
{
#ifdef Q_OS_LINUX
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (descriptor < 0 ||
        ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        size != sizeof peer)
        return false;
    return peer.uid == ::getuid();
#elif defined(Q_OS_UNIX)
    uid_t uid = 0;
    gid_t gid = 0;
    return descriptor >= 0 && ::getpeereid(static_cast<int>(descriptor), &uid, &gid) == 0 &&
           uid == ::getuid();
#else
    Q_UNUSED(descriptor);
    return true; // named pipes with the user's access only
#endif
}

// The folder made if missing, and made private if it is this user's own; true when it is
// private afterwards. A folder someone else made, or a symlink, is left alone and refused.
bool makePrivateFolder(const QString& path)
{
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    ::mkdir(native.constData(), 0700);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return SingleInstance::isPrivateFolder(path);
#else
    return QDir().mkpath(path);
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

bool SingleInstance::isPrivateFolder(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0 &&
           S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
#else
    return !path.isEmpty() && QFileInfo(path).isDir();
#endif
}

QString SingleInstance::defaultName()
{
    const QString base = QStringLiteral("torvane-ai-") + userTag();
    // A shared folder such as /tmp will not do: whoever listens there first under the name would
    // get every later start's link.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime))
        return QDir(runtime).filePath(base);
    const QString inTemp = QDir(QDir::tempPath()).filePath(base);
    if (makePrivateFolder(inTemp))
        return QDir(inTemp).filePath(base);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty() && QDir().mkpath(cache)) {
        const QString inCache = QDir(cache).filePath(QStringLiteral("torvane-ai"));
        if (makePrivateFolder(inCache))
            return QDir(inCache).filePath(base);
    }
    return {};
}

SingleInstance::Claim SingleInstance::claim(const QUrl& link)
{
    if (m_name.isEmpty())
        return Claim::CannotListen;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(static_cast<int>(timeout.count()))) {
        // Nobody listens: no instance, or a socket file left by one that crashed.
        return listen() ? Claim::First : Claim::CannotListen;
    }
    if (!peerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return Claim::ForeignListener;
    }
    const QByteArray message =
        (link.isEmpty() ? kRaise : kLinkPrefix + link.toEncoded()) + QByteArrayLiteral("\n");
    socket.write(message);
    socket.waitForBytesWritten(static_cast<int>(timeout.count()));
    QByteArray answer;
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
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        // A client that sends nothing, or never a whole line, is cut off.
        QTimer::singleShot(timeout, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (socket->property("torvDone").toBool())
                return;
            const qsizetype end = socket->peek(maxMessageBytes + 1).indexOf('\n');
            if (end < 0) {
                if (socket->bytesAvailable() > maxMessageBytes)
                    socket->abort();
                return;
            }
            const std::optional<QUrl> message = parseMessage(socket->read(end));
            socket->setProperty("torvDone", true);
            if (!message) {
                socket->abort();
                return;
            }
            socket->write(kOk);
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
    const QUrl link = AppLinks::linkFromArguments(arguments.mid(1));
    const SingleInstance::Claim claim = instance->claim(link);
    switch (claim) {
    case SingleInstance::Claim::First:
        if (!link.isEmpty())
            links.deliver(link);
        return std::nullopt;
    case SingleInstance::Claim::HandedOver: delete instance; return 0;
    case SingleInstance::Claim::NoAnswer:
        std::fprintf(stderr, "torvane-ai: another instance is running but does not answer\n");
        delete instance;
        return 1;
    case SingleInstance::Claim::ForeignListener:
    case SingleInstance::Claim::CannotListen: {
        // The app still runs; later starts just open windows of their own.
        const QString why =
            claim == SingleInstance::Claim::ForeignListener
                ? QStringLiteral("another user listens on ") + SingleInstance::defaultName()
            : instance->errorString().isEmpty() ? QStringLiteral("no private folder for the socket")
                                                : instance->errorString();
        std::fprintf(stderr, "torvane-ai: cannot listen for later starts: %s\n", qPrintable(why));
        delete instance;
        if (!link.isEmpty())
            links.deliver(link);
        return std::nullopt;
    }
    }
    return 1;
}

} // namespace torv
