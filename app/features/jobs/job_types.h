#pragma once

#include "features/invoice/models/contact_info.h"
#include "features/invoice/models/enum_names.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace torv {

// Where a repair job stands. The way through is checked in -> diagnosing -> waiting for parts
// -> repairing -> ready -> collected; a device can leave unrepaired from any step before ready.
enum class JobStatus {
    CheckedIn,
    Diagnosing,
    WaitingForParts,
    Repairing,
    Ready,
    Collected,
    ReturnedUnrepaired,
};

template <> struct EnumNames<JobStatus> {
    static constexpr std::array<const char*, 7> names{
        "checkedIn", "diagnosing", "waitingForParts",   "repairing",
        "ready",     "collected",  "returnedUnrepaired"};
};

// The text shown for a status ("Waiting for parts").
QString jobStatusLabel(JobStatus status);
// The statuses a job in `from` may move to, in the order a technician meets them.
QList<JobStatus> nextJobStatuses(JobStatus from);
bool canMoveJob(JobStatus from, JobStatus to);
// Collected and returned jobs are closed: the device has left the shop.
bool isClosedJobStatus(JobStatus status);
// The shop still owes the customer work: every open status before ready.
bool isShopWorkingOn(JobStatus status);

// The device as it was handed over.
struct JobDevice {
    QString brand;
    QString model;
    QString serial;      // IMEI or serial number
    QString condition;   // on arrival: scratches, cracks, does it switch on
    QString accessories; // left with it: case, charger, SIM tray

    // "Google Pixel 8", or the one that is set.
    QString displayName() const;

    friend bool operator==(const JobDevice&, const JobDevice&) = default;
};

// What the counter types in when a device is checked in (and edits later).
struct JobInput {
    // A customer of the records; when absent, `customer` is kept as a customer (the same
    // phone or e-mail is the same customer, as on invoices).
    std::optional<qint64> customerId;
    ContactInfo customer;
    JobDevice device;
    QString problem; // as the customer describes it
    QString technician;
    std::optional<QDate> promisedOn;

    friend bool operator==(const JobInput&, const JobInput&) = default;
};

// One repair job as stored.
struct RepairJob {
    qint64 id = 0;
    QString number; // JOB-0001, from the jobs' own gapless sequence
    std::optional<qint64> customerId;
    ContactInfo customer;
    JobDevice device;
    QString problem;
    QString technician;
    QDateTime checkedInAt;
    std::optional<QDate> promisedOn;
    JobStatus status = JobStatus::CheckedIn;
    QDateTime statusChangedAt;
    // The guide session the device was opened with, and the invoice it was billed on.
    QString teardownSessionId;
    std::optional<qint64> invoiceId;

    // Past the promised day while the shop is still working on it.
    bool isOverdue(const QDate& today) const;

    friend bool operator==(const RepairJob&, const RepairJob&) = default;
};

// One change of status, for the job's history.
struct JobEvent {
    JobStatus status = JobStatus::CheckedIn;
    QDateTime at;
    QString note;

    friend bool operator==(const JobEvent&, const JobEvent&) = default;
};

enum class JobSort { CheckedInNewestFirst, CheckedInOldestFirst, PromisedSoonestFirst };

// A query of the jobs list. Empty fields do not filter.
struct JobQuery {
    // Matched anywhere in the job number, customer name, phone (also by its digits), e-mail,
    // device, serial, problem and technician, without regard to case.
    QString text;
    QList<JobStatus> statuses; // any of them; empty: all
    bool overdueOnly = false;
    std::optional<qint64> customerId;
    JobSort sort = JobSort::CheckedInNewestFirst;
    int offset = 0;
    int limit = 100;
    // The day "overdue" is measured against; the current date when not given.
    std::optional<QDate> today;
};

struct JobPage {
    QList<RepairJob> rows;
    int total = 0;
};

// The shop's day at a glance.
struct JobCounts {
    std::array<int, EnumNames<JobStatus>::names.size()> byStatus{};
    int overdue = 0;

    int of(JobStatus status) const { return byStatus[static_cast<size_t>(status)]; }
    // Every job not yet collected or returned.
    int open() const;

    friend bool operator==(const JobCounts&, const JobCounts&) = default;
};

} // namespace torv
