/*
 * Builds and upgrades the tables of a SQLite records file, one numbered step at a time. The steps
 * are SQL scripts in a fixed list whose length is the newest version, and a file's user_version
 * tells how many of them it already has. apply() takes the next script, cuts it into single
 * statements and runs them together with the raised number in one write transaction, until the
 * file has caught up. Many rules about the data live in the scripts themselves, as constraints and
 * triggers that hold for whichever code writes to the tables.
 */
#include "features/invoice/records/records_migrations.h"

#include "features/invoice/records/write_transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace torv {
namespace {

// Migration N brings a file from version N-1 to N. Never edit one that has shipped: add a
// new one.
const QStringList& migrations()
{
    // The position is the version: entry 0 takes a file from 0 to 1, entry 1 from 1 to 2, so new
    // scripts go at the end and none may be moved or removed. Sequences are counted per kind, so
    // invoice 1 and estimate 1 can both exist, but `number` is unique over both kinds and has to
    // differ between them.
    static const QStringList list{
        // 1: documents, customers, payments, sequences, logos.
        QStringLiteral(R"sql(
CREATE TABLE sequences(
  kind TEXT PRIMARY KEY,
  next_value INTEGER NOT NULL CHECK(next_value >= 1)
);
INSERT INTO sequences(kind, next_value) VALUES('invoice', 1), ('estimate', 1);

CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);

CREATE TABLE customers(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  phone TEXT NOT NULL,
  email TEXT NOT NULL,
  address TEXT NOT NULL,
  phone_key TEXT NOT NULL,
  email_key TEXT NOT NULL,
  search_text TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX customers_by_phone ON customers(phone_key) WHERE phone_key <> '';
CREATE INDEX customers_by_email ON customers(email_key) WHERE email_key <> '';
CREATE INDEX customers_by_update ON customers(updated_at);

CREATE TABLE logos(
  sha256 TEXT PRIMARY KEY,
  extension TEXT NOT NULL,
  bytes BLOB NOT NULL
);

CREATE TABLE documents(
  id INTEGER PRIMARY KEY,
  kind TEXT NOT NULL CHECK(kind IN ('invoice', 'estimate')),
  number TEXT NOT NULL UNIQUE,
  sequence INTEGER NOT NULL,
  issued_at TEXT NOT NULL,
  invoice_date TEXT NOT NULL,
  due_date TEXT,
  customer_id INTEGER REFERENCES customers(id),
  customer_name TEXT NOT NULL,
  customer_phone TEXT NOT NULL,
  customer_email TEXT NOT NULL,
  device_brand TEXT NOT NULL,
  device_model TEXT NOT NULL,
  device_imei TEXT NOT NULL,
  currency TEXT NOT NULL,
  net_minor INTEGER NOT NULL,
  tax_minor INTEGER NOT NULL,
  total_minor INTEGER NOT NULL,
  paid_minor INTEGER NOT NULL DEFAULT 0,
  voided_at TEXT,
  void_reason TEXT NOT NULL DEFAULT '',
  corrects_id INTEGER REFERENCES documents(id),
  from_estimate_id INTEGER REFERENCES documents(id),
  converted_to_id INTEGER REFERENCES documents(id),
  logo_sha256 TEXT REFERENCES logos(sha256),
  UNIQUE(kind, sequence)
);
CREATE INDEX documents_by_date ON documents(invoice_date, id);
CREATE INDEX documents_by_total ON documents(total_minor, id);
CREATE INDEX documents_by_customer ON documents(customer_id, invoice_date);

-- The stored documents, apart from the columns a list reads, so that scanning and filtering
-- the list never reads them. Settings snapshots are shared by every document issued with the
-- same settings.
CREATE TABLE settings_snapshots(
  sha256 TEXT PRIMARY KEY,
  settings_json TEXT NOT NULL
);
CREATE TABLE document_bodies(
  document_id INTEGER PRIMARY KEY REFERENCES documents(id),
  invoice_json TEXT NOT NULL,
  settings_sha256 TEXT NOT NULL REFERENCES settings_snapshots(sha256)
);
-- What a search matches, one short row per document: a search reads this table alone.
CREATE TABLE document_search(
  document_id INTEGER PRIMARY KEY REFERENCES documents(id),
  search_text TEXT NOT NULL
);

CREATE TABLE document_taxes(
  document_id INTEGER NOT NULL REFERENCES documents(id),
  label TEXT NOT NULL,
  percent REAL NOT NULL,
  taxable_minor INTEGER NOT NULL,
  tax_minor INTEGER NOT NULL
);
CREATE INDEX document_taxes_by_document ON document_taxes(document_id);

CREATE TABLE payments(
  id INTEGER PRIMARY KEY,
  document_id INTEGER NOT NULL REFERENCES documents(id),
  paid_on TEXT NOT NULL,
  amount_minor INTEGER NOT NULL,
  method TEXT NOT NULL,
  note TEXT NOT NULL,
  recorded_at TEXT NOT NULL
);
CREATE INDEX payments_by_document ON payments(document_id);
CREATE INDEX payments_by_date ON payments(paid_on);

-- What was issued stays as it was issued: no deletes, no edits of the document itself, a
-- void stays void, and a sequence only moves forward.
CREATE TRIGGER documents_never_deleted BEFORE DELETE ON documents
BEGIN SELECT RAISE(ABORT, 'issued documents are never deleted'); END;
CREATE TRIGGER documents_read_only BEFORE UPDATE OF kind, number, sequence, issued_at,
  invoice_date, due_date, currency, net_minor, tax_minor, total_minor, corrects_id,
  from_estimate_id, logo_sha256 ON documents
BEGIN SELECT RAISE(ABORT, 'issued documents are read-only'); END;
CREATE TRIGGER document_bodies_read_only BEFORE UPDATE ON document_bodies
BEGIN SELECT RAISE(ABORT, 'issued documents are read-only'); END;
CREATE TRIGGER document_bodies_never_deleted BEFORE DELETE ON document_bodies
BEGIN SELECT RAISE(ABORT, 'issued documents are never deleted'); END;
CREATE TRIGGER settings_snapshots_read_only BEFORE UPDATE ON settings_snapshots
BEGIN SELECT RAISE(ABORT, 'issued documents are read-only'); END;
CREATE TRIGGER settings_snapshots_never_deleted BEFORE DELETE ON settings_snapshots
BEGIN SELECT RAISE(ABORT, 'issued documents are never deleted'); END;
CREATE TRIGGER documents_void_stays BEFORE UPDATE OF voided_at ON documents
  WHEN OLD.voided_at IS NOT NULL
BEGIN SELECT RAISE(ABORT, 'a void document stays void'); END;
CREATE TRIGGER document_taxes_fixed BEFORE DELETE ON document_taxes
BEGIN SELECT RAISE(ABORT, 'issued documents are read-only'); END;
CREATE TRIGGER document_taxes_read_only BEFORE UPDATE ON document_taxes
BEGIN SELECT RAISE(ABORT, 'issued documents are read-only'); END;
CREATE TRIGGER payments_read_only BEFORE UPDATE OF paid_on, amount_minor, method, note,
  recorded_at ON payments
BEGIN SELECT RAISE(ABORT, 'payments are never changed: record a correction'); END;
CREATE TRIGGER payments_never_deleted BEFORE DELETE ON payments
BEGIN SELECT RAISE(ABORT, 'payments are never deleted: record a correction'); END;
CREATE TRIGGER sequences_forward_only BEFORE UPDATE ON sequences
  WHEN NEW.next_value < OLD.next_value
BEGIN SELECT RAISE(ABORT, 'numbers are never reused'); END;
CREATE TRIGGER sequences_never_deleted BEFORE DELETE ON sequences
BEGIN SELECT RAISE(ABORT, 'numbers are never reused'); END;
)sql"),
        // 2: repair jobs, numbered from their own sequence, with their history of statuses.
        QStringLiteral(R"sql(
INSERT INTO sequences(kind, next_value) VALUES('job', 1);

CREATE TABLE jobs(
  id INTEGER PRIMARY KEY,
  number TEXT NOT NULL UNIQUE,
  sequence INTEGER NOT NULL UNIQUE,
  customer_id INTEGER REFERENCES customers(id),
  customer_name TEXT NOT NULL,
  customer_phone TEXT NOT NULL,
  customer_email TEXT NOT NULL,
  customer_address TEXT NOT NULL,
  device_brand TEXT NOT NULL,
  device_model TEXT NOT NULL,
  device_serial TEXT NOT NULL,
  device_condition TEXT NOT NULL,
  device_accessories TEXT NOT NULL,
  problem TEXT NOT NULL,
  technician TEXT NOT NULL,
  checked_in_at TEXT NOT NULL,
  promised_on TEXT,
  status TEXT NOT NULL CHECK(status IN ('checkedIn', 'diagnosing', 'waitingForParts',
    'repairing', 'ready', 'collected', 'returnedUnrepaired')),
  status_changed_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  teardown_session_id TEXT NOT NULL DEFAULT '',
  invoice_id INTEGER REFERENCES documents(id),
  search_text TEXT NOT NULL
);
CREATE INDEX jobs_by_check_in ON jobs(checked_in_at, id);
CREATE INDEX jobs_by_status ON jobs(status, checked_in_at);
CREATE INDEX jobs_by_customer ON jobs(customer_id);
CREATE INDEX jobs_by_invoice ON jobs(invoice_id) WHERE invoice_id IS NOT NULL;

CREATE TABLE job_events(
  id INTEGER PRIMARY KEY,
  job_id INTEGER NOT NULL REFERENCES jobs(id),
  status TEXT NOT NULL,
  at TEXT NOT NULL,
  note TEXT NOT NULL
);
CREATE INDEX job_events_by_job ON job_events(job_id, id);

-- A job is the shop's receipt to its customer: it keeps its number and is never deleted.
CREATE TRIGGER jobs_never_deleted BEFORE DELETE ON jobs
BEGIN SELECT RAISE(ABORT, 'repair jobs are never deleted'); END;
CREATE TRIGGER jobs_keep_number BEFORE UPDATE OF number, sequence, checked_in_at ON jobs
BEGIN SELECT RAISE(ABORT, 'a repair job keeps its number'); END;
CREATE TRIGGER job_events_fixed BEFORE UPDATE ON job_events
BEGIN SELECT RAISE(ABORT, 'a job history is never changed'); END;
CREATE TRIGGER job_events_never_deleted BEFORE DELETE ON job_events
BEGIN SELECT RAISE(ABORT, 'a job history is never changed'); END;
)sql"),
    };
    // The update trigger on documents lists its columns: paid_minor, voided_at, void_reason and
    // converted_to_id are not among them, so payments, voids and conversions can still be written
    // to an issued row. The sequence trigger compares old and new: 7 to 8 passes, 8 to 7 aborts.
    // The partial indexes on phone_key and email_key serve only queries that repeat the <> ''
    // condition, while for jobs_by_invoice an equality on invoice_id is enough.
    return list;
}

// Qt's SQLite driver runs one statement per exec: split a migration at the statements' ends,
// keeping trigger bodies (which contain semicolons) whole.
QStringList statements(const QString& script)
{
    // This looks at line starts and ends, not at SQL, so scripts must keep to a form: each
    // statement starts on its own line, its semicolon is the last character of a line, and CREATE
    // TRIGGER opens a line. A comment after a semicolon would hide the end and join two
    // statements.
    QStringList result;
    QString current;
    bool inTrigger = false;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        // Comment lines are dropped before the test for an end, so one that closes with a
        // semicolon cannot cut a statement in two.
        if (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("--")))
            continue;
        current += line + QLatin1Char('\n');
        if (trimmed.startsWith(QStringLiteral("CREATE TRIGGER")))
            inTrigger = true;
        // The first line of the trigger documents_never_deleted ends in "documents" and the second
        // in "END;", so both become one statement. A table runs on until its closing ");" line.
        const bool ends = inTrigger ? trimmed.endsWith(QStringLiteral("END;"))
                                    : trimmed.endsWith(QLatin1Char(';'));
        if (ends) {
            result.append(current.trimmed());
            current.clear();
            inTrigger = false;
        }
    }
    // A last statement without its semicolon is still passed on instead of being lost.
    if (!current.trimmed().isEmpty())
        result.append(current.trimmed());
    return result;
}

} // namespace

