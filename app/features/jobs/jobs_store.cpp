/*
 * Writes the repair jobs: check-in, corrections, status moves, and the links to a guide session
 * and an invoice. A write first makes sure the records are writable, then checks what it was
 * given, runs its statements and returns the job as JobsQueries reads it back. Writes that need
 * several steps to agree hold a WriteTransaction and commit last, so any return before that leaves
 * without committing. The caller passes in the current time, and one call uses it for all its time
 * columns. The search text is stored with the job and rebuilt whenever its fields are written.
 */
#include "features/jobs/jobs_store.h"

#include "features/invoice/models/iso_date_time.h"
#include "features/invoice/records/customer_keys.h"
#include "features/invoice/records/customer_merge.h"
#include "features/invoice/records/document_rows.h"
#include "features/invoice/records/records_database.h"
#include "features/invoice/records/records_queries.h"
#include "features/invoice/records/sql_text.h"
#include "features/invoice/records/write_transaction.h"
#include "features/jobs/jobs_queries.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace torv {
namespace {

using JobResult = RecordsResult<RepairJob>;

const QString kNotWritable =
    QStringLiteral("The shop's records are read-only just now, so nothing was recorded.");
// The row of the sequences table that holds the next job number; nextSequence and checkIn both
// read it.
const QString kSequenceKind = QStringLiteral("job");

// Puts the technical detail in brackets after the text for the shop, as in "The records are busy
// (database is locked)".
QString failed(const QString& what, const QString& detail)
{
    return what + QStringLiteral(" (") + detail + QStringLiteral(")");
}

// Sets `error` only on failure and leaves it alone otherwise. Callers depend on this: an error
// still empty after a failed step means the statements ran, and the cause was a missing row or the
// commit.
bool exec(QSqlQuery& q, QString* error)
{
    if (q.exec())
        return true;
    *error = q.lastError().text();
    return false;
}

// Prepares `sql` on `q`, binds `values` in their order and runs it.
bool run(QSqlQuery& q, const QString& sql, const QVariantList& values, QString* error)
{
    q.prepare(sql);
    for (const QVariant& value : values)
        q.addBindValue(value);
    return exec(q, error);
}

// The refusal of a write whose transaction did not start (another window holds the lock).
JobResult busy(const WriteTransaction& transaction)
{
    return JobResult::failure(failed(QStringLiteral("The records are busy"), transaction.error()));
}

// Works on its own copy and trims through pointers to the fields, so a new text field must be
// added to this list. It has to run before inputProblem, or a name made of spaces would pass as a
// name.
JobInput trimmed(JobInput input)
{
    for (QString* text :
         {&input.customer.name, &input.customer.phone, &input.customer.email,
          &input.customer.address, &input.device.brand, &input.device.model, &input.device.serial,
          &input.device.condition, &input.device.accessories, &input.problem, &input.technician})
        *text = text->trimmed();
    return input;
}

// What a check-in needs before anything is written; empty when the input will do.
QString inputProblem(const JobInput& input, const QDate& checkedInOn)
{
    // A chosen customer is enough without any contact text. For a new one a name or a phone number
    // is needed; an email or address alone is refused.
    if (!input.customerId && input.customer.name.isEmpty() && input.customer.phone.isEmpty())
        return QStringLiteral("A job needs its customer: a name or a phone number.");
    if (input.device.brand.isEmpty() && input.device.model.isEmpty())
        return QStringLiteral("A job needs the device: its brand or model.");
    if (input.problem.isEmpty())
        return QStringLiteral("A job needs the problem as the customer describes it.");
    // The same day is allowed, and so is no promised day at all. `checkedInOn` is today for a new
    // job but the original day for a correction.
    if (input.promisedOn && (!input.promisedOn->isValid() || *input.promisedOn < checkedInOn))
        return QStringLiteral("The promised day cannot be before the day the device came in.");
    return {};
}

// What the jobs list can be searched by: JobsQueries looks for the typed text inside this one
// string. Address, condition and accessories are not part of it. Any write that changes one of
// these fields must store the result again, or the search goes on finding the old text.
QString searchTextFor(const QString& number, const JobInput& input)
{
    return CustomerKeys::searchText({number, input.customer.name, input.customer.phone,
                                     input.customer.email, input.device.brand, input.device.model,
                                     input.device.displayName(), input.device.serial, input.problem,
                                     input.technician},
                                    input.customer.phone);
}

// The customer of the job: one of the records, or the contact kept as one. Fills in the
// contact from the record when the counter only chose the customer.
bool resolveCustomer(RecordsDatabase& database, JobInput& input, const QDateTime& now,
                     QString* error)
{
    QSqlDatabase db = database.connection();
    // A chosen customer must exist, and the record itself is not changed here. The job keeps its
    // own copy of the contact beside the customer id.
    if (input.customerId) {
        const std::optional<CustomerRecord> record =
            RecordsQueries(database).customer(*input.customerId);
        if (!record) {
            *error = QStringLiteral("That customer is not in the records.");
            return false;
        }
        // The record fills in only a contact that is empty as a whole. Once the counter typed
        // something, the contact stays as typed, including the fields left blank.
        if (input.customer.isEmpty())
            input.customer =
                ContactInfo{record->name, record->phone, record->email, record->address};
        return true;
    }
    QString mergeError;
    // Runs on the connection whose transaction the caller has open, so the customer and the job
    // are committed together. Failure is recognised by the error text, not by the returned id.
    input.customerId = mergeCustomer(db, input.customer, now, &mergeError);
    if (!mergeError.isEmpty()) {
        *error = failed(QStringLiteral("The customer could not be kept"), mergeError);
        return false;
    }
    return true;
}

// Opens no transaction of its own: the caller's must cover both this row and the job row, so that
// the status and the history cannot drift apart.
bool addEvent(QSqlDatabase db, qint64 jobId, JobStatus status, const QString& note,
              const QDateTime& now, QString* error)
{
    QSqlQuery q(db);
    return run(
        q, QStringLiteral("INSERT INTO job_events(job_id, status, at, note) VALUES(?, ?, ?, ?)"),
        {jobId, enumName(status), toIsoLocalDateTime(now), sqlText(note.trimmed())}, error);
}

// A missing day is bound as a typed null, which is stored as NULL. The overdue condition and the
// sort by promised day both test for NULL to set such jobs apart.
QVariant promisedValue(const std::optional<QDate>& day)
{
    return day ? QVariant(documentRows::dateText(*day)) : QVariant(QMetaType(QMetaType::QString));
}

// The job's own columns, customer_id to promised_on, in the order the statements name them.
QVariantList jobFields(const JobInput& input)
{
    // Thirteen values bound by position. A new field must be added here and at the same place in
    // both the INSERT of checkIn and the UPDATE of update, or the later values land in the wrong
    // columns.
    return {input.customerId ? QVariant(*input.customerId)
                             : QVariant(QMetaType(QMetaType::LongLong)),
            sqlText(input.customer.name),
            sqlText(input.customer.phone),
            sqlText(input.customer.email),
            sqlText(input.customer.address),
            sqlText(input.device.brand),
            sqlText(input.device.model),
            sqlText(input.device.serial),
            sqlText(input.device.condition),
            sqlText(input.device.accessories),
            sqlText(input.problem),
            sqlText(input.technician),
            promisedValue(input.promisedOn)};
}

} // namespace

