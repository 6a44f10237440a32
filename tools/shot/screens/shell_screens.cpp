// Screens of the gate and sign-in: splash, sign-in in both modes, offline and the title bar.
// Each runs the app's own code over a backend of the tool's (see shot_backend.h): a server
// that never answers keeps every request pending while the picture is taken.
#include "shot_backend.h"
#include "shot_registry.h"

#include "features/auth/auth_screen.h"
#include "features/auth/choose_password_screen.h"
#include "features/gate/gate_controller.h"
#include "features/shell/app_shell.h"
#include "features/shell/offline_screen.h"
#include "features/shell/title_bar.h"
#include "main/torvane_app.h"
#include "services/backend/auth_client.h"
#include "services/backend/backend_client.h"
#include "services/links/app_links.h"
#include "services/links/auth_links.h"
#include "state/app_state.h"
#include "state/screen_deps.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace torv {
namespace {

using Session = ShotBackend::Session;
using Server = ShotBackend::Server;

QWidget* signIn(ShotContext& context, bool createMode, const QString& email,
                const QString& password)
{
    ShotBackend backend(context.preferences, Session::None);
    auto* screen = new AuthScreen(backend.client().auth());
    if (!createMode)
        screen->findChild<QPushButton*>(QStringLiteral("modeSwitch"))->click();
    screen->findChild<QLineEdit*>(QStringLiteral("email"))->setText(email);
    screen->findChild<QLineEdit*>(QStringLiteral("password"))->setText(password);
    // The form's own validation sets the error shown.
    screen->findChild<QPushButton*>(QStringLiteral("submit"))->click();
    return backend.adopt(screen);
}

// The title bar across the top of an empty page, following a gate that settles on its own:
// signed out, or ready once the tool's server has answered the profile read.
QWidget* titleBar(ShotContext& context, Session session, bool maximised)
{
    ShotBackend backend(context.preferences, session, Server::ProfileRow);
    auto* page = new QWidget;
    // The bar reads the state of the window it is given. A maximised top-level window would
    // take the whole offscreen screen, not the picture's size: the bar is given a stand-in
    // window in the maximised state instead, and the page keeps the size asked for.
    QWidget* window = page;
    if (maximised) {
        window = new QWidget(page);
        window->hide();
        window->setWindowState(Qt::WindowMaximized);
    }
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new TitleBar(backend.state().gate(), *window, {}));
    column->addStretch(1);
    const GateController& gate = backend.state().gate();
    waitUntil([&gate] { return gate.state().gate != Gate::Booting; });
    return backend.adopt(page);
}

const ShotRegistration splash(ShotKind::Screen, "splash",
                              "the booting stage: pulsing mark and tag line",
                              [](ShotContext& context) -> QWidget* {
                                  // A stored session and a silent server: booting until the
                                  // profile read answers, which it never does.
                                  ShotBackend backend(context.preferences, Session::SignedIn);
                                  return backend.adopt(new AppShell(shellDeps(backend.state())));
                              });

const ShotRegistration signInCreate(ShotKind::Screen, "signin-create",
                                    "sign-in page, create mode, with a validation error",
                                    [](ShotContext& context) {
                                        return signIn(context, true,
                                                      QStringLiteral("ana.example.org"),
                                                      QStringLiteral("secret-pass"));
                                    });

const ShotRegistration
    signInKeyboard(ShotKind::Screen, "signin-keyboard",
                   "sign-in page after Tab moved the keyboard to the button: its focus ring",
                   [](ShotContext& context) -> QWidget* {
                       ShotBackend backend(context.preferences, Session::None);
                       auto* screen = new AuthScreen(backend.client().auth());
                       // After the page has given the e-mail field the keyboard on show.
                       QTimer::singleShot(50, screen, [] {
                           // Two real Tab presses: e-mail, password, button.
                           for (int i = 0; i < 2; ++i) {
                               QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                               if (QWidget* focused = QApplication::focusWidget())
                                   QApplication::sendEvent(focused, &tab);
                           }
                       });
                       return backend.adopt(screen);
                   });

const ShotRegistration signInExisting(ShotKind::Screen, "signin-signin",
                                      "sign-in page, sign-in mode, with a validation error",
                                      [](ShotContext& context) {
                                          return signIn(context, false,
                                                        QStringLiteral("ana@example.org"),
                                                        QStringLiteral("short"));
                                      });

// The sign-in page while a confirmation link reaches the app through its own link routing.
// `signUpFirst` leaves a pending sign-up's verifier behind, so the link's code exchange is
// sent and waits on the silent server; without it the link carries the server's refusal.
QWidget* signInByLink(ShotContext& context, bool signUpFirst, const QUrl& link)
{
    ShotBackend backend(context.preferences, Session::None);
    AuthClient& auth = backend.client().auth();
    auto* screen = new AuthScreen(auth);
    if (signUpFirst) {
        [](QPointer<AuthClient> client) -> QCoro::Task<void> {
            try {
                co_await client->signUp(QStringLiteral("ana@example.org"),
                                        QStringLiteral("correct horse"));
            } catch (...) {
            }
        }(&auth);
    }
    auto* links = new AppLinks(screen);
    routeAuthLinks(*links, auth);
    links->deliver(link);
    return backend.adopt(screen);
}

const ShotRegistration signInLinkPending(
    ShotKind::Screen, "signin-link-pending",
    "sign-in page while a confirmation link signs the user in", [](ShotContext& context) {
        return signInByLink(context, true,
                            QUrl(QStringLiteral("torvane://auth-callback?code=shot")));
    });

