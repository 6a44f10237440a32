#include "features/shell/app_shell.h"

#include "features/auth/auth_screen.h"
#include "features/shell/home_placeholder.h"
#include "features/shell/offline_screen.h"
#include "features/shell/splash_view.h"
#include "services/backend/backend_client.h"
#include "state/app_state.h"

#include <QStackedLayout>

namespace torv {

AppShell::AppShell(AppState& state, std::function<QWidget*()> makeHome, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_makeHome(std::move(makeHome))
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("appShell"));
    GateController& gate = state.gate();
    m_shown = gate.state().gate;
    m_current = build(m_shown);
    m_stack->addWidget(m_current);
    connect(&gate, &GateController::changed, this, &AppShell::follow);
}

QWidget* AppShell::build(Gate stage)
{
    switch (stage) {
    case Gate::booting: return new _SplashView;
    case Gate::signedOut: return new AuthScreen(m_state.backend()->auth());
    case Gate::ready: return m_makeHome ? m_makeHome() : new HomePlaceholder(m_state.gate());
    case Gate::offline: return new OfflineScreen(m_state.gate());
    }
    return new QWidget;
}

void AppShell::follow(const GateState& state)
{
    if (state.gate == m_shown && m_current)
        return;
    m_shown = state.gate;
    QWidget* next = build(m_shown);
    m_stack->addWidget(next);
    m_stack->setCurrentWidget(next);
    if (m_current) {
        m_stack->removeWidget(m_current);
        // Later: the old screen may be the sender of what led here.
        m_current->deleteLater();
    }
    m_current = next;
}

} // namespace torv