JobsStore::JobsStore(RecordsDatabase& database)
    : m_database(database)
{
}

// Pads to at least four digits and never cuts: 7 gives JOB-0007 and 12345 gives JOB-12345.
QString JobsStore::numberFor(int sequence)
{
    return QStringLiteral("JOB-%1").arg(sequence, 4, 10, QLatin1Char('0'));
}

// Only looks at the next number and does not reserve it. Another check-in may take it first, so
// the number of a job is the one checkIn returns.
std::optional<int> JobsStore::nextSequence() const
{
    if (m_database.access() == RecordsAccess::Unavailable)
        return std::nullopt;
    QSqlQuery q(m_database.connection());
    QString error;
    if (!run(q, QStringLiteral("SELECT next_value FROM sequences WHERE kind = ?"), {kSequenceKind},
             &error) ||
        !q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

JobResult JobsStore::checkIn(const JobInput& raw, const QDateTime& now)
{
    if (!m_database.isWritable())
        return JobResult::failure(kNotWritable);
    // Input is trimmed and checked before the transaction starts, so a refused form never takes
    // the write lock.
    JobInput input = trimmed(raw);
    if (const QString problem = inputProblem(input, now.date()); !problem.isEmpty())
        return JobResult::failure(problem);
    QSqlDatabase db = m_database.connection();
    WriteTransaction transaction(db);
    if (!transaction.isActive())
        return busy(transaction);
    QString error;
    // Must come before jobFields, since it may set the customer id and fill in the contact that
    // the job row and the search text are built from.
    if (!resolveCustomer(m_database, input, now, &error))
        return JobResult::failure(error);

    // The number is taken in the transaction that keeps the job: a failed check-in takes none.
    QSqlQuery read(db);
    // Fails both when the statement fails and when the table has no row for jobs; an empty error
    // marks the second case.
    if (!run(read, QStringLiteral("SELECT next_value FROM sequences WHERE kind = ?"),
             {kSequenceKind}, &error) ||
        !read.next())
        return JobResult::failure(failed(QStringLiteral("No job number could be taken"),
                                         error.isEmpty() ? QStringLiteral("no sequence") : error));
    // With next_value at 7 the job becomes JOB-0007 and 8 is written back. The new value is
    // computed here and not in SQL, so the read and the update must stay in one write transaction,
    // or two windows could take the same number.
    const int sequence = read.value(0).toInt();
    QSqlQuery bump(db);
    if (!run(bump, QStringLiteral("UPDATE sequences SET next_value = ? WHERE kind = ?"),
             {sequence + 1, kSequenceKind}, &error))
        return JobResult::failure(failed(QStringLiteral("No job number could be taken"), error));

    const QString number = numberFor(sequence);
    const QString at = toIsoLocalDateTime(now);
    QSqlQuery insert(db);
    // Follows the column list of the INSERT: number and sequence, the thirteen job fields, then
    // check-in time, status, status time, update time and search text. That makes twenty values
    // for twenty question marks.
    const QVariantList values =
        QVariantList{number, sequence} + jobFields(input) +
        QVariantList{at, enumName(JobStatus::CheckedIn), at, at, searchTextFor(number, input)};
    if (!run(insert,
             QStringLiteral(
                 "INSERT INTO jobs(number, sequence, customer_id, customer_name, customer_phone, "
                 "customer_email, customer_address, device_brand, device_model, device_serial, "
                 "device_condition, device_accessories, problem, technician, promised_on, "
                 "checked_in_at, status, status_changed_at, updated_at, search_text) "
                 "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             values, &error))
        return JobResult::failure(failed(QStringLiteral("The job could not be stored"), error));
    // Must be read before addEvent runs: SQLite keeps the last inserted id per connection, and the
    // event's own row would replace it.
    const qint64 id = insert.lastInsertId().toLongLong();
    // The history starts with the check-in itself, so a job has an event before its first status
    // change.
    if (!addEvent(db, id, JobStatus::CheckedIn, {}, now, &error))
        return JobResult::failure(failed(QStringLiteral("The job could not be stored"), error));
    if (!transaction.commit())
        return JobResult::failure(
            failed(QStringLiteral("The job could not be stored"), transaction.error()));
    // The commit has already happened. If this read fails the job exists all the same, and the
    // text says so because a second check-in would create another job.
    std::optional<RepairJob> stored = JobsQueries(m_database).job(id);
    if (!stored)
        return JobResult::failure(QStringLiteral("The job was stored but cannot be read back."));
    return JobResult{std::move(stored), {}};
}

JobResult JobsStore::update(qint64 id, const JobInput& raw, const QDateTime& now)
{
    if (!m_database.isWritable())
        return JobResult::failure(kNotWritable);
    // Read before the lock is taken. Only the job number and the check-in day are used from it,
    // and none of the updates in this class change those two.
    const std::optional<RepairJob> current = JobsQueries(m_database).job(id);
    if (!current)
        return JobResult::failure(QStringLiteral("That job is not in the records."));
    JobInput input = trimmed(raw);
    // Measured against the day the device came in, not today, so a job whose promised day has
    // passed can still be corrected.
    if (const QString problem = inputProblem(input, current->checkedInAt.date());
        !problem.isEmpty())
        return JobResult::failure(problem);
    QSqlDatabase db = m_database.connection();
    WriteTransaction transaction(db);
    if (!transaction.isActive())
        return busy(transaction);
    QString error;
    if (!resolveCustomer(m_database, input, now, &error))
        return JobResult::failure(error);
    QSqlQuery q(db);
    // The id goes last because it fills the question mark of the WHERE clause, after all the SET
    // values.
    const QVariantList values =
        jobFields(input) +
        QVariantList{toIsoLocalDateTime(now), searchTextFor(current->number, input), id};
    // The commit is tried only when the update succeeded. If `error` is still empty afterwards,
    // the commit was what failed and the transaction has the text.
    if (!run(q,
             QStringLiteral(
                 "UPDATE jobs SET customer_id = ?, customer_name = ?, customer_phone = ?, "
                 "customer_email = ?, customer_address = ?, device_brand = ?, device_model = ?, "
                 "device_serial = ?, device_condition = ?, device_accessories = ?, problem = ?, "
                 "technician = ?, promised_on = ?, updated_at = ?, search_text = ? WHERE id = ?"),
             values, &error) ||
        !transaction.commit())
        return JobResult::failure(failed(QStringLiteral("The job could not be changed"),
                                         error.isEmpty() ? transaction.error() : error));
    return JobResult{JobsQueries(m_database).job(id), {}};
}

JobResult JobsStore::changeStatus(qint64 id, JobStatus to, const QString& note,
                                  const QDateTime& now)
{
    if (!m_database.isWritable())
        return JobResult::failure(kNotWritable);
    QSqlDatabase db = m_database.connection();
    WriteTransaction transaction(db);
    if (!transaction.isActive())
        return busy(transaction);
    // Read inside the write lock: two windows moving one job cannot both pass the check.
    const std::optional<RepairJob> current = JobsQueries(m_database).job(id);
    if (!current)
        return JobResult::failure(QStringLiteral("That job is not in the records."));
    // Also covers a job that another window moved in the meantime: the check uses the status as it
    // is now, not the one the page was showing.
    if (!canMoveJob(current->status, to))
        return JobResult::failure(QStringLiteral("%1 is %2: it cannot become %3.")
                                      .arg(current->number,
                                           jobStatusLabel(current->status).toLower(),
                                           jobStatusLabel(to).toLower()));
    QString error;
    QSqlQuery q(db);
    const QString at = toIsoLocalDateTime(now);
    // The order matters: job row, history event, commit. The chain stops at the first failure, so
    // a status is never committed without its event, and both carry the same time.
    if (!run(q,
             QStringLiteral(
                 "UPDATE jobs SET status = ?, status_changed_at = ?, updated_at = ? WHERE id = ?"),
             {enumName(to), at, at, id}, &error) ||
        !addEvent(db, id, to, note, now, &error) || !transaction.commit())
        return JobResult::failure(failed(QStringLiteral("The status could not be changed"),
                                         error.isEmpty() ? transaction.error() : error));
    return JobResult{JobsQueries(m_database).job(id), {}};
}

// A single UPDATE succeeds or fails as a whole, so no WriteTransaction is opened. A session
// remembered earlier for the job is replaced.
JobResult JobsStore::setTeardownSession(qint64 id, const QString& sessionId, const QDateTime& now)
{
    if (!m_database.isWritable())
        return JobResult::failure(kNotWritable);
    if (sessionId.trimmed().isEmpty())
        return JobResult::failure(QStringLiteral("No guide session to remember."));
    QSqlQuery q(m_database.connection());
    QString error;
    if (!run(q,
             QStringLiteral("UPDATE jobs SET teardown_session_id = ?, updated_at = ? WHERE id = ?"),
             {sessionId.trimmed(), toIsoLocalDateTime(now), id}, &error))
        return JobResult::failure(
            failed(QStringLiteral("The guide could not be remembered"), error));
    // An UPDATE that matches no row is not an SQL error; the row count is what reveals an unknown
    // id.
    if (q.numRowsAffected() != 1)
        return JobResult::failure(QStringLiteral("That job is not in the records."));
    return JobResult{JobsQueries(m_database).job(id), {}};
}

JobResult JobsStore::linkInvoice(qint64 id, qint64 documentId, const QDateTime& now)
{
    if (!m_database.isWritable())
        return JobResult::failure(kNotWritable);
    QSqlDatabase db = m_database.connection();
    WriteTransaction transaction(db);
    if (!transaction.isActive())
        return busy(transaction);
    // Checked inside the transaction, so the document and the rule of one job per invoice are
    // judged under the same lock as the write. Documents of another kind are refused like missing
    // ones.
    const std::optional<DocumentSummary> document = RecordsQueries(m_database).summary(documentId);
    if (!document || document->kind != DocumentKind::Invoice)
        return JobResult::failure(QStringLiteral("That invoice is not in the records."));
    // Linking an invoice to the job that already has it passes, so the call can be repeated; only
    // a different job is refused.
    if (const std::optional<RepairJob> other = JobsQueries(m_database).jobForInvoice(documentId);
        other && other->id != id)
        return JobResult::failure(
            QStringLiteral("%1 bills %2 already.").arg(document->number, other->number));
    QSqlQuery q(db);
    QString error;
    if (!run(q, QStringLiteral("UPDATE jobs SET invoice_id = ?, updated_at = ? WHERE id = ?"),
             {documentId, toIsoLocalDateTime(now), id}, &error))
        return JobResult::failure(failed(QStringLiteral("The invoice could not be linked"), error));
    // Comes before the commit, so an unknown job id returns with nothing committed.
    if (q.numRowsAffected() != 1)
        return JobResult::failure(QStringLiteral("That job is not in the records."));
    if (!transaction.commit())
        return JobResult::failure(
            failed(QStringLiteral("The invoice could not be linked"), transaction.error()));
    return JobResult{JobsQueries(m_database).job(id), {}};
}

} // namespace torv
