#pragma once

#include "core/app_export.h"
#include "features/gate/gate_controller.h"
#include "features/home/home_screen.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QStackedLayout;

namespace torv {

class AuthClient;

// What the shell uses from the app (built by state/screen_deps.h).
struct ShellDeps {
    GateController& gate;
    AuthClient& auth; // signing in, choosing a new password
    // Called each time the gate turns ready, so the home screen's holders are made then.
    std::function<HomeDeps()> home;
};

// The navigator's page for the guide side: one screen per gate stage (splash, sign-in,
// home, offline), replaced whenever the stage changes. Never navigates by itself.
class TORV_APP_EXPORT AppShell : public QWidget {
    Q_OBJECT
public:
    explicit AppShell(ShellDeps deps, QWidget* parent = nullptr);

    Gate shownStage() const { return m_shown; }
    QWidget* currentScreen() const { return m_current; }

private:
    void follow(const GateState& state);
    QWidget* build(Gate stage);
    void takeFocus();

    ShellDeps m_deps;
    QStackedLayout* m_stack;
    QPointer<QWidget> m_current;
    Gate m_shown = Gate::Booting;
};

} // namespace torv
