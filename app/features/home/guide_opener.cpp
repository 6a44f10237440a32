#include "features/home/guide_opener.h"

#include "data/repositories/device_repository.h"
#include "data/repositories/session_repository.h"
#include "features/home/loading_dialog.h"
#include "features/home/model_dialog.h"
#include "features/home/open_teardown.h"
#include "features/invoice/state/debounce_timer.h"
#include "main/navigator.h"
#include "services/torv_api.h"
#include "services/torv_api_exception.h"
#include "state/app_state.h"
#include "ui/common/floating_notice.h"
#include "ui/common/overlay_dialog.h"

#include <optional>

namespace torv {
namespace {

Navigator* navigatorAbove(QWidget* page)
{
    for (QWidget* w = page; w; w = w->parentWidget()) {
        if (auto* nav = qobject_cast<Navigator*>(w))
            return nav;
    }
    return nullptr;
}

} // namespace

QStringList GuideOpener::generationStages(const QString& model)
{
    return {
        QStringLiteral("Velka") + QStringLiteral(" is researching how the ") + model +
            QStringLiteral(" is built…"),
        QStringLiteral("Scoring the best teardown data for your exact model…"),
        QStringLiteral("Cross-checking the opening procedure step by step…"),
        QStringLiteral("Writing your custom guide in plain language…"),
        QStringLiteral("Quality-checking every step before you see it…"),
        QStringLiteral("Adding the ") + model + QStringLiteral(" to the library…"),
    };
}

QCoro::Task<void> GuideOpener::openVerified(GuideOpenerContext context, qint64 id)
{
    co_await openLoaded(std::move(context), id, false);
}

QCoro::Task<void> GuideOpener::openAi(GuideOpenerContext context, qint64 id)
{
    co_await openLoaded(std::move(context), id, true);
}

QCoro::Task<void> GuideOpener::openLoaded(GuideOpenerContext context, qint64 id, bool ai)
{
    Job job = [id, ai](AppState& state) -> QCoro::Task<Loaded> {
        DeviceRepository& devices = state.deviceRepo();
        SessionRepository& sessions = state.sessionRepo();
        Guide guide = ai ? co_await devices.loadAi(id) : co_await devices.loadVerified(id);
        ChatSessionModel session = co_await sessions.openForGuide(guide);
        co_return Loaded{std::move(guide), std::move(session)};
    };
    QStringList stages{QStringLiteral("Loading your guide…")};
    co_await withLoader(std::move(context), std::move(job), std::move(stages), ApiErrorHandler());
}

QCoro::Task<void> GuideOpener::openSession(GuideOpenerContext context, ChatSessionModel session)
{
    if (session.teardownId)
        co_await openVerified(std::move(context), *session.teardownId);
    else if (session.aiGuideId)
        co_await openAi(std::move(context), *session.aiGuideId);
}

QCoro::Task<void> GuideOpener::confirmAndGenerate(GuideOpenerContext context, QString text)
{
    if (!context.page)
        co_return;
    const std::optional<QString> model = co_await ModelDialog::ask(context.page, text);
    if (!model || model->trimmed().isEmpty() || !context.page)
        co_return;
    co_await generate(std::move(context), model->trimmed());
}

QCoro::Task<void> GuideOpener::generate(GuideOpenerContext context, QString model)
{
    Job job = [model](AppState& state) -> QCoro::Task<Loaded> {
        const qint64 id = co_await state.api().generateGuide(model);
        Guide guide = co_await state.deviceRepo().loadAi(id);
        ChatSessionModel session = co_await state.sessionRepo().openForGuide(guide);
        co_return Loaded{std::move(guide), std::move(session)};
    };
    // The backend asks for a more exact name: back to the dialog with the same text. Any
    // other refusal just closes the loader.
    ApiErrorHandler onApiError = [context, model](TorvApiException error) -> QCoro::Task<void> {
        if (error.isNeedsModel() && context.page)
            co_await confirmAndGenerate(context, model);
    };
    co_await withLoader(context, std::move(job), generationStages(model), std::move(onApiError));
}

QCoro::Task<void> GuideOpener::withLoader(GuideOpenerContext context, Job job, QStringList stages,
                                          ApiErrorHandler onApiError)
{
    if (!context.page || !context.state)
        co_return;
    auto timer = context.stageTimer ? context.stageTimer() : std::make_unique<QtDebounceTimer>();
    QPointer<OverlayDialog> loader =
        new OverlayDialog(context.page, new LoadingDialog(std::move(stages), std::move(timer)),
                          /*dismissible=*/false, {.width = LoadingDialog::kMaxWidth});

    std::optional<Loaded> loaded;
    std::optional<TorvApiException> apiError;
    try {
        loaded = co_await job(*context.state);
    } catch (const TorvApiException& error) {
        apiError = error;
    } catch (...) {
        // network, a missing row, content that does not read: reported below
    }
    // The loader goes first in every case, also when the page has gone (a sign-out).
    if (loader)
        loader->done(0);
    if (!context.page || !context.state)
        co_return;

    if (loaded) {
        if (Navigator* navigator = navigatorAbove(context.page))
            co_await openTeardownScreen(*navigator, *context.state, std::move(loaded->guide),
                                        std::move(loaded->session));
        if (context.state)
            context.state->invalidateRecentSessions();
        co_return;
    }
    if (apiError) {
        if (onApiError) {
            co_await onApiError(*apiError);
            co_return;
        }
        FloatingNotice::show(context.page, apiError->friendlyMessage());
        co_return;
    }
    FloatingNotice::show(context.page, kLoadFailed);
}

} // namespace torv
