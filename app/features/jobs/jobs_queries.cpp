/*
 * Turns questions about repair jobs into SELECT statements on the jobs and job_events tables, and
 * their rows into RepairJob and JobEvent values. Reads that return jobs share one column list and
 * one row reader, so both must change together. Small helpers build the WHERE and ORDER BY text,
 * while what the user typed or chose travels beside it as bound values in the same order. Nothing
 * is cached: a call runs its own statements, and a failed one yields the same empty answer as no
 * match.
 */
#include "features/jobs/jobs_queries.h"

#include "features/invoice/models/iso_date_time.h"
#include "features/invoice/records/customer_keys.h"
#include "features/invoice/records/document_rows.h"
#include "features/invoice/records/records_database.h"

#include <QSqlQuery>
#include <QVariant>

namespace torv {
namespace {

// The order is a contract with readJob, which reads by position from 0 (id) to 19 (invoice_id). A
// new column goes at the end, and the FROM clause must name the table `jobs j`.
const QString kColumns = QStringLiteral(
    "j.id, j.number, j.customer_id, j.customer_name, j.customer_phone, j.customer_email, "
    "j.customer_address, j.device_brand, j.device_model, j.device_serial, j.device_condition, "
    "j.device_accessories, j.problem, j.technician, j.checked_in_at, j.promised_on, j.status, "
    "j.status_changed_at, j.teardown_session_id, j.invoice_id");

// Expects `q` to stand on a row selected with kColumns. Values that cannot be parsed do not fail
// the read: a bad time becomes a null QDateTime and an unknown status name becomes CheckedIn.
RepairJob readJob(const QSqlQuery& q)
{
    RepairJob job;
    job.id = q.value(0).toLongLong();
    job.number = q.value(1).toString();
    // toLongLong() turns NULL into 0, which would look like a real customer id, so the optional is
    // set only for a stored value.
    if (!q.value(2).isNull())
        job.customerId = q.value(2).toLongLong();
    job.customer.name = q.value(3).toString();
    job.customer.phone = q.value(4).toString();
    job.customer.email = q.value(5).toString();
    job.customer.address = q.value(6).toString();
    job.device = {q.value(7).toString(), q.value(8).toString(), q.value(9).toString(),
                  q.value(10).toString(), q.value(11).toString()};
    job.problem = q.value(12).toString();
    job.technician = q.value(13).toString();
    job.checkedInAt = parseIsoDateTime(q.value(14).toString()).value_or(QDateTime());
    job.promisedOn = documentRows::parseDate(q.value(15));
    job.status = enumFromName<JobStatus>(q.value(16).toString()).value_or(JobStatus::CheckedIn);
    job.statusChangedAt = parseIsoDateTime(q.value(17).toString()).value_or(QDateTime());
    job.teardownSessionId = q.value(18).toString();
    if (!q.value(19).isNull())
        job.invoiceId = q.value(19).toLongLong();
    return job;
}

// Builds a list such as ('A','B') from isShopWorkingOn, so the SQL follows that one rule. The
// names come from the enum and not from input, which is why they are quoted directly instead of
// bound.
QString workingStatuses()
{
    QStringList names;
    for (JobStatus s : enumMembers<JobStatus>())
        if (isShopWorkingOn(s))
            names << QLatin1Char('\'') + enumName(s) + QLatin1Char('\'');
    return QLatin1Char('(') + names.join(QLatin1Char(',')) + QLatin1Char(')');
}

// `where` is either empty or starts with " WHERE ", so it can be appended as it is. `values` holds
// one entry for each question mark, in the order of the text.
struct Filter {
    QString where;
    QVariantList values;
};

// Conditions are joined with AND, and each adds its values as it adds its text. A search text, two
// statuses and overdueOnly give four question marks and four values: the needle, both status
// names, then the day.
Filter filterFor(const JobQuery& query)
{
    QStringList conditions;
    Filter f;
    const QString needle = CustomerKeys::needle(query.text);
    if (!needle.isEmpty()) {
        // instr, not LIKE: the typed text may hold % and _, and needs no escaping.
        conditions << QStringLiteral("instr(j.search_text, ?) > 0");
        f.values << needle;
    }
    // No chosen status means no restriction, not an empty result.
    if (!query.statuses.isEmpty()) {
        QStringList marks;
        for (JobStatus status : query.statuses) {
            marks << QStringLiteral("?");
            f.values << enumName(status);
        }
        conditions << QStringLiteral("j.status IN (") + marks.join(QLatin1Char(',')) +
                          QLatin1Char(')');
    }
    if (query.overdueOnly) {
        conditions << JobsQueries::overdueCondition();
        f.values << documentRows::dateText(query.today.value_or(QDate::currentDate()));
    }
    if (query.customerId) {
        conditions << QStringLiteral("j.customer_id = ?");
        f.values << *query.customerId;
    }
    if (!conditions.isEmpty())
        f.where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return f;
}

// Each order ends in the job id, so jobs checked in at the same moment keep a fixed order and
// paging by offset neither repeats nor skips them.
QString orderFor(JobSort sort)
{
    switch (sort) {
    case JobSort::CheckedInOldestFirst: return QStringLiteral(" ORDER BY j.checked_in_at, j.id");
    // Jobs without a promised day after those with one.
    case JobSort::PromisedSoonestFirst:
        // `IS NULL` gives 0 for a job with a promised day and 1 for one without, and it is
        // compared before the day itself.
        return QStringLiteral(
            " ORDER BY j.promised_on IS NULL, j.promised_on, j.checked_in_at, j.id");
    case JobSort::CheckedInNewestFirst: break;
    }
    return QStringLiteral(" ORDER BY j.checked_in_at DESC, j.id DESC");
}

} // namespace

JobsQueries::JobsQueries(RecordsDatabase& database)
    : m_database(database)
{
}

// The comparison is strict: a job promised for the 10th is not overdue on the 10th, but is on the
// 11th. The caller must alias the table as `j` and bind the day through documentRows::dateText,
// the form the store writes.
QString JobsQueries::overdueCondition()
{
    return QStringLiteral("(j.status IN ") + workingStatuses() +
           QStringLiteral(" AND j.promised_on IS NOT NULL AND j.promised_on < ?)");
}

JobPage JobsQueries::page(const JobQuery& query) const
{
    JobPage page;
    if (m_database.access() == RecordsAccess::Unavailable)
        return page;
    const Filter filter = filterFor(query);
    QSqlQuery q(m_database.connection());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM jobs j") + filter.where +
              orderFor(query.sort) + QStringLiteral(" LIMIT ? OFFSET ?"));
    // Positional binding: the filter's values come first because WHERE stands before LIMIT and
    // OFFSET.
    for (const QVariant& value : filter.values)
        q.addBindValue(value);
    // SQLite reads a negative LIMIT as no limit at all, so it is raised to 0.
    q.addBindValue(qMax(0, query.limit));
    q.addBindValue(qMax(0, query.offset));
    if (q.exec()) {
        while (q.next())
            page.rows.append(readJob(q));
    }
    // A first page that is not full is every match: no second read.
    if (query.offset == 0 && page.rows.size() < query.limit) {
        // With a limit of 50, 12 rows on the first page mean a total of 12. Exactly 50 rows may
        // have more behind them, and a limit of 0 also goes on to the count.
        page.total = int(page.rows.size());
        return page;
    }
    // Uses the same filter without LIMIT, so the total stays right even when the offset lies past
    // the last match.
    QSqlQuery c(m_database.connection());
    c.prepare(QStringLiteral("SELECT count(*) FROM jobs j") + filter.where);
    for (const QVariant& value : filter.values)
        c.addBindValue(value);
    if (c.exec() && c.next())
        page.total = c.value(0).toInt();
    return page;
}

