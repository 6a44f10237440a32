#pragma once

#include "core/app_export.h"
#include "state/gate_controller.h"

#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace torv {

class AppState;

// The navigator's page for the guide side: one screen per gate stage (splash, sign-in,
// home, offline), replaced whenever the stage changes. Never navigates by itself.
class TORV_APP_EXPORT AppShell : public QWidget {
    Q_OBJECT
public:
    explicit AppShell(AppState& state, QWidget* parent = nullptr);

    Gate shownStage() const { return m_shown; }
    QWidget* currentScreen() const { return m_current; }

private:
    void follow(const GateState& state);
    QWidget* build(Gate stage);
    void takeFocus();

    AppState& m_state;
    QStackedLayout* m_stack;
    QPointer<QWidget> m_current;
    Gate m_shown = Gate::Booting;
};

} // namespace torv