// Taken from the list itself, so adding a script raises it with no second number to keep in step.
int RecordsMigrations::latestVersion() { return static_cast<int>(migrations().size()); }

int RecordsMigrations::currentVersion(QSqlDatabase db)
{
    QSqlQuery query(db);
    // A new file answers 0 here. The -1 keeps a failed read apart from that, or the first script
    // would be run on a file that may already have its tables.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return -1;
    return query.value(0).toInt();
}

bool RecordsMigrations::apply(QSqlDatabase db, QString* error)
{
    int version = currentVersion(db);
    if (version < 0) {
        *error = db.lastError().text();
        return false;
    }
    // The version reached so far is also the index of the next script: at 1 of 2, at(1) runs,
    // user_version becomes 2 and the loop ends. A file above the latest version passes through
    // with true, so RecordsDatabase sorts those out beforehand.
    while (version < latestVersion()) {
        // Each round makes its own transaction. A return before commit() ends its scope, and
        // keeping the file at the last finished version depends on the half-done step being undone
        // there.
        WriteTransaction transaction(db);
        if (!transaction.isActive()) {
            *error = transaction.error();
            return false;
        }
        for (const QString& statement : statements(migrations().at(version))) {
            QSqlQuery query(db);
            if (!query.exec(statement)) {
                *error = query.lastError().text();
                return false;
            }
        }
        // SQLite keeps user_version in the file's header, so inside the transaction it is
        // committed or rolled back with the tables. Raised separately, a crash in between could
        // leave new tables under the old number, and the next start would fail on creating them
        // again.
        QSqlQuery bump(db);
        // PRAGMA takes no bound values; the number is ours.
        if (!bump.exec(QStringLiteral("PRAGMA user_version = %1").arg(version + 1))) {
            *error = bump.lastError().text();
            return false;
        }
        if (!transaction.commit()) {
            *error = transaction.error();
            return false;
        }
        // Counted up only after the commit, so the loop does not run ahead of the file.
        ++version;
    }
    return true;
}

} // namespace torv