const ShotRegistration signInLinkFailed(
    ShotKind::Screen, "signin-link-failed", "sign-in page after an expired confirmation link",
    [](ShotContext& context) {
        return signInByLink(
            context, false,
            QUrl(QStringLiteral("torvane://auth-callback?error=access_denied&error_code=otp_expired"
                                "&error_description=Email+link+is+invalid+or+has+expired")));
    });

const ShotRegistration
    signInForgot(ShotKind::Screen, "signin-forgot",
                 "sign-in page after \"Forgot password?\": the recovery link is on its way",
                 [](ShotContext& context) -> QWidget* {
                     ShotBackend backend(context.preferences, Session::None, Server::Accepting);
                     auto* screen = new AuthScreen(backend.client().auth());
                     screen->findChild<QPushButton*>(QStringLiteral("modeSwitch"))->click();
                     screen->findChild<QLineEdit*>(QStringLiteral("email"))
                         ->setText(QStringLiteral("ana@example.org"));
                     screen->findChild<QPushButton*>(QStringLiteral("forgotPassword"))->click();
                     waitUntil([screen] { return !screen->isBusy(); });
                     return backend.adopt(screen);
                 });

const ShotRegistration
    choosePassword(ShotKind::Screen, "choose-password",
                   "the page a recovery link opens: choose a new password, with a validation error",
                   [](ShotContext& context) -> QWidget* {
                       ShotBackend backend(context.preferences, Session::SignedIn);
                       auto* screen = new ChoosePasswordScreen(backend.client().auth(),
                                                               backend.state().gate());
                       screen->findChild<QLineEdit*>(QStringLiteral("newPassword"))
                           ->setText(QStringLiteral("short"));
                       // The page's own validation sets the error shown.
                       screen->findChild<QPushButton*>(QStringLiteral("savePassword"))->click();
                       return backend.adopt(screen);
                   });

const ShotRegistration choosePasswordBusy(
    ShotKind::Screen, "choose-password-busy",
    "choose a new password while the new one is being saved", [](ShotContext& context) -> QWidget* {
        ShotBackend backend(context.preferences, Session::SignedIn);
        auto* screen = new ChoosePasswordScreen(backend.client().auth(), backend.state().gate());
        screen->findChild<QLineEdit*>(QStringLiteral("newPassword"))
            ->setText(QStringLiteral("a brand new horse"));
        screen->findChild<QPushButton*>(QStringLiteral("savePassword"))->click();
        return backend.adopt(screen);
    });

const ShotRegistration offline(ShotKind::Screen, "offline", "the offline stage, idle",
                               [](ShotContext& context) -> QWidget* {
                                   ShotBackend backend(context.preferences, Session::None);
                                   return backend.adopt(new OfflineScreen(backend.state().gate()));
                               });

const ShotRegistration
    offlineBusy(ShotKind::Screen, "offline-busy", "the offline stage while reconnecting",
                [](ShotContext& context) -> QWidget* {
                    // With a stored session the retry's evaluation waits on the silent server.
                    ShotBackend backend(context.preferences, Session::SignedIn);
                    auto* screen = new OfflineScreen(backend.state().gate());
                    screen->findChild<QPushButton*>(QStringLiteral("retry"))->click();
                    return backend.adopt(screen);
                });

const ShotRegistration
    offlineTried(ShotKind::Screen, "offline-tried", "the offline stage after a failed Try again",
                 [](ShotContext& context) -> QWidget* {
                     ShotBackend backend(context.preferences, Session::SignedIn,
                                         ShotBackend::Server::Refusing);
                     auto* screen = new OfflineScreen(backend.state().gate());
                     screen->findChild<QPushButton*>(QStringLiteral("retry"))->click();
                     waitUntil([screen] { return !screen->isBusy(); });
                     return backend.adopt(screen);
                 });

const ShotRegistration titleSignedOut(ShotKind::Screen, "titlebar-signedout",
                                      "title bar while signed out: wordmark and window buttons",
                                      [](ShotContext& context) {
                                          return titleBar(context, Session::None, false);
                                      });

const ShotRegistration
    titleReady(ShotKind::Screen, "titlebar-ready",
               "title bar when ready with a profile: Invoice Studio and settings",
               [](ShotContext& context) { return titleBar(context, Session::SignedIn, false); });

const ShotRegistration titleMaximised(ShotKind::Screen, "titlebar-maximized",
                                      "title bar of a maximised window: the restore button",
                                      [](ShotContext& context) {
                                          return titleBar(context, Session::SignedIn, true);
                                      });

const ShotRegistration
    appSignedOut(ShotKind::Screen, "app-signedout",
                 "the whole window as the app opens signed out: title bar and sign-in",
                 [](ShotContext& context) -> QWidget* {
                     ShotBackend backend(context.preferences, Session::None);
                     return backend.adopt(new TorvaneApp(backend.state()));
                 });

const ShotRegistration
    appReady(ShotKind::Screen, "app-ready",
             "the whole window once signed in: title bar with the account buttons and home",
             [](ShotContext& context) -> QWidget* {
                 // A stored session and a server that answers the profile read: the gate
                 // reaches Ready through its own evaluation, as at a signed-in start.
                 ShotBackend backend(context.preferences, Session::SignedIn, Server::ProfileRow);
                 auto* app = new TorvaneApp(backend.state());
                 const GateController& gate = backend.state().gate();
                 waitUntil([&gate] { return gate.state().gate == Gate::Ready; });
                 return backend.adopt(app);
             });

} // namespace
} // namespace torv
