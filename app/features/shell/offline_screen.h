#pragma once

#include "core/app_export.h"

#include <QPointer>
#include <QWidget>

namespace torv {

class BusyButton;
class GateController;
class ThemedLabel;

// Shown when the backend cannot be reached. "Try again" re-runs the gate's evaluation; a
// successful one replaces this screen through the gate. A try shows "Reconnecting…" for at
// least kMinBusyMs, however fast the refusal comes, and a failed one says when it tried.
class TORV_APP_EXPORT OfflineScreen : public QWidget {
    Q_OBJECT
public:
    explicit OfflineScreen(GateController& gate, QWidget* parent = nullptr);

    static constexpr int kMinBusyMs = 700;

    bool isBusy() const { return m_busy; }
    // "Still offline — tried at 10:42:13." after a failed try; empty before the first.
    QString status() const;

private:
    void retry();
    void setBusy(bool busy);

    QPointer<GateController> m_gate;
    BusyButton* m_button;
    ThemedLabel* m_status;
    bool m_busy = false;
};

} // namespace torv
