/*
 * Gives a picture an app state whose backend is a small HTTP server inside the tool's own process.
 * The constructor chooses how that server treats connections, points a client at it, initialises
 * the client and builds the state on top. Server and client share one thread, so a request is
 * answered only while the event loop runs. The objects belong to ShotBackend until adopt() hands
 * them to a widget, which then keeps them alive for as long as the picture needs them.
 */
#include "shot_backend.h"

#include "services/backend/auth_session_store.h"
#include "services/backend/backend_client.h"
#include "services/backend/blocking_wait.h"
#include "state/app_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWidget>

namespace torv {
namespace {

// The same id stands in the token's payload, in the stored user and in the profile row; change one
// and the others must follow.
const QString kUserId = QStringLiteral("preview");
const QString kEmail = QStringLiteral("ana@example.org");

// A session that does not expire before 2100, so the client never refreshes it.
QByteArray storedSession()
{
    // The payload of a JWT is base64url without padding. The expiry is counted in seconds since
    // 1970.
    const QByteArray payload =
        QByteArrayLiteral(R"({"sub":"preview","exp":4102444800})")
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QJsonDocument(
               QJsonObject{{"access_token", QString::fromLatin1("e30." + payload + ".sig")},
                           {"token_type", "bearer"},
                           {"refresh_token", "preview"},
                           {"user", QJsonObject{{"id", kUserId}, {"email", kEmail}}}})
        .toJson();
}

// Answers each request, once its head has arrived, with the given JSON body.
void answerWith(QTcpServer* server, const QByteArray& body)
{
    QObject::connect(server, &QTcpServer::newConnection, server, [server, body] {
        // One signal can stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, body] {
                // peek() leaves the bytes in the buffer. A head that comes in two pieces is passed
                // over the first time and found whole at the next readyRead.
                if (!socket->peek(socket->bytesAvailable()).contains("\r\n\r\n"))
                    return;
                // Takes the request out of the buffer; otherwise its blank line would be found
                // again when more data arrives on the same connection.
                socket->readAll();
                // The connection stays open after the reply, so the length is what tells the
                // client where the body ends.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                              "Content-Length: " +
                              QByteArray::number(body.size()) + "\r\n\r\n" + body);
            });
        }
    });
}

// Answers each request, once its head has arrived, with the profile row.
void answerWithProfile(QTcpServer* server)
{
    QObject::connect(server, &QTcpServer::newConnection, server, [server] {
        while (QTcpSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                if (!socket->peek(socket->bytesAvailable()).contains("\r\n\r\n"))
                    return;
                socket->readAll();
                // The row is wrapped in an array, the form of a query result with one match.
                const QByteArray body =
                    QJsonDocument(QJsonArray{QJsonObject{{"id", kUserId}, {"email", kEmail}}})
                        .toJson(QJsonDocument::Compact);
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                              "Content-Length: " +
                              QByteArray::number(body.size()) + "\r\n\r\n" + body);
            });
        }
    });
}

// Drops every connection as it arrives, as a machine without the server would.
void refuse(QTcpServer* server)
{
    QObject::connect(server, &QTcpServer::newConnection, server, [server] {
        while (QTcpSocket* socket = server->nextPendingConnection()) {
            // The client sees its connection break at once and need not wait for a timeout. The
            // socket belongs to the server, so without deleteLater() it would stay until the
            // server goes.
            socket->abort();
            socket->deleteLater();
        }
    });
}

} // namespace

// The folder is created at the first call, is the same for every later one and is removed when the
// program ends.
QString shotOfflineDir()
{
    // One picture per run: the kept guides of this run, never the user's own.
    static QTemporaryDir dir;
    return dir.path();
}

ShotBackend::ShotBackend(PreferencesStore& preferences, Session session, Server server)
    : m_server(new QTcpServer)
    , m_network(new QNetworkAccessManager)
{
    // Port 0 lets the system pick a free one. Listening has to come before serverPort() is read
    // for the URL below, and only this machine can connect.
    m_server->listen(QHostAddress::LocalHost, 0);
    if (server == Server::ProfileRow)
        answerWithProfile(m_server);
    else if (server == Server::Refusing)
        refuse(m_server);
    else if (server == Server::Accepting)
        answerWith(m_server, QByteArrayLiteral("{}"));
    BackendSettings settings;
    settings.url = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort()));
    settings.anonKey = QStringLiteral("preview");
    auto store = std::make_unique<MemoryAuthSessionStore>();
    // The session must be in the store before the client is initialised, since that is when the
    // client looks for it.
    if (session == Session::SignedIn)
        store->value = storedSession();
    m_client = new BackendClient(settings, std::move(store), m_network);
    blockingWait(m_client->initialize());
    m_client->auth().setAutoRefreshEnabled(false);
    m_state = new AppState(AppEnvironment{.preferences = preferences,
                                          .backend = *m_client,
                                          .updater = nullptr,
                                          .offlineGuidesDir = shotOfflineDir()});
}

// Without adopt() the objects are deleted here, each before the one it relies on. After adopt()
// they belong to the widget and must not be deleted twice.
ShotBackend::~ShotBackend()
{
    if (m_adopted)
        return;
    delete m_state;
    delete m_client;
    delete m_network;
    delete m_server;
}

// Hands everything to the widget and returns it, so a builder can end with this call. References
// taken from state() stay valid while the widget lives, even after this object is gone.
QWidget* ShotBackend::adopt(QWidget* widget)
{
    // Children go in this order, so the container goes before the client it uses.
    m_state->setParent(widget);
    m_client->setParent(widget);
    m_network->setParent(widget);
    m_server->setParent(widget);
    m_adopted = true;
    return widget;
}

} // namespace torv
