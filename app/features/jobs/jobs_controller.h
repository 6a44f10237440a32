#pragma once

#include "features/invoice/records/records_database.h"
#include "features/invoice/records/records_store.h"
#include "features/jobs/job_types.h"
#include "features/jobs/repair_matching.h"

#include <QObject>

namespace torv {

class InvoiceDraftController;
class InvoiceSettingsController;
class RecordsController;

// The repair jobs as the jobs list shows them, published whole on every change.
struct JobsState {
    RecordsAccess access = RecordsAccess::Unavailable;
    // Why the jobs are read-only or unavailable, for a banner; empty when all is well.
    QString problem;
    // Rises with every change of the jobs: a list re-reads when it moves.
    quint64 revision = 0;
    QDate today;
    JobCounts counts;
    // The jobs the shop is still working on, checked in longest ago first (a few).
    QList<RepairJob> longestWaiting;

    friend bool operator==(const JobsState&, const JobsState&) = default;
};

// The repair jobs of the shop, kept in the records file next to the invoices. Owns the jobs'
// state; pages show it and call these. Every write fails with a text for the shop when the
// records are read-only or unavailable.
//
//   At the counter
//     checkIn(input)                   a new job under the next JOB- number.
//     update(id, input)                corrections of customer, device, problem, promised day.
//     changeStatus(id, to, note)       along the allowed ways only (nextJobStatuses).
//   The jobs list
//     page(query), job(id), history(id), state().counts, state().longestWaiting.
//   From job to guide
//     guideSearch(id)                  the device and the repair to search the library for.
//     rememberTeardownSession(id, s)   the session opened for the job; jobForSession(s).
//   From job to invoice
//     proposedServices(id, texts)      the shop's services matching the repair.
//     billIntoDraft(id, services)      a new studio draft with the customer, the device
//                                      section and the confirmed services; its reference is the
//                                      job number, and the invoice issued from it is linked
//                                      to the job (invoice()).
//     collectPaid(id)                  a ready job whose invoice is paid becomes collected.
class JobsController : public QObject {
    Q_OBJECT
public:
    JobsController(RecordsController& records, InvoiceDraftController& draft,
                   InvoiceSettingsController& settings, QObject* parent = nullptr);

    const JobsState& state() const { return m_state; }

    JobPage page(const JobQuery& query) const;
    std::optional<RepairJob> job(qint64 id) const;
    QList<JobEvent> history(qint64 id) const;
    std::optional<RepairJob> jobForSession(const QString& sessionId) const;
    // The invoice the job was billed on, as the records list it (its status, its balance).
    std::optional<DocumentSummary> invoice(qint64 jobId) const;

    RecordsResult<RepairJob> checkIn(const JobInput& input);
    RecordsResult<RepairJob> update(qint64 id, const JobInput& input);
    RecordsResult<RepairJob> changeStatus(qint64 id, JobStatus to, const QString& note = {});

    std::optional<GuideSearch> guideSearch(qint64 id) const;
    RecordsResult<RepairJob> rememberTeardownSession(qint64 id, const QString& sessionId);

    // `texts`: what else names the repair, such as the title of the guide it was done with.
    QList<FavoriteService> proposedServices(qint64 id, const QStringList& texts = {}) const;
    // Whether billing now would replace an invoice in the studio that was never issued.
    bool billingLosesDraft() const;
    // Refused while the studio holds an invoice that was never issued, unless `discardDraft`
    // (the user agreed to lose it).
    RecordsResult<RepairJob> billIntoDraft(qint64 id, const QList<FavoriteService>& services,
                                           bool discardDraft = false);
    RecordsResult<RepairJob> collectPaid(qint64 id);

    // The day counts and "overdue" are measured against; the current date unless set (tests,
    // the screenshots).
    void setToday(const QDate& today);

Q_SIGNALS:
    void changed();

private:
    void publish();
    // The draft just issued names a job in its reference: the job is billed on it.
    void linkIssuedDraft();
    QDate today() const;
    RecordsResult<RepairJob> published(RecordsResult<RepairJob> result);

    RecordsController& m_records;
    InvoiceDraftController& m_draft;
    InvoiceSettingsController& m_settings;
    std::optional<QDate> m_today;
    JobsState m_state;
};

} // namespace torv
