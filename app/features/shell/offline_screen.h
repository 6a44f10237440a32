#pragma once

#include "core/app_export.h"

#include <QPointer>
#include <QWidget>

namespace torv {

class BusyButton;
class GateController;

// Shown when the backend cannot be reached. "Try again" re-runs the gate's evaluation; a
// successful one replaces this screen through the gate.
class TORV_APP_EXPORT OfflineScreen : public QWidget {
    Q_OBJECT
public:
    explicit OfflineScreen(GateController& gate, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }

private:
    void retry();
    void setBusy(bool busy);

    QPointer<GateController> m_gate;
    BusyButton* m_button;
    bool m_busy = false;
};

} // namespace torv
