#pragma once

// A signed-in user on the real local server with the app's state over it, for the teardown
// page and the coach chat.
#include "local_backend.h"

#include "core/prefs/preferences_store.h"
#include "data/repositories/device_repository.h"
#include "data/repositories/session_repository.h"
#include "features/teardown/teardown_screen.h"
#include "services/backend/auth_client.h"
#include "services/backend/auth_session_store.h"
#include "services/backend/backend_client.h"
#include "services/backend/blocking_wait.h"
#include "services/backend/http_transport.h"
#include "services/torv_api.h"
#include "state/app_state.h"
#include "state/screen_deps.h"
#include "ui/common/image_cache.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>
#include <memory>

class TeardownWorld {
public:
    ~TeardownWorld()
    {
        m_state.reset();
        m_client.reset();
    }

    // Starts the server (with `extraArgs`) and signs a first user up.
    bool start(const QStringList& extraArgs = {})
    {
        if (!m_server.start(extraArgs))
            return false;
        m_port = m_server.url().port();
        m_extraArgs = extraArgs;
        return signUp();
    }

    // A new user, so sessions start fresh; the state is built anew over the same client.
    bool signUp()
    {
        m_state.reset();
        m_client.reset();
        torv::BackendSettings settings;
        settings.url = m_server.url();
        settings.anonKey = m_server.anonKey();
        m_client = std::make_unique<torv::BackendClient>(
            settings, std::make_unique<torv::MemoryAuthSessionStore>(), &m_network);
        try {
            torv::blockingWait(m_client->initialize());
            torv::blockingWait(m_client->auth().signUp(
                QStringLiteral("teardown-%1@example.org")
                    .arg(QUuid::createUuid().toString(QUuid::Id128).left(12)),
                QStringLiteral("correct horse 8")));
        } catch (...) {
            return false;
        }
        m_state = std::make_unique<torv::AppState>(environment());
        return true;
    }

    // The app's state built anew over the same client and user.
    void rebuildState()
    {
        m_state.reset();
        m_state = std::make_unique<torv::AppState>(environment());
    }

    // Stops the server; `resume` starts it again on the same port with the same data, so
    // the client built for it reaches it again.
    void stopServer() { m_server.stop(); }
    // After a test that failed with the server stopped, the next one has it back.
    bool ensureServer() { return m_server.isRunning() || resumeServer(); }
    bool resumeServer()
    {
        QStringList args = m_extraArgs;
        args << QStringLiteral("--port") << QString::number(m_port);
        return m_server.start(args);
    }

    torv::AppState& state() { return *m_state; }
    // Where the opened guides are kept: a folder of this test's own.
    QString offlineDir() const { return m_offlineDir.path(); }
    torv::BackendClient& client() { return *m_client; }
    torv::ImageCache& images() { return m_images; }
    QNetworkAccessManager& network() { return m_network; }
    // The photos' own manager: its disk cache must never hold backend answers.
    QNetworkAccessManager& photoNetwork() { return m_photoNetwork; }

    torv::Guide verified(qint64 id)
    {
        return torv::blockingWait(m_state->deviceRepo().loadVerified(id));
    }
    torv::Guide generated(const QString& model)
    {
        const qint64 id = torv::blockingWait(m_state->api().generateGuide(model));
        return torv::blockingWait(m_state->deviceRepo().loadAi(id));
    }
    torv::ChatSessionModel open(const torv::Guide& guide)
    {
        return torv::blockingWait(m_state->sessionRepo().openForGuide(guide));
    }
    // The session moved to `step` on the server, read back as the opener would.
    torv::ChatSessionModel openAt(const torv::Guide& guide, qint64 step, bool completed)
    {
        const torv::ChatSessionModel session = open(guide);
        torv::blockingWait(m_state->sessionRepo().updateStep(session.id, step, completed));
        return open(guide);
    }
    // The session's row as stored now.
    torv::ChatSessionModel stored(const QString& sessionId)
    {
        const QJsonValue row = torv::blockingWait(m_client->from(QStringLiteral("chat_sessions"))
                                                      .select()
                                                      .eq("id", sessionId)
                                                      .single()
                                                      .execute());
        return torv::ChatSessionModel::fromJson(row.toObject());
    }
    QList<torv::ChatMessageModel> messages(const QString& sessionId)
    {
        return torv::blockingWait(m_state->sessionRepo().messages(sessionId));
    }

    std::unique_ptr<torv::TeardownScreen> screen(const torv::Guide& guide,
                                                 const torv::ChatSessionModel& session,
                                                 torv::TeardownScreenOptions options = {})
    {
        if (!options.images)
            options.images = &m_images;
        auto page = std::make_unique<torv::TeardownScreen>(torv::teardownDeps(*m_state), guide,
                                                           session, options);
        page->resize(1280, 800);
        return page;
    }

    // Counts the step writes (PATCH requests on the sessions table) the client sends.
    int stepWrites() const { return m_stepWrites; }
    void countStepWrites()
    {
        m_stepWrites = 0;
        QObject::connect(&m_client->transport(), &torv::HttpTransport::requestSent,
                         &m_client->transport(), [this](const QByteArray& method, const QUrl& url) {
                             if (method == "PATCH" && url.path().endsWith("/chat_sessions"))
                                 ++m_stepWrites;
                         });
    }

private:
    torv::AppEnvironment environment()
    {
        return {.preferences = m_prefs,
                .backend = *m_client,
                .updater = nullptr,
                .offlineGuidesDir = m_offlineDir.path()};
    }

    LocalBackend m_server;
    QTemporaryDir m_offlineDir;
    QStringList m_extraArgs;
    int m_port = 0;
    QNetworkAccessManager m_network;
    QNetworkAccessManager m_photoNetwork;
    QTemporaryDir m_imageDir;
    torv::ImageCache m_images{&m_photoNetwork, m_imageDir.path()};
    torv::MemoryPreferencesStore m_prefs;
    std::unique_ptr<torv::BackendClient> m_client;
    std::unique_ptr<torv::AppState> m_state;
    int m_stepWrites = 0;
};

// Runs the event loop until `done` holds or `ms` pass; returns whether it held.
inline bool settle(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
