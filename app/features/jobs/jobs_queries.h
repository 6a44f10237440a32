#pragma once

#include "features/jobs/job_types.h"

#include <QList>

#include <optional>

namespace torv {

class RecordsDatabase;

// Every read of the repair jobs: the jobs list with its search and status filters, one job,
// its history, the counts per status, the jobs waiting longest. An unavailable records file
// reads as no jobs. Used on the thread that opened the database.
class JobsQueries {
public:
    explicit JobsQueries(RecordsDatabase& database);

    JobPage page(const JobQuery& query) const;
    std::optional<RepairJob> job(qint64 id) const;
    std::optional<RepairJob> findByNumber(const QString& number) const;
    // The job an issued document was billed for, if any.
    std::optional<RepairJob> jobForInvoice(qint64 documentId) const;
    // The job a guide session was opened for, if any.
    std::optional<RepairJob> jobForSession(const QString& sessionId) const;
    QList<JobEvent> history(qint64 jobId) const;
    JobCounts counts(const QDate& today) const;
    // The jobs the shop is still working on, checked in longest ago first.
    QList<RepairJob> longestWaiting(int limit) const;

    // The SQL condition of "overdue", reading one bound value: today's date.
    static QString overdueCondition();

private:
    RecordsDatabase& m_database;
};

} // namespace torv
