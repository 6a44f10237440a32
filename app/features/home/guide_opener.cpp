#include "features/home/guide_opener.h"

#include "core/timing/debounce_timer.h"
#include "data/offline/offline_guide_store.h"
#include "data/repositories/device_repository.h"
#include "data/repositories/session_repository.h"
#include "features/home/loading_dialog.h"
#include "features/home/model_dialog.h"
#include "features/home/open_teardown.h"
#include "features/teardown/teardown_texts.h"
#include "services/backend/auth_client.h"
#include "services/torv_api.h"
#include "services/torv_api_exception.h"
#include "ui/common/floating_notice.h"
#include "ui/common/overlay_dialog.h"
#include "ui/navigation/navigator.h"

#include <optional>

namespace torv {
namespace {

// The search starts at the page itself and climbs through its parents. Null means that no
// navigator encloses the page, and withLoader then opens no screen.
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
    // What the server does while it writes a guide, and nothing more: a language model writes
    // it from what it knows (no published teardown is read), then the server's safety rules
    // check it and it is stored.
    return {
        QStringLiteral("Velka is writing a teardown for the ") + model + QStringLiteral("…"),
        QStringLiteral("Working out how it opens, step by step…"),
        QStringLiteral("Naming the tools each step needs…"),
        QStringLiteral("Writing your guide in plain language…"),
        QStringLiteral("Checking it against the safety rules before you see it…"),
        QStringLiteral("Adding the ") + model + QStringLiteral(" to the library…"),
    };
}

// The jobs are plain functions: the loader keeps only the small closures that call them,
// never a coroutine lambda whose captures could go before its frame.
QCoro::Task<GuideOpener::Loaded> GuideOpener::loadGuide(const GuideOpenerDeps& deps, qint64 id,
                                                        bool ai)
{
    // Plain locals across the awaits (see withLoader). `deps` lives in the loader's frame,
    // which waits for this job to end.
    std::exception_ptr failure;
    try {
        DeviceRepository& devices = deps.devices;
        Guide guide;
        if (ai)
            guide = co_await devices.loadAi(id);
        else
            guide = co_await devices.loadVerified(id);
        ChatSessionModel session = co_await deps.sessions.openForGuide(guide);
        co_return Loaded{std::move(guide), std::move(session)};
    } catch (const TorvApiException&) {
        throw; // the server's verdict: no kept copy stands in for it
    } catch (...) {
        failure = std::current_exception();
    }
    // The server is out of reach (or its answer did not read): a guide opened here before
    // opens from the copy kept on this computer, with the user's own session.
    if (deps.holder) {
        if (std::optional<Loaded> kept = keptGuide(deps, id, ai))
            co_return std::move(*kept);
    }
    std::rethrow_exception(failure);
}

std::optional<GuideOpener::Loaded> GuideOpener::keptGuide(const GuideOpenerDeps& deps, qint64 id,
                                                          bool ai)
{
    const QString source = ai ? QStringLiteral("ai") : QStringLiteral("verified");
    const QString user = deps.auth.currentUserId();
    OfflineGuideStore& store = deps.keptGuides;
    std::optional<Guide> guide = store.guide(source, id);
    std::optional<ChatSessionModel> session = store.session(user, source, id);
    if (!guide || !session)
        return std::nullopt;
    return Loaded{std::move(*guide), std::move(*session), /*kept=*/true};
}

QCoro::Task<GuideOpener::Loaded> GuideOpener::writeGuide(const GuideOpenerDeps& deps, QString model)
{
    const qint64 id = co_await deps.api.generateGuide(model);
    Guide guide = co_await deps.devices.loadAi(id);
    ChatSessionModel session = co_await deps.sessions.openForGuide(guide);
    co_return Loaded{std::move(guide), std::move(session)};
}

QCoro::Task<void> GuideOpener::refused(GuideOpenerContext context, QString model,
                                       TorvApiException error)
{
    if (!context.page)
        co_return;
    // Asked for a more exact name: back to the dialog with the same text and the server's
    // reason. Too many guides, or none that passes the checks: the user is told why.
    if (error.isNeedsModel())
        co_await confirmAndGenerate(std::move(context), std::move(model), error.serverMessage());
    else if (error.error() == QLatin1String("rate_limited") ||
             error.error() == QLatin1String("guide_rejected"))
        FloatingNotice::show(context.page, error.friendlyMessage(), FloatingNotice::Kind::Error);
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
    Job job = [id, ai](const GuideOpenerDeps& deps) { return loadGuide(deps, id, ai); };
    QStringList stages{QStringLiteral("Loading your guide…")};
    co_await withLoader(std::move(context), std::move(job), std::move(stages), ApiErrorHandler());
}

QCoro::Task<void> GuideOpener::openSession(GuideOpenerContext context, ChatSessionModel session)
{
    // A teardown id wins if both ids are set; with neither, nothing opens.
    if (session.teardownId)
        co_await openVerified(std::move(context), *session.teardownId);
    else if (session.aiGuideId)
        co_await openAi(std::move(context), *session.aiGuideId);
}

QCoro::Task<void> GuideOpener::confirmAndGenerate(GuideOpenerContext context, QString text,
                                                  QString why)
{
    if (!context.page)
        co_return;
    const std::optional<QString> model = co_await ModelDialog::ask(context.page, text, why);
    if (!model || model->trimmed().isEmpty() || !context.page)
        co_return;
    co_await generate(std::move(context), model->trimmed());
}

QCoro::Task<void> GuideOpener::generate(GuideOpenerContext context, QString model)
{
    Job job = [model](const GuideOpenerDeps& deps) { return writeGuide(deps, model); };
    ApiErrorHandler onApiError = [context, model](TorvApiException error) {
        return refused(context, model, std::move(error));
    };
    QStringList stages = generationStages(model);
    co_await withLoader(context, std::move(job), std::move(stages), std::move(onApiError));
}

QCoro::Task<void> GuideOpener::withLoader(GuideOpenerContext context, Job job, QStringList stages,
                                          ApiErrorHandler onApiError)
{
    if (!context.page || !context.deps.holder)
        co_return;
    auto timer = context.stageTimer ? context.stageTimer() : std::make_unique<QtDebounceTimer>();
    QPointer<OverlayDialog> loader =
        new OverlayDialog(context.page, new LoadingDialog(std::move(stages), std::move(timer)),
                          /*dismissible=*/false, {.width = LoadingDialog::kMaxWidth});

    std::optional<Loaded> loaded;
    std::optional<TorvApiException> apiError;
    try {
        QCoro::Task<Loaded> running = job(context.deps);
        Loaded value = co_await running;
        loaded = std::move(value);
    } catch (const TorvApiException& error) {
        apiError = error;
    } catch (...) {
        // network, a missing row, content that does not read: reported below
    }
    // The loader goes first in every case, also when the page has gone (a sign-out).
    if (loader)
        loader->done(0);
    if (!context.page || !context.deps.holder)
        co_return;

    if (loaded) {
        // Plain locals across the await: the compiler's coroutine frames mishandle
        // temporaries built in the awaited call's arguments.
        Guide guide = loaded->guide;
        ChatSessionModel session = loaded->session;
        if (context.sessionOpened)
            context.sessionOpened(session);
        Navigator* navigator = navigatorAbove(context.page);
        if (navigator && loaded->kept)
            FloatingNotice::show(context.page, teardowntext::kOpenedOffline);
        if (navigator) {
            TeardownDeps teardown = context.deps.teardown();
            QCoro::Task<void> shown = openTeardownScreen(*navigator, teardown, guide, session);
            co_await shown;
        }
        if (context.deps.holder)
            context.deps.invalidateRecentSessions();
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
