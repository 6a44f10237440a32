/*
 * Holds the rules of a repair job's life: which status may follow which, which ones count as
 * closed or as work in hand, and how a device is named. nextJobStatuses() is the single table of
 * moves, and canMoveJob() reads it; overdue and open counts build on the two status predicates.
 */
#include "features/jobs/job_types.h"

namespace torv {

QString jobStatusLabel(JobStatus status)
{
    // Without a default label, a compiler with switch warnings on can point out a status added
    // later but not handled here.
    switch (status) {
    case JobStatus::CheckedIn: return QStringLiteral("Checked in");
    case JobStatus::Diagnosing: return QStringLiteral("Diagnosing");
    case JobStatus::WaitingForParts: return QStringLiteral("Waiting for parts");
    case JobStatus::Repairing: return QStringLiteral("Repairing");
    case JobStatus::Ready: return QStringLiteral("Ready");
    case JobStatus::Collected: return QStringLiteral("Collected");
    case JobStatus::ReturnedUnrepaired: return QStringLiteral("Returned unrepaired");
    }
    return {};
}

QList<JobStatus> nextJobStatuses(JobStatus from)
{
    using S = JobStatus;
    switch (from) {
    case S::CheckedIn: return {S::Diagnosing, S::ReturnedUnrepaired};
    // A diagnosis may find the part in stock: straight to the repair.
    case S::Diagnosing: return {S::WaitingForParts, S::Repairing, S::ReturnedUnrepaired};
    case S::WaitingForParts: return {S::Repairing, S::ReturnedUnrepaired};
    // Opening the device can show another part is needed.
    case S::Repairing: return {S::Ready, S::WaitingForParts, S::ReturnedUnrepaired};
    // The final test can fail: back to the bench. A repaired device is not "returned
    // unrepaired".
    case S::Ready: return {S::Collected, S::Repairing};
    case S::Collected:
    case S::ReturnedUnrepaired: return {};
    }
    return {};
}

// Staying put is not a move: no status lists itself, so canMoveJob(Ready, Ready) is false.
bool canMoveJob(JobStatus from, JobStatus to) { return nextJobStatuses(from).contains(to); }

bool isClosedJobStatus(JobStatus status)
{
    return status == JobStatus::Collected || status == JobStatus::ReturnedUnrepaired;
}

bool isShopWorkingOn(JobStatus status)
{
    return !isClosedJobStatus(status) && status != JobStatus::Ready;
}

QString JobDevice::displayName() const
{
    const QString b = brand.trimmed();
    const QString m = model.trimmed();
    if (b.isEmpty())
        return m;
    // A model that already begins with the brand is shown alone: "google" and "Google Pixel 8"
    // give "Google Pixel 8", not the brand twice.
    if (m.isEmpty() || m.startsWith(b, Qt::CaseInsensitive))
        return m.isEmpty() ? b : m;
    return b + QLatin1Char(' ') + m;
}

bool RepairJob::isOverdue(const QDate& today) const
{
    // The promised day itself still counts as on time; a job without a promised day is never
    // overdue.
    return isShopWorkingOn(status) && promisedOn && *promisedOn < today;
}

int JobCounts::open() const
{
    int n = 0;
    for (JobStatus s : enumMembers<JobStatus>())
        if (!isClosedJobStatus(s))
            n += of(s);
    return n;
}

} // namespace torv
