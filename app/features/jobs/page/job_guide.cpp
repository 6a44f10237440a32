/*
 * Leads from a job to its repair guide and from a finished guide back to the job's bill.
 * openJobGuide() tries the session remembered for the job, then the library, and at last offers to
 * have a guide written; the session opened is stored with the job. That stored id is what
 * offerBillingOnFinish() relies on later, when it finds the job for a teardown page's session and
 * puts the billing action on its finish view.
 */
#include "features/jobs/page/job_guide.h"

#include "data/repositories/device_repository.h"
#include "data/repositories/session_repository.h"
#include "features/jobs/jobs_controller.h"
#include "features/jobs/page/job_billing.h"
#include "features/teardown/teardown_controller.h"
#include "features/teardown/teardown_screen.h"
#include "ui/common/floating_notice.h"
#include "ui/navigation/navigator.h"

namespace torv {
namespace {

// The session the job was opened with before, when the server still has it.
QCoro::Task<std::optional<ChatSessionModel>> earlierSession(GuideOpenerDeps deps, QString sessionId)
{
    // A job never opened with a guide has no session id, so nothing is asked of the server.
    if (!deps.holder || sessionId.isEmpty())
        co_return std::nullopt;
    try {
        // Plain locals across the await (see GuideOpener::withLoader).
        QStringList ids{sessionId};
        QCoro::Task<QList<ChatSessionModel>> reading = deps.sessions.sessions(ids);
        QList<ChatSessionModel> found = co_await reading;
        // A session naming neither a teardown nor an AI guide has nothing to open and is passed
        // over; the caller then searches the library.
        for (const ChatSessionModel& session : found)
            if (session.teardownId || session.aiGuideId)
                co_return session;
    } catch (...) {
        // Out of reach: the library search below says so if it cannot be reached either.
    }
    co_return std::nullopt;
}

} // namespace

// The arguments are taken by value because they must outlive the caller across the awaits. Page,
// holder and controller can go away meanwhile, so they are tested again before use after a wait.
QCoro::Task<void> openJobGuide(GuideOpenerContext context, QPointer<JobsController> jobs,
                               qint64 jobId)
{
    if (!context.page || !context.deps.holder || !jobs)
        co_return;
    const std::optional<RepairJob> job = jobs->job(jobId);
    const std::optional<GuideSearch> search = jobs->guideSearch(jobId);
    if (!job || !search)
        co_return;
    QPointer<QWidget> page = context.page;
    // Set before the ways part, so that the context carries it whichever way the guide is opened.
    // It holds guarded pointers, as it may be called after the page or the controller is gone.
    context.sessionOpened = [jobs, jobId, page](const ChatSessionModel& session) {
        if (!jobs)
            return;
        const RecordsResult<RepairJob> kept = jobs->rememberTeardownSession(jobId, session.id);
        if (!kept && page)
            FloatingNotice::show(page, kept.error, FloatingNotice::Kind::Error);
    };

    std::optional<ChatSessionModel> earlier =
        co_await earlierSession(context.deps, job->teardownSessionId);
    if (!context.page || !context.deps.holder)
        co_return;
    if (earlier) {
        co_await GuideOpener::openSession(std::move(context), *earlier);
        co_return;
    }

    // The full text is tried first, then the device alone as a wider search. If the device is
    // empty or equal to the full text, there is only one search.
    QStringList texts{search->text()};
    if (!search->device.isEmpty() && search->device != search->text())
        texts << search->device;
    QList<SearchResult> hits;
    for (const QString& text : std::as_const(texts)) {
        try {
            QCoro::Task<QList<SearchResult>> searching = context.deps.devices.search(text);
            QList<SearchResult> found = co_await searching;
            hits = std::move(found);
        } catch (...) {
            if (context.page)
                FloatingNotice::show(context.page, kJobGuideSearchFailed,
                                     FloatingNotice::Kind::Error);
            // A failed search ends the whole attempt: going on would offer to write a guide that
            // the library may already have.
            co_return;
        }
        if (!context.page || !context.deps.holder)
            co_return;
        // The first text with any hit decides; the wider search does not add to it.
        if (!hits.isEmpty())
            break;
    }
    if (hits.isEmpty()) {
        const QString device = search->device.isEmpty() ? search->text() : search->device;
        co_await GuideOpener::confirmAndGenerate(
            std::move(context), device,
            QStringLiteral("No guide for %1 in the library yet: one can be written for it.")
                .arg(device));
        co_return;
    }
    // The first hit is taken in the order the search gave. Its source picks the way to open it:
    // "ai" for a written guide, anything else for a verified one.
    const SearchResult best = hits.first();
    if (best.source == QLatin1String("ai"))
        co_await GuideOpener::openAi(std::move(context), best.id);
    else
        co_await GuideOpener::openVerified(std::move(context), best.id);
}

TeardownFinishAction billRepairFinishAction(std::function<void()> run)
{
    return {QStringLiteral("Bill this repair"), QStringLiteral("receipt_long"),
            QStringLiteral("billRepair"), std::move(run)};
}

namespace {

// What the finish view of `page` offers: the bill of the session's job, while it has none.
TeardownScreen::FinishActionSource billingFor(TeardownScreen& page,
                                              std::function<JobsController&()> jobs,
                                              std::function<void()> openStudio)
{
    // Session and title are read once, while the page is surely there; the source returned below
    // works from these copies.
    const QString sessionId = page.controller().session().id;
    const QString title = page.controller().guide().title;
    QPointer<TeardownScreen> target(&page);
    return [jobs, openStudio, sessionId, title, target]() -> std::optional<TeardownFinishAction> {
        // Looked up whenever the source is asked, so a job billed in the meantime no longer gets
        // the action.
        const std::optional<RepairJob> job = jobs().jobForSession(sessionId);
        if (!job || job->invoiceId)
            return std::nullopt;
        return billRepairFinishAction([jobs, openStudio, id = job->id, title, target] {
            if (target)
                billRepair(target, jobs(), id, {title}, openStudio);
        });
    };
}

} // namespace

void offerBillingOnFinish(Navigator& navigator, std::function<JobsController&()> jobs,
                          std::function<void()> openStudio)
{
    // The navigator is also the connection's context, so the connection ends with it and the
    // captured pointer is not used afterwards.
    QObject::connect(&navigator, &Navigator::pagesChanged, &navigator,
                     [nav = &navigator, jobs, openStudio] {
                         auto* page = qobject_cast<TeardownScreen*>(nav->currentPage());
                         // Each page once: coming back to it from the studio changes nothing.
                         if (!page || page->property("torvJobBilling").toBool())
                             return;
                         // The mark sits on the page itself and goes with it, so no list of
                         // handled pages is needed.
                         page->setProperty("torvJobBilling", true);
                         page->setFinishAction(billingFor(*page, jobs, openStudio));
                     });
}

} // namespace torv
