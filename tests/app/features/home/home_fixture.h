#pragma once

// A signed-in app over the real local server with the home screen as the navigator's first
// page; the search pause and the loader's stages run on hand-fired timers.
#include "local_backend.h"

#include "core/prefs/preferences_store.h"
#include "core/timing/debounce_timer.h"
#include "data/repositories/session_repository.h"
#include "features/gate/gate_controller.h"
#include "features/home/home_screen.h"
#include "features/home/home_search.h"
#include "services/backend/auth_session_store.h"
#include "services/backend/backend_client.h"
#include "services/backend/blocking_wait.h"
#include "services/torv_api.h"
#include "state/app_state.h"
#include "state/screen_deps.h"
#include "ui/common/floating_notice.h"
#include "ui/common/overlay_dialog.h"
#include "ui/navigation/navigator.h"

#include <QApplication>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

namespace home_test {

inline QString freshEmail()
{
    return QStringLiteral("home-%1@example.org")
        .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
}

// Counts the server's answers to the home search's two requests (the library's procedure and
// the AI guides whose title is like the query), so that a test can wait until a search it
// started has been answered rather than for a time it hopes is long enough.
class SearchAnswers {
public:
    explicit SearchAnswers(QNetworkAccessManager& network)
    {
        QObject::connect(&network, &QNetworkAccessManager::finished, &m_context,
                         [this](QNetworkReply* reply) {
                             const QUrl url = reply->url();
                             if (url.path().endsWith(QLatin1String("/rpc/search_teardowns")) ||
                                 (url.path().endsWith(QLatin1String("/ai_guides")) &&
                                  url.query().contains(QLatin1String("ilike"))))
                                 ++m_replies;
                         });
    }
    // Waits until `searches` searches have both their answers, and those have been handed on.
    bool waitFor(int searches, int timeoutMs = 10000)
    {
        const bool answered = QTest::qWaitFor([&] { return m_replies >= 2 * searches; }, timeoutMs);
        QCoreApplication::processEvents();
        return answered;
    }

private:
    QObject m_context; // ends the count with the helper
    int m_replies = 0;
};

struct SignedInHome {
    SignedInHome(LocalBackend& server, QNetworkAccessManager& network,
                 torv::PreferencesStore& preferences, QSize size = {1280, 800})
    {
        torv::BackendSettings settings;
        settings.url = server.url();
        settings.anonKey = server.anonKey();
        client = std::make_unique<torv::BackendClient>(
            settings, std::make_unique<torv::MemoryAuthSessionStore>(), &network);
        torv::blockingWait(client->initialize());
        client->auth().setAutoRefreshEnabled(false);
        torv::blockingWait(client->auth().signUp(freshEmail(), QStringLiteral("correct horse 8")));
        state = std::make_unique<torv::AppState>(
            torv::AppEnvironment{.preferences = preferences,
                                 .backend = *client,
                                 .updater = nullptr,
                                 .offlineGuidesDir = offlineDir.path()});
        ready = QTest::qWaitFor([this] { return state->gate().state().gate == torv::Gate::Ready; },
                                15000);
        navigator = std::make_unique<torv::Navigator>();
        torv::HomeScreen::Clocks clocks;
        clocks.searchPause = [this] {
            auto timer = std::make_unique<torv::ManualDebounceTimer>();
            searchTimer = timer.get();
            return timer;
        };
        clocks.loaderStages = [this] {
            auto timer = std::make_unique<torv::ManualDebounceTimer>();
            stageTimer = timer.get();
            return timer;
        };
        home = new torv::HomeScreen(torv::homeDeps(*state), clocks);
        navigator->setFirstPage(home);
        navigator->resize(size);
        navigator->show();
        ready = QTest::qWaitForWindowExposed(navigator.get()) && ready;
    }
    ~SignedInHome()
    {
        navigator.reset();
        state.reset();
        client.reset();
    }

    torv::SessionRepository& sessions() { return state->sessionRepo(); }
    QLineEdit* field() { return home->searchField(); }
    template <class T = QWidget> T* find(const char* name)
    {
        return navigator->findChild<T*>(QLatin1String(name));
    }
    // Types `text` as the user would (one change of the field), without firing the pause.
    void type(const QString& text) { field()->setText(text); }
    // Fires the search pause and waits for the answer.
    bool searchNow()
    {
        searchTimer->fire();
        return QTest::qWaitFor([this] { return !home->search().value().searching; }, 10000);
    }
    torv::OverlayDialog* dialog()
    {
        for (auto* d : navigator->findChildren<torv::OverlayDialog*>()) {
            if (!d->isFinished())
                return d;
        }
        return nullptr;
    }
    QString notice()
    {
        auto* n = torv::FloatingNotice::current(navigator.get());
        return n ? n->text() : QString();
    }

    QTemporaryDir offlineDir; // where the guides opened by this test are kept
    std::unique_ptr<torv::BackendClient> client;
    std::unique_ptr<torv::AppState> state;
    std::unique_ptr<torv::Navigator> navigator;
    torv::HomeScreen* home = nullptr;
    torv::ManualDebounceTimer* searchTimer = nullptr;
    torv::ManualDebounceTimer* stageTimer = nullptr;
    bool ready = false;
};

} // namespace home_test
