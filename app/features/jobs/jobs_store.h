#pragma once

#include "features/invoice/records/records_store.h"
#include "features/jobs/job_types.h"

#include <QDateTime>

namespace torv {

class RecordsDatabase;

// Every change of the repair jobs, each one transaction in the shop's records: a check-in
// takes the next job number from its own gapless sequence in the same transaction as it
// stores the job; a status moves only along the allowed ways and is written to the job's
// history; nothing is ever deleted. Used on the thread that opened the database.
class JobsStore {
public:
    explicit JobsStore(RecordsDatabase& database);

    static QString numberFor(int sequence); // JOB-0042

    RecordsResult<RepairJob> checkIn(const JobInput& input,
                                     const QDateTime& now = QDateTime::currentDateTime());
    // The customer, device, problem, technician and promised day as corrected at the counter;
    // the number, check-in time and status stay.
    RecordsResult<RepairJob> update(qint64 id, const JobInput& input,
                                    const QDateTime& now = QDateTime::currentDateTime());
    RecordsResult<RepairJob> changeStatus(qint64 id, JobStatus to, const QString& note = {},
                                          const QDateTime& now = QDateTime::currentDateTime());
    RecordsResult<RepairJob>
    setTeardownSession(qint64 id, const QString& sessionId,
                       const QDateTime& now = QDateTime::currentDateTime());
    // The issued invoice the job was billed on (a corrected copy takes the place of the one it
    // corrects). An invoice bills one job.
    RecordsResult<RepairJob> linkInvoice(qint64 id, qint64 documentId,
                                         const QDateTime& now = QDateTime::currentDateTime());

    std::optional<int> nextSequence() const;

private:
    RecordsDatabase& m_database;
};

} // namespace torv
