#pragma once

#include "core/prefs/preferences_store.h"

class QNetworkAccessManager;
class QTcpServer;
class QWidget;

namespace torv {

class AppState;
class BackendClient;

// A real backend client and state container for a picture, talking to a local server of
// the tool's own instead of a backend: pictures show the app's own code, never stand-ins.
// Where this run keeps the guides it opens: a temporary folder of its own.
QString shotOfflineDir();

class ShotBackend {
public:
    enum class Session { None, SignedIn };
    // What the tool's server does with each request.
    enum class Server {
        Silent,     // holds it open: the picture shows the pending state
        ProfileRow, // answers with the signed-in user's profile row
        Refusing,   // closes every connection at once: the server is unreachable
        Accepting,  // answers every request with an empty JSON object (a request accepted)
    };

    ShotBackend(PreferencesStore& preferences, Session session, Server server = Server::Silent);
    ~ShotBackend();

    BackendClient& client() const { return *m_client; }
    AppState& state() const { return *m_state; }

    // Hands the server, client and container to `widget`, so they live as long as the
    // picture; returns `widget`.
    QWidget* adopt(QWidget* widget);

private:
    QTcpServer* m_server;
    QNetworkAccessManager* m_network;
    BackendClient* m_client;
    AppState* m_state;
    bool m_adopted = false;
};

} // namespace torv