std::optional<RepairJob> JobsQueries::job(qint64 id) const
{
    if (m_database.access() == RecordsAccess::Unavailable)
        return std::nullopt;
    QSqlQuery q(m_database.connection());
    q.prepare(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM jobs j WHERE j.id = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return readJob(q);
}

// Trims and ignores case, so "job-0007 " finds JOB-0007.
std::optional<RepairJob> JobsQueries::findByNumber(const QString& number) const
{
    if (m_database.access() == RecordsAccess::Unavailable)
        return std::nullopt;
    QSqlQuery q(m_database.connection());
    q.prepare(QStringLiteral("SELECT ") + kColumns +
              QStringLiteral(" FROM jobs j WHERE j.number = ? COLLATE NOCASE"));
    q.addBindValue(number.trimmed());
    if (!q.exec() || !q.next())
        return std::nullopt;
    return readJob(q);
}

std::optional<RepairJob> JobsQueries::jobForInvoice(qint64 documentId) const
{
    if (m_database.access() == RecordsAccess::Unavailable)
        return std::nullopt;
    QSqlQuery q(m_database.connection());
    q.prepare(QStringLiteral("SELECT ") + kColumns +
              QStringLiteral(" FROM jobs j WHERE j.invoice_id = ?"));
    q.addBindValue(documentId);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return readJob(q);
}

std::optional<RepairJob> JobsQueries::jobForSession(const QString& sessionId) const
{
    if (m_database.access() == RecordsAccess::Unavailable || sessionId.trimmed().isEmpty())
        return std::nullopt;
    QSqlQuery q(m_database.connection());
    // Several jobs may carry the same session; the one with the highest id wins.
    q.prepare(QStringLiteral("SELECT ") + kColumns +
              QStringLiteral(" FROM jobs j WHERE j.teardown_session_id = ? ORDER BY j.id DESC"));
    q.addBindValue(sessionId.trimmed());
    if (!q.exec() || !q.next())
        return std::nullopt;
    return readJob(q);
}

QList<JobEvent> JobsQueries::history(qint64 jobId) const
{
    QList<JobEvent> events;
    if (m_database.access() == RecordsAccess::Unavailable)
        return events;
    QSqlQuery q(m_database.connection());
    // Ordered by id, the order in which events were added, so events with equal times keep their
    // sequence.
    q.prepare(
        QStringLiteral("SELECT status, at, note FROM job_events WHERE job_id = ? ORDER BY id"));
    q.addBindValue(jobId);
    if (!q.exec())
        return events;
    while (q.next())
        events.append(
            {enumFromName<JobStatus>(q.value(0).toString()).value_or(JobStatus::CheckedIn),
             parseIsoDateTime(q.value(1).toString()).value_or(QDateTime()), q.value(2).toString()});
    return events;
}

JobCounts JobsQueries::counts(const QDate& today) const
{
    JobCounts counts;
    if (m_database.access() == RecordsAccess::Unavailable)
        return counts;
    QSqlQuery q(m_database.connection());
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("SELECT status, count(*) FROM jobs GROUP BY status"))) {
        while (q.next()) {
            // The enum value is the index into byStatus. A name the enum does not know has no slot
            // and is passed over; a status without jobs returns no row and keeps its initial
            // count.
            if (const auto status = enumFromName<JobStatus>(q.value(0).toString()))
                counts.byStatus[static_cast<size_t>(*status)] = q.value(1).toInt();
        }
    }
    // Counted apart from the groups because it overlaps them: an overdue job is also in the count
    // of its status.
    QSqlQuery o(m_database.connection());
    o.prepare(QStringLiteral("SELECT count(*) FROM jobs j WHERE ") + overdueCondition());
    o.addBindValue(documentRows::dateText(today));
    if (o.exec() && o.next())
        counts.overdue = o.value(0).toInt();
    return counts;
}

QList<RepairJob> JobsQueries::longestWaiting(int limit) const
{
    QList<RepairJob> rows;
    if (m_database.access() == RecordsAccess::Unavailable)
        return rows;
    QSqlQuery q(m_database.connection());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ") + kColumns +
              QStringLiteral(" FROM jobs j WHERE j.status IN ") + workingStatuses() +
              QStringLiteral(" ORDER BY j.checked_in_at, j.id LIMIT ?"));
    q.addBindValue(qMax(0, limit));
    if (q.exec()) {
        while (q.next())
            rows.append(readJob(q));
    }
    return rows;
}

} // namespace torv
