// Screens of the gate and sign-in: splash, sign-in in both modes, offline and the title bar.
// They run without a backend: the client points at a local port that accepts connections and
// never answers, so every request stays pending while the picture is taken.
#include "shot_registry.h"

#include "core/prefs/preferences_store.h"
#include "features/auth/auth_screen.h"
#include "features/shell/offline_screen.h"
#include "features/shell/splash_view.h"
#include "features/shell/title_bar.h"
#include "main/root_parts.h"
#include "main/torvane_app.h"
#include "services/backend/backend_client.h"
#include "services/backend/blocking_wait.h"
#include "services/backend/session_store.h"
#include "state/app_state.h"
#include "state/gate_controller.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QVBoxLayout>

namespace torv {
namespace {

// A backend that never answers, and a container over it; all owned by the picture's widget.
struct SilentBackend {
    QTcpServer* server;
    QNetworkAccessManager* network;
    BackendClient* client;
    AppState* state;

    // `signedIn`: a stored session, so the gate and the retry go to the network.
    SilentBackend(ShotContext& context, bool signedIn)
    {
        server = new QTcpServer;
        server->listen(QHostAddress::LocalHost, 0);
        network = new QNetworkAccessManager;
        BackendSettings settings;
        settings.url = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server->serverPort()));
        settings.anonKey = QStringLiteral("preview");
        auto store = std::make_unique<MemorySessionStore>();
        if (signedIn) {
            const QByteArray payload =
                QByteArrayLiteral(R"({"sub":"preview","exp":4102444800})")
                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
            store->value =
                QJsonDocument(
                    QJsonObject{
                        {"access_token", QString::fromLatin1("e30." + payload + ".sig")},
                        {"token_type", "bearer"},
                        {"refresh_token", "preview"},
                        {"user", QJsonObject{{"id", "preview"}, {"email", "ana@example.org"}}}})
                    .toJson();
        }
        client = new BackendClient(settings, std::move(store), network);
        blockingWait(client->initialize());
        client->auth().setAutoRefreshEnabled(false);
        state = new AppState(AppEnvironment{&context.preferences, client});
    }

    // Children go in this order, so the container goes before the client it uses.
    QWidget* adopt(QWidget* widget)
    {
        state->setParent(widget);
        client->setParent(widget);
        network->setParent(widget);
        server->setParent(widget);
        return widget;
    }
};

QWidget* signIn(ShotContext& context, bool createMode, const QString& email,
                const QString& password)
{
    SilentBackend backend(context, false);
    auto* screen = new AuthScreen(backend.client->auth());
    if (!createMode)
        screen->setCreateMode(false);
    screen->findChild<QLineEdit*>(QStringLiteral("email"))->setText(email);
    screen->findChild<QLineEdit*>(QStringLiteral("password"))->setText(password);
    screen->_submit(); // the form's own validation sets the error shown
    return backend.adopt(screen);
}

// The title bar across the top of an empty page, in the given stage.
QWidget* titleBar(ShotContext& context, const GateState& state, bool maximised)
{
    SilentBackend backend(context, false);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new TitleBar(backend.state->gate(), *page, {});
    bar->follow(state);
    column->addWidget(bar);
    column->addStretch(1);
    if (maximised)
        page->setWindowState(Qt::WindowMaximized);
    return backend.adopt(page);
}

const ShotRegistration splash(ShotKind::Screen, "splash",
                              "the booting stage: pulsing mark and tag line",
                              [](ShotContext&) -> QWidget* { return new _SplashView; });

const ShotRegistration signInCreate(ShotKind::Screen, "signin-create",
                                    "sign-in page, create mode, with a validation error",
                                    [](ShotContext& context) {
                                        return signIn(context, true,
                                                      QStringLiteral("ana.example.org"),
                                                      QStringLiteral("secret-pass"));
                                    });

const ShotRegistration signInExisting(ShotKind::Screen, "signin-signin",
                                      "sign-in page, sign-in mode, with a validation error",
                                      [](ShotContext& context) {
                                          return signIn(context, false,
                                                        QStringLiteral("ana@example.org"),
                                                        QStringLiteral("short"));
                                      });

const ShotRegistration offline(ShotKind::Screen, "offline", "the offline stage, idle",
                               [](ShotContext& context) -> QWidget* {
                                   SilentBackend backend(context, false);
                                   return backend.adopt(new OfflineScreen(backend.state->gate()));
                               });

const ShotRegistration offlineBusy(ShotKind::Screen, "offline-busy",
                                   "the offline stage while reconnecting",
                                   [](ShotContext& context) -> QWidget* {
                                       SilentBackend backend(context, true);
                                       auto* screen = new OfflineScreen(backend.state->gate());
                                       screen->retry();
                                       return backend.adopt(screen);
                                   });

const ShotRegistration
    titleSignedOut(ShotKind::Screen, "titlebar-signedout",
                   "title bar while signed out: wordmark and window buttons",
                   [](ShotContext& context) {
                       return titleBar(context, {Gate::signedOut, std::nullopt}, false);
                   });

const ShotRegistration titleReady(
    ShotKind::Screen, "titlebar-ready",
    "title bar when ready with a profile: Invoice Studio and settings", [](ShotContext& context) {
        return titleBar(context, {Gate::ready, Profile{QStringLiteral("ana@example.org")}}, false);
    });

const ShotRegistration titleMaximised(
    ShotKind::Screen, "titlebar-maximized", "title bar of a maximised window: the restore button",
    [](ShotContext& context) {
        return titleBar(context, {Gate::ready, Profile{QStringLiteral("ana@example.org")}}, true);
    });

const ShotRegistration
    appSignedOut(ShotKind::Screen, "app-signedout",
                 "the whole window as the app opens signed out: title bar and sign-in",
                 [](ShotContext& context) -> QWidget* {
                     SilentBackend backend(context, false);
                     return backend.adopt(new TorvaneApp(*backend.state, appRootParts()));
                 });

} // namespace
} // namespace torv
