/*
 * Joins the repair jobs in the records database with the invoice studio. Reads go straight to the
 * query classes; changes go through JobsStore and, when they succeed, published() rebuilds the
 * state and emits changed(). Billing takes two steps: billIntoDraft() fills a new draft whose
 * reference number is the job's number, and after the draft is issued, RecordsController::changed
 * leads to linkIssuedDraft(), which finds the job by that reference and stores the link.
 * collectPaid() then closes the job once that invoice is paid.
 */
#include "features/jobs/jobs_controller.h"

#include "features/invoice/records/records_controller.h"
#include "features/invoice/records/records_queries.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/invoice/state/invoice_settings_controller.h"
#include "features/jobs/jobs_queries.h"
#include "features/jobs/jobs_store.h"

namespace torv {
namespace {

constexpr int kLongestWaitingShown = 5;

} // namespace

JobsController::JobsController(RecordsController& records, InvoiceDraftController& draft,
                               InvoiceSettingsController& settings, QObject* parent)
    : QObject(parent)
    , m_records(records)
    , m_draft(draft)
    , m_settings(settings)
{
    // An issue, a payment, a restore: the jobs' links and counts may have moved with them.
    connect(&m_records, &RecordsController::changed, this, [this] {
        // Linking comes first so that the state built by publish(), and whatever its listeners
        // read, already includes the new link.
        linkIssuedDraft();
        publish();
    });
    publish();
}

// Without a day set by setToday(), the clock is read on each call, so a studio left open past
// midnight moves on to the new day.
QDate JobsController::today() const { return m_today.value_or(QDate::currentDate()); }

void JobsController::setToday(const QDate& today)
{
    m_today = today;
    publish();
}

void JobsController::publish()
{
    RecordsDatabase& db = m_records.database();
    JobsState next;
    next.access = db.access();
    next.problem = db.problem();
    // Counts up from the state being replaced, so the revision changes even when the counts come
    // out the same.
    next.revision = m_state.revision + 1;
    next.today = today();
    // Uses the day stored in the same state, so the overdue count and `today` cannot disagree.
    next.counts = JobsQueries(db).counts(next.today);
    next.longestWaiting = JobsQueries(db).longestWaiting(kLongestWaitingShown);
    m_state = std::move(next);
    Q_EMIT changed();
}

RecordsResult<RepairJob> JobsController::published(RecordsResult<RepairJob> result)
{
    // A failed result goes back to the caller as it is, with no new revision and no signal.
    if (result)
        publish();
    return result;
}

JobPage JobsController::page(const JobQuery& query) const
{
    JobQuery q = query;
    // Fills in the controller's day, so the list measures "overdue" against the same day as the
    // counts, also after setToday(). A day given by the caller wins.
    if (!q.today)
        q.today = today();
    return JobsQueries(m_records.database()).page(q);
}

std::optional<RepairJob> JobsController::job(qint64 id) const
{
    return JobsQueries(m_records.database()).job(id);
}

QList<JobEvent> JobsController::history(qint64 id) const
{
    return JobsQueries(m_records.database()).history(id);
}

std::optional<RepairJob> JobsController::jobForSession(const QString& sessionId) const
{
    return JobsQueries(m_records.database()).jobForSession(sessionId);
}

std::optional<DocumentSummary> JobsController::invoice(qint64 jobId) const
{
    const std::optional<RepairJob> found = job(jobId);
    if (!found || !found->invoiceId)
        return std::nullopt;
    return RecordsQueries(m_records.database()).summary(*found->invoiceId, today());
}

RecordsResult<RepairJob> JobsController::checkIn(const JobInput& input)
{
    return published(JobsStore(m_records.database()).checkIn(input));
}

RecordsResult<RepairJob> JobsController::update(qint64 id, const JobInput& input)
{
    return published(JobsStore(m_records.database()).update(id, input));
}

RecordsResult<RepairJob> JobsController::changeStatus(qint64 id, JobStatus to, const QString& note)
{
    return published(JobsStore(m_records.database()).changeStatus(id, to, note));
}

std::optional<GuideSearch> JobsController::guideSearch(qint64 id) const
{
    const std::optional<RepairJob> found = job(id);
    if (!found)
        return std::nullopt;
    return RepairMatching::guideSearchFor(*found);
}

RecordsResult<RepairJob> JobsController::rememberTeardownSession(qint64 id,
                                                                 const QString& sessionId)
{
    return published(JobsStore(m_records.database()).setTeardownSession(id, sessionId));
}

QList<FavoriteService> JobsController::proposedServices(qint64 id, const QStringList& texts) const
{
    const std::optional<RepairJob> found = job(id);
    if (!found)
        return {};
    QStringList said = texts;
    // `said` is a copy, so the caller's list stays as it was. The problem on the job is always
    // considered, even when `texts` is empty.
    said.prepend(found->problem);
    return RepairMatching::proposedServices(said, m_settings.settings().favorites);
}

RecordsResult<RepairJob>
JobsController::billIntoDraft(qint64 id, const QList<FavoriteService>& services, bool discardDraft)
{
    using Result = RecordsResult<RepairJob>;
    const std::optional<RepairJob> found = job(id);
    if (!found)
        return Result::failure(QStringLiteral("That job is not in the records."));
    // A job billed on a voided invoice may be billed again; with any other status the earlier bill
    // stands.
    if (const std::optional<DocumentSummary> billed = invoice(id);
        billed && billed->status != DocumentStatus::Void)
        return Result::failure(
            QStringLiteral("%1 is billed on %2 already.").arg(found->number, billed->number));
    // The refusals all come before newInvoice(), which replaces the studio's draft and saves the
    // new one at once; after that the old content is gone.
    if (!discardDraft && billingLosesDraft())
        return Result::failure(QStringLiteral(
            "The studio holds an invoice that was never issued. Issue it first, or start the "
            "bill anyway and lose it."));

    m_draft.newInvoice();
    const RepairJob& j = *found;
    m_draft.setCustomerName(j.customer.name);
    m_draft.setCustomerPhone(j.customer.phone);
    m_draft.setCustomerEmail(j.customer.email);
    m_draft.setCustomerAddress(j.customer.address);
    // Set explicitly, as a fresh invoice takes this from the template settings, which may hide the
    // section.
    m_draft.setDeviceSectionVisible(true);
    m_draft.setDeviceBrand(j.device.brand);
    m_draft.setDeviceModel(j.device.model);
    m_draft.setDeviceImei(j.device.serial);
    m_draft.setDeviceProblem(j.problem);
    m_draft.setDeviceTechnician(j.technician);
    // The reference carries the job onto the printed invoice, and back to the job once the
    // invoice is issued (linkIssuedDraft).
    m_draft.setReferenceNumber(j.number);
    // Each call is an edit of its own that restarts the draft's save timer, so the filled-in bill
    // is normally written once, after the last of them.
    for (const FavoriteService& service : services)
        m_draft.addFavoriteAsLineItem(service);
    // The job is returned as it was read: nothing about it has been stored yet, so there is no
    // published() here. Its invoiceId is set only after the draft is issued.
    return Result{found, {}};
}

bool JobsController::billingLosesDraft() const
{
    // An issued draft can be replaced without asking, as its document is in the records; an
    // unissued one matters only if it has meaningful content.
    return m_records.draftState() == DraftIssueState::NotIssued && m_draft.hasUnsavedContent();
}

void JobsController::linkIssuedDraft()
{
    // Runs on every change of the records, not just after an issue, so each condition below has to
    // hold again before anything is written.
    if (m_records.draftState() != DraftIssueState::Issued)
        return;
    const std::optional<qint64> documentId = m_records.draftDocumentId();
    if (!documentId)
        return;
    const std::optional<IssuedDocument> issued = m_records.document(*documentId);
    if (!issued || issued->summary.kind != DocumentKind::Invoice ||
        issued->summary.status == DocumentStatus::Void)
        return;
    RecordsDatabase& db = m_records.database();
    // The reference is an editable field of the draft: if it was changed and matches no job
    // number, no job is linked.
    const std::optional<RepairJob> billed =
        JobsQueries(db).findByNumber(issued->invoice.referenceNumber);
    // Already linked to this document: repeated signals end here without another write.
    if (!billed || billed->invoiceId == documentId)
        return;
    // Only a job not billed yet, or billed on an invoice since voided (a corrected copy takes
    // its place): opening an old invoice in the studio never moves a job's bill.
    if (billed->invoiceId) {
        // A job billed on invoice A, since voided, moves to its corrected copy B when B is issued
        // with the same reference. If A still stands, the job stays with A.
        const std::optional<DocumentSummary> earlier =
            RecordsQueries(db).summary(*billed->invoiceId);
        if (earlier && earlier->status != DocumentStatus::Void)
            return;
    }
    // Calls the store directly instead of through published(), because the slot that runs this
    // publishes right afterwards.
    JobsStore(db).linkInvoice(billed->id, *documentId);
}

RecordsResult<RepairJob> JobsController::collectPaid(qint64 id)
{
    using Result = RecordsResult<RepairJob>;
    const std::optional<RepairJob> found = job(id);
    if (!found)
        return Result::failure(QStringLiteral("That job is not in the records."));
    const std::optional<DocumentSummary> billed = invoice(id);
    if (!billed)
        return Result::failure(QStringLiteral("%1 has no invoice yet.").arg(found->number));
    // Any status but Paid is refused, a voided invoice included. The balance is kept in minor
    // units, so 1250 appears in the message as 12.50.
    if (billed->status != DocumentStatus::Paid)
        return Result::failure(
            QStringLiteral("%1 is not paid yet: %2 is open.")
                .arg(billed->number,
                     QString::number(double(billed->balance().minor) / 100.0, 'f', 2)));
    // Goes through changeStatus() so that a successful collection is published like any other
    // move, with the invoice number in the note.
    return changeStatus(id, JobStatus::Collected, QStringLiteral("Paid on ") + billed->number);
}

} // namespace torv
