/*
 * Drives an update from check to installation and publishes each step as a new state. The
 * constructor and the timer start check(), which offers what it found or, for a mandatory update,
 * goes straight on to startUpdate() to download and install it. The coroutines may be suspended
 * while the controller is destroyed, so they hold the services in local shared pointers and test a
 * QPointer before touching members again.
 */
#include "features/update/update_controller.h"

#include "features/update/install_status.h"
#include "features/update/update_installer.h"
#include "features/update/update_service.h"

#include <QPointer>

namespace torv {

UpdateController::UpdateController(std::shared_ptr<const UpdateService> service,
                                   std::shared_ptr<InstallStatus> installStatus,
                                   std::chrono::milliseconds checkInterval, QObject* parent)
    : QObject(parent)
    , m_service(std::move(service))
    , m_installStatus(std::move(installStatus))
{
    m_timer.setInterval(checkInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] { check(); });
    m_timer.start();
    // The timer first fires after a whole interval, so the first check is started directly. QCoro
    // tasks begin at once and run on when the returned task is dropped.
    check();
}

UpdateController::~UpdateController() = default;

void UpdateController::setState(UpdateState next)
{
    m_state = std::move(next);
    Q_EMIT stateChanged(m_state);
}

QCoro::Task<void> UpdateController::check()
{
    if (m_state.phase == UpdatePhase::Downloading || m_state.phase == UpdatePhase::Installing)
        co_return;
    QPointer<UpdateController> self(this);
    // The service is kept by this call, not borrowed from a controller that may be gone.
    const std::shared_ptr<const UpdateService> service = m_service;
    const UpdateService::CheckOutcome outcome = co_await service->checkOutcome();
    if (!self)
        co_return;
    m_lastCheckAnswered = outcome.answered;
    const std::optional<UpdateInfo>& found = outcome.offer;
    if (!found)
        co_return;
    // A download may have started while this check waited for its answer.
    if (m_state.phase == UpdatePhase::Downloading || m_state.phase == UpdatePhase::Installing)
        co_return;
    // Mandatory wins even when updateAvailable is false; an offer with neither flag changes
    // nothing. The state is set first because startUpdate() takes its info from there. The Error
    // phase does not stop a check, so a failed mandatory update starts again here.
    if (found->mandatory) {
        setState({.phase = UpdatePhase::Mandatory, .info = *found, .progress = 0.0});
        startUpdate();
    } else if (found->updateAvailable) {
        setState({.phase = UpdatePhase::Optional, .info = *found, .progress = 0.0});
    }
}

QCoro::Task<void> UpdateController::startUpdate()
{
    if (!m_state.info)
        co_return;
    QPointer<UpdateController> self(this);
    const std::shared_ptr<const UpdateService> service = m_service;
    const std::shared_ptr<InstallStatus> installStatus = m_installStatus;
    const UpdateInfo info = *m_state.info;

    const bool installed = co_await installStatus->isProperlyInstalled();
    if (!self)
        co_return;
    if (!installed) {
        setState(m_state.copyWith(UpdatePhase::RelocateRequired));
        co_return;
    }
    // Progress is reset explicitly, as copyWith() would otherwise keep the fraction of an earlier
    // attempt.
    setState(m_state.copyWith(UpdatePhase::Downloading, 0.0));
    // The callback and the task are named: GCC 12 destroys temporaries of a co_await
    // expression twice.
    const std::function<void(double)> onProgress = [self](double fraction) {
        if (self)
            self->setState(self->m_state.copyWith(std::nullopt, fraction));
    };
    QCoro::Task<std::optional<QString>> downloading = service->download(info, onProgress);
    const std::optional<QString> path = co_await downloading;
    if (!self)
        co_return;
    if (!path) {
        setState(m_state.copyWith(UpdatePhase::Error, std::nullopt, kDownloadFailed));
        co_return;
    }
    setState(m_state.copyWith(UpdatePhase::Installing));
    // The handlers only note the kind of failure; the state changes below, once the controller is
    // known to exist. On success the phase stays Installing, which turns later checks away.
    std::optional<UpdatePhase> failedAs;
    QCoro::Task<void> install = service->installAndExit(*path);
    try {
        co_await install;
        // The installer has swapped the app and asked it to quit; the relaunch follows.
        co_return;
    } catch (const RelocateRequired&) {
        failedAs = UpdatePhase::RelocateRequired;
    } catch (...) {
        failedAs = UpdatePhase::Error;
    }
    if (!self)
        co_return;
    if (failedAs == UpdatePhase::RelocateRequired)
        setState(m_state.copyWith(UpdatePhase::RelocateRequired));
    else
        setState(m_state.copyWith(UpdatePhase::Error, std::nullopt, kInstallFailed));
}

void UpdateController::dismissOptional()
{
    // A failed mandatory update stays in Error, while a failed optional one returns to Idle with
    // no info.
    const bool optionalFailure = m_state.phase == UpdatePhase::Error && !m_state.mandatory();
    if (m_state.phase == UpdatePhase::Optional || optionalFailure)
        setState(UpdateState{});
}

QCoro::Task<void> UpdateController::relocate()
{
    QPointer<UpdateController> self(this);
    const std::shared_ptr<InstallStatus> installStatus = m_installStatus;
    const bool moved = co_await installStatus->relocate();
    // A successful move changes no state here; a failed one keeps the info, so startUpdate() can
    // still use it.
    if (!moved && self)
        setState(m_state.copyWith(UpdatePhase::Error, std::nullopt, kMoveFailed));
}

} // namespace torv
