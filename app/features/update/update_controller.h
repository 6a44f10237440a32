#pragma once

#include "core/app_export.h"
#include "features/update/update_checks.h"
#include "features/update/update_state.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

namespace torv {

class InstallStatus;
class UpdateService;

// Owns the update state: checks at construction and on every tick of a periodic timer,
// starts mandatory updates by itself and optional ones when asked. Every change publishes a
// whole new UpdateState. Steps that finish after the controller is gone change nothing.
class TORV_APP_EXPORT UpdateController : public QObject, public UpdateChecks {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kCheckInterval = std::chrono::hours(6);

    static inline const QString kDownloadFailed = QStringLiteral(
        "The update couldn't be downloaded or verified. Check your connection and try again.");
    static inline const QString kInstallFailed =
        QStringLiteral("The update couldn't be installed. Please try again.");
#if defined(__APPLE__)
    static inline const QString kMoveFailed = QStringLiteral(
        "Couldn't move Torvane AI to your Applications folder. Drag it there manually from the "
        ".dmg.");
#else
    // The Linux host moves the unpacked folder into ~/.local/opt.
    static inline const QString kMoveFailed =
        QStringLiteral("Couldn't move Torvane AI to ~/.local/opt. Unpack the download there "
                       "and start it from that folder.");
#endif

    UpdateController(std::shared_ptr<const UpdateService> service,
                     std::shared_ptr<InstallStatus> installStatus,
                     std::chrono::milliseconds checkInterval = kCheckInterval,
                     QObject* parent = nullptr);
    ~UpdateController() override;

    const UpdateState& state() const { return m_state; }

    // Does nothing while a download or installation runs. Nothing found leaves the state
    // as it is, so an offered or failed update stays until the user acts.
    QCoro::Task<void> check() override;
    UpdatePhase phase() const override { return m_state.phase; }
    QString error() const override { return m_state.error.value_or(QString()); }
    bool lastCheckAnswered() const override { return m_lastCheckAnswered; }

    // Downloads and installs the update of the current state; on success the process ends.
    QCoro::Task<void> startUpdate();
    // Gives up an offered (or failed optional) update until the next check finds it again.
    void dismissOptional();
    // Asks the host to move the app where it can update itself.
    QCoro::Task<void> relocate();

Q_SIGNALS:
    void stateChanged(const torv::UpdateState& state);

private:
    void setState(UpdateState next);

    std::shared_ptr<const UpdateService> m_service;
    std::shared_ptr<InstallStatus> m_installStatus;
    UpdateState m_state;
    bool m_lastCheckAnswered = false;
    QTimer m_timer;
};

} // namespace torv
