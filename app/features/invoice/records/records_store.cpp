/*
 * Writes issued documents, payments, voids, sequence values and meta entries to the SQL records,
 * with each change inside one WriteTransaction. Most of the work is in issue(): it takes a number,
 * then stores the document row, its customer, logo, settings, searchable text and taxes, and last
 * settles payments and links to earlier documents. convertEstimate() only builds a request and
 * passes it to issue(). The helpers in the unnamed namespace open no transaction, so they have to
 * run inside the caller's. Checks on earlier documents go through RecordsQueries on the same
 * database, and a return before commit() means the change is not kept.
 */
#include "features/invoice/records/records_store.h"

#include "features/invoice/models/iso_date_time.h"
#include "features/invoice/records/customer_keys.h"
#include "features/invoice/records/customer_merge.h"
#include "features/invoice/records/document_rows.h"
#include "features/invoice/records/records_database.h"
#include "features/invoice/records/records_queries.h"
#include "features/invoice/records/sql_text.h"
#include "features/invoice/records/tax_breakdown.h"
#include "features/invoice/records/write_transaction.h"
#include "features/invoice/services/invoice_number_service.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace torv {
namespace {

const QString kNotWritable =
    QStringLiteral("The shop's records are read-only just now, so nothing was recorded.");

// Puts the technical cause in brackets after the sentence for the shop, as in "The records are
// busy (detail)".
QString failed(const QString& what, const QString& detail)
{
    return what + QStringLiteral(" (") + detail + QStringLiteral(")");
}

// An absent id becomes a null of integer type, which is stored as SQL NULL. Only absence counts:
// an id of 0 would be stored as 0.
QVariant optionalValue(const std::optional<qint64>& id)
{
    return id ? QVariant(*id) : QVariant(QMetaType(QMetaType::LongLong));
}

// The settings kept with an issued document: what its layout depends on. The favourites are
// not part of a document.
InvoiceSettings snapshotFor(const InvoiceSettings& settings, DocumentKind kind)
{
    InvoiceSettings snapshot = settings;
    snapshot.favorites.clear();
    // An estimate takes no payments, so its stored layout hides the payment and balance parts as
    // well as changing the title. An invoice keeps its template settings as they are.
    if (kind == DocumentKind::Estimate) {
        snapshot.templateConfig.invoiceTitle = QStringLiteral("ESTIMATE");
        snapshot.templateConfig.showPaymentInfo = false;
        snapshot.templateConfig.showBalance = false;
    }
    return snapshot;
}

// Writes to `error` only on failure and leaves it alone on success. Callers rely on this: issue()
// and voidDocument() read an empty string as "no statement has failed so far".
bool exec(QSqlQuery& q, QString* error)
{
    if (q.exec())
        return true;
    *error = q.lastError().text();
    return false;
}

// Keeps the cached sum of a document's payments right; inside the caller's transaction.
bool refreshPaid(QSqlDatabase db, qint64 documentId, QString* error)
{
    // The sum is computed afresh from the payment rows instead of adding a difference, so it is
    // right after inserts and after payments move to another document. SUM over no rows is NULL,
    // and COALESCE turns that into 0.
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("UPDATE documents SET paid_minor = (SELECT COALESCE(SUM(amount_minor), "
                       "0) FROM payments WHERE document_id = ?) WHERE id = ?"));
    // The same id is bound twice, once for the subquery and once for the row to update.
    q.addBindValue(documentId);
    q.addBindValue(documentId);
    return exec(q, error);
}

// Adds the payment row and then refreshes paid_minor. Both must succeed in the caller's
// transaction, or the cached sum would no longer match the rows. `id` may be null when the caller
// has no use for it.
bool insertPayment(QSqlDatabase db, qint64 documentId, const QDate& paidOn, Money amount,
                   PaymentMethodKind method, const QString& note, const QDateTime& now, qint64* id,
                   QString* error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO payments(document_id, paid_on, amount_minor, method, "
                             "note, recorded_at) VALUES(?, ?, ?, ?, ?, ?)"));
    q.addBindValue(documentId);
    q.addBindValue(documentRows::dateText(paidOn));
    q.addBindValue(amount.minor);
    q.addBindValue(enumName(method));
    q.addBindValue(sqlText(note));
    q.addBindValue(toIsoLocalDateTime(now));
    if (!exec(q, error))
        return false;
    if (id)
        *id = q.lastInsertId().toLongLong();
    return refreshPaid(db, documentId, error);
}

// Returns the stored value and leaves the next one behind: with next_value 7 the caller gets 7 and
// the row then holds 8. The caller must hold a transaction that also stores the document, so that
// a failed issue gives the number back.
std::optional<int> takeSequence(QSqlDatabase db, DocumentKind kind, QString* error)
{
    QSqlQuery read(db);
    read.prepare(QStringLiteral("SELECT next_value FROM sequences WHERE kind = ?"));
    read.addBindValue(enumName(kind));
    if (!exec(read, error))
        return std::nullopt;
    // A missing row is an error and not a start at 1, because the UPDATE below would match nothing
    // and the same number would be handed out again.
    if (!read.next()) {
        *error = QStringLiteral("no sequence for ") + enumName(kind);
        return std::nullopt;
    }
    const int value = read.value(0).toInt();
    QSqlQuery bump(db);
    bump.prepare(QStringLiteral("UPDATE sequences SET next_value = ? WHERE kind = ?"));
    bump.addBindValue(value + 1);
    bump.addBindValue(enumName(kind));
    if (!exec(bump, error))
        return std::nullopt;
    return value;
}

} // namespace

// Only a reference is kept, so the database object must outlive this store.
RecordsStore::RecordsStore(RecordsDatabase& database)
    : m_database(database)
{
}

// Checks that need no data come before the transaction, and the ones that depend on stored
// documents come inside it. Every step after takeSequence() may still fail; returning without
// commit() then drops the number together with the rows written so far.
RecordsResult<IssuedDocument> RecordsStore::issue(const IssueRequest& request)
{
    using Result = RecordsResult<IssuedDocument>;
    if (!m_database.isWritable())
        return Result::failure(kNotWritable);
    if (request.kind == DocumentKind::Estimate && request.fromEstimateId)
        return Result::failure(QStringLiteral("An estimate cannot be made from an estimate."));
    // Both sequences start at 1: one prefix for both would give two documents one number.
    const auto effective = [](const QString& prefix) {
        // Compares prefixes trimmed, in upper case, and with an empty one read as INV. An estimate
        // prefix of " inv " therefore clashes with an empty invoice prefix and is refused, while
        // "est" against "INV" passes.
        const QString p = prefix.trimmed().toUpper();
        return p.isEmpty() ? QStringLiteral("INV") : p;
    };
    if (request.kind == DocumentKind::Estimate &&
        effective(request.estimatePrefix) == effective(request.settings.invoicePrefix))
        return Result::failure(
            QStringLiteral("Estimates need a prefix of their own, other than the invoices' %1.")
                .arg(effective(request.settings.invoicePrefix)));
    QSqlDatabase db = m_database.connection();
    WriteTransaction transaction(db);
    if (!transaction.isActive())
        return Result::failure(failed(QStringLiteral("The records are busy"), transaction.error()));
    QString error;

    // The document it corrects or comes from must be there and still open to it.
    std::optional<DocumentSummary> corrected;
    if (request.correctsId) {
        // Read after the transaction has started, so the status checked here and the changes made
        // further down belong to the same unit of work.
        corrected = RecordsQueries(m_database).summary(*request.correctsId);
        if (!corrected)
            return Result::failure(
                QStringLiteral("The document to correct is not in the records."));
        if (corrected->kind != request.kind)
            return Result::failure(QStringLiteral("A correction keeps the kind of the document."));
        if (corrected->status == DocumentStatus::Void ||
            corrected->status == DocumentStatus::Converted)
            return Result::failure(QStringLiteral("%1 is closed (void or converted): duplicate "
                                                  "it into a new draft instead.")
                                       .arg(corrected->number));
    }

    const std::optional<int> sequence = takeSequence(db, request.kind, &error);
    if (!sequence)
        return Result::failure(failed(QStringLiteral("No number could be taken"), error));

    // A working copy used only to make the number: it carries the sequence just taken, and for an
    // estimate the estimate prefix. The snapshot below is built from request.settings, so neither
    // replacement ends up in it.
    InvoiceSettings numbering = request.settings;
    numbering.nextSequence = *sequence;
    if (request.kind == DocumentKind::Estimate)
        numbering.invoicePrefix = request.estimatePrefix;
    Invoice invoice = request.invoice.clone();
    invoice.invoiceNumber = InvoiceNumberService::generate(numbering, request.now);
    // The date of an issued document is the day it was issued, not the day its draft began.
    invoice.invoiceDate = request.now;
    // Cleared before the totals and the stored JSON are made, so an estimate never carries a paid
    // amount. convertEstimate() benefits too: the invoice it makes starts with nothing paid.
    if (request.kind == DocumentKind::Estimate) {
        invoice.amountPaid = Money::zero();
        invoice.paymentMethod.reset();
        invoice.paymentMethodCustom.clear();
    }
    const InvoiceSettings snapshot = snapshotFor(request.settings, request.kind);
    const InvoiceTotals totals = invoice.totals();

    const std::optional<qint64> customerId =
        mergeCustomer(db, invoice.customer, request.now, &error);
    // The id may be absent without a failure, in which case customer_id is stored as NULL; only
    // the error text tells the two apart. It is still empty before the call, since earlier
    // failures have returned.
    if (!error.isEmpty())
        return Result::failure(failed(QStringLiteral("The customer could not be kept"), error));

    QString logoSha;
    // The hash of the image is its key, so issuing again with the same logo leaves the existing
    // row in place and just refers to it. Without logo bytes the document's logo_sha256 becomes
    // NULL.
    if (!request.logoBytes.isEmpty()) {
        logoSha = QString::fromLatin1(
            QCryptographicHash::hash(request.logoBytes, QCryptographicHash::Sha256).toHex());
        QSqlQuery logo(db);
        logo.prepare(QStringLiteral(
            "INSERT OR IGNORE INTO logos(sha256, extension, bytes) VALUES(?, ?, ?)"));
        logo.addBindValue(logoSha);
        logo.addBindValue(sqlText(request.logoExtension));
        logo.addBindValue(request.logoBytes);
        if (!exec(logo, &error))
            return Result::failure(failed(QStringLiteral("The logo could not be kept"), error));
    }

    // With the device section hidden, the device columns and the search text stay empty, so the
    // document is not found by a device that it does not show.
    const DeviceInfo device = invoice.showDeviceSection ? invoice.device : DeviceInfo{};
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO documents(kind, number, sequence, issued_at, invoice_date, due_date, "
        "customer_id, customer_name, customer_phone, customer_email, device_brand, device_model, "
        "device_imei, currency, net_minor, tax_minor, total_minor, corrects_id, "
        "from_estimate_id, logo_sha256) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    insert.addBindValue(enumName(request.kind));
    insert.addBindValue(invoice.invoiceNumber);
    insert.addBindValue(*sequence);
    insert.addBindValue(toIsoLocalDateTime(request.now));
    insert.addBindValue(documentRows::dateText(invoice.invoiceDate.date()));
    // A missing due date is stored as NULL and not as an empty text.
    insert.addBindValue(invoice.dueDate ? QVariant(documentRows::dateText(invoice.dueDate->date()))
                                        : QVariant(QMetaType(QMetaType::QString)));
    insert.addBindValue(optionalValue(customerId));
    // Contact details are copied into the document's own row beside customer_id, so they hold what
    // this invoice said at issue.
    insert.addBindValue(sqlText(invoice.customer.name.trimmed()));
    insert.addBindValue(sqlText(invoice.customer.phone.trimmed()));
    insert.addBindValue(sqlText(invoice.customer.email.trimmed()));
    insert.addBindValue(sqlText(device.brand.trimmed()));
    insert.addBindValue(sqlText(device.model.trimmed()));
    insert.addBindValue(sqlText(device.imei.trimmed()));
    insert.addBindValue(sqlText(invoice.currencyCode));
    // Net is derived by subtraction so that net plus tax gives the total exactly, with no rounding
    // gap: a total of 11900 with tax of 1900 gives a net of 10000.
    insert.addBindValue((totals.total - totals.taxTotal).minor);
    insert.addBindValue(totals.taxTotal.minor);
    insert.addBindValue(totals.total.minor);
    insert.addBindValue(optionalValue(request.correctsId));
    insert.addBindValue(optionalValue(request.fromEstimateId));
    insert.addBindValue(logoSha.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                          : QVariant(logoSha));
    if (!exec(insert, &error)) {
        // The driver's message text is the only sign used here to tell a number already in use
        // from other failures, so the shop can be told what to change.
        if (error.contains(QStringLiteral("UNIQUE")))
            return Result::failure(QStringLiteral("The number %1 is taken already: choose an "
                                                  "estimate prefix that differs from the "
                                                  "invoice prefix.")
                                       .arg(invoice.invoiceNumber));
        return Result::failure(failed(QStringLiteral("The document could not be stored"), error));
    }
    const qint64 id = insert.lastInsertId().toLongLong();

    // The same bytes are hashed and stored, which makes the hash a key for the content: documents
    // whose snapshots serialise identically share one settings row.
    const QByteArray settingsJson = snapshot.toJson().toCompactJson();
    const QString settingsSha = QString::fromLatin1(
        QCryptographicHash::hash(settingsJson, QCryptographicHash::Sha256).toHex());
    QSqlQuery keepSettings(db);
    keepSettings.prepare(QStringLiteral(
        "INSERT OR IGNORE INTO settings_snapshots(sha256, settings_json) VALUES(?, ?)"));
    keepSettings.addBindValue(settingsSha);
    keepSettings.addBindValue(QString::fromUtf8(settingsJson));
    QSqlQuery keepBody(db);
    keepBody.prepare(QStringLiteral("INSERT INTO document_bodies(document_id, invoice_json, "
                                    "settings_sha256) VALUES(?, ?, ?)"));
    keepBody.addBindValue(id);
    keepBody.addBindValue(QString::fromUtf8(invoice.toJson().toCompactJson()));
    keepBody.addBindValue(settingsSha);
    QSqlQuery keepSearch(db);
    keepSearch.prepare(
        QStringLiteral("INSERT INTO document_search(document_id, search_text) VALUES(?, ?)"));
    keepSearch.addBindValue(id);
    // Brand and model are given separately and also joined by a space, so a search for both words
    // together has a matching text.
    keepSearch.addBindValue(sqlText(CustomerKeys::searchText(
        {invoice.invoiceNumber, invoice.customer.name, invoice.customer.phone,
         invoice.customer.email, device.brand, device.model,
         device.brand + QLatin1Char(' ') + device.model, device.imei},
        invoice.customer.phone)));
    // The order matters: the settings row is there before the body that names its hash. The chain
    // stops at the first failure, so `error` describes that one.
    if (!exec(keepSettings, &error) || !exec(keepBody, &error) || !exec(keepSearch, &error))
        return Result::failure(failed(QStringLiteral("The document could not be stored"), error));

    // One row for each entry of the breakdown, so the tax of a document can be read by rate
    // without parsing its JSON.
    for (const TaxRateTotal& rate : taxBreakdown(invoice)) {
        QSqlQuery tax(db);
        tax.prepare(QStringLiteral("INSERT INTO document_taxes(document_id, label, percent, "
                                   "taxable_minor, tax_minor) VALUES(?, ?, ?, ?, ?)"));
        tax.addBindValue(id);
        tax.addBindValue(sqlText(rate.label));
        tax.addBindValue(rate.percent);
        tax.addBindValue(rate.taxable.minor);
        tax.addBindValue(rate.tax.minor);
        if (!exec(tax, &error))
            return Result::failure(failed(QStringLiteral("The tax could not be stored"), error));
    }

    Money carried;
    if (corrected) {
        // The copy replaces the document it corrects: that one becomes void, and what was paid
        // on it counts for the copy.
        QSqlQuery sum(db);
        // The sum has to be read before the payments move, because afterwards the old document has
        // none and the result would be 0.
        sum.prepare(QStringLiteral(
            "SELECT COALESCE(SUM(amount_minor), 0) FROM payments WHERE document_id = ?"));
        sum.addBindValue(*request.correctsId);
        if (!exec(sum, &error) || !sum.next())
            return Result::failure(failed(QStringLiteral("The correction failed"), error));
        carried = Money::ofMinor(sum.value(0).toLongLong());
        QSqlQuery move(db);
        move.prepare(QStringLiteral("UPDATE payments SET document_id = ? WHERE document_id = ?"));
        move.addBindValue(id);
        move.addBindValue(*request.correctsId);
        QSqlQuery voidOld(db);
        // Setting voided_at only where it is still NULL keeps an existing void date and reason
        // from being overwritten.
        voidOld.prepare(QStringLiteral("UPDATE documents SET voided_at = ?, void_reason = ? "
                                       "WHERE id = ? AND voided_at IS NULL"));
        voidOld.addBindValue(toIsoLocalDateTime(request.now));
        voidOld.addBindValue(QString(QStringLiteral("Corrected by ") + invoice.invoiceNumber));
        voidOld.addBindValue(*request.correctsId);
        // The move runs before refreshPaid(), so the old document's cached sum falls to 0. The
        // copy's own sum is refreshed further down, once any new payment is in.
        if (!exec(move, &error) || !exec(voidOld, &error) ||
            !refreshPaid(db, *request.correctsId, &error))
            return Result::failure(failed(QStringLiteral("The correction failed"), error));
    }

    if (request.fromEstimateId) {
        QSqlQuery mark(db);
        // The conditions make conversion a one-time step: only an estimate that is neither
        // converted nor void matches.
        mark.prepare(QStringLiteral(
            "UPDATE documents SET converted_to_id = ? WHERE id = ? AND kind = 'estimate' AND "
            "converted_to_id IS NULL AND voided_at IS NULL"));
        mark.addBindValue(id);
        mark.addBindValue(*request.fromEstimateId);
        if (!exec(mark, &error))
            return Result::failure(
                failed(QStringLiteral("The estimate could not be marked"), error));
        // No matching row means the estimate was not open. Returning here also abandons the
        // invoice already inserted above, so no second invoice comes from one estimate.
        if (mark.numRowsAffected() != 1)
            return Result::failure(
                QStringLiteral("That estimate is void or was converted already."));
    }

    // What the customer paid when the document was made is its first payment.
    const Money paidAtIssue = invoice.amountPaid - carried;
    if (request.kind == DocumentKind::Invoice && paidAtIssue.minor > 0) {
        if (!insertPayment(db, id, invoice.invoiceDate.date(), paidAtIssue,
                           invoice.paymentMethod.value_or(PaymentMethodKind::Cash),
                           QStringLiteral("Paid when issued"), request.now, nullptr, &error))
            return Result::failure(
                failed(QStringLiteral("The payment could not be stored"), error));
    } else if (corrected && !refreshPaid(db, id, &error)) {
        return Result::failure(failed(QStringLiteral("The correction failed"), error));
    }

    if (!transaction.commit())
        return Result::failure(
            failed(QStringLiteral("The document could not be stored"), transaction.error()));
    // Read back after the commit, so a failure from here on does not undo anything: the document
    // exists and its number is used. Callers should not take this error as a reason to issue it
    // again.
    std::optional<IssuedDocument> stored = RecordsQueries(m_database).document(id);
    if (!stored)
        return Result::failure(QStringLiteral("The document was stored but cannot be read back."));
    return Result{std::move(stored), {}};
}

// Reads the estimate outside any transaction, which is enough because issue() tests again, while
// marking it, that the estimate is still open. Whether the records can be written is also left to
// issue().
RecordsResult<IssuedDocument> RecordsStore::convertEstimate(qint64 estimateId,
                                                            const InvoiceSettings& settings,
                                                            const QByteArray& logoBytes,
                                                            const QString& logoExtension,
                                                            const QDateTime& now)
{
    const std::optional<IssuedDocument> estimate = RecordsQueries(m_database).document(estimateId);
    if (!estimate || estimate->summary.kind != DocumentKind::Estimate)
        return RecordsResult<IssuedDocument>::failure(
            QStringLiteral("That estimate is not in the records."));
    IssueRequest request;
    request.invoice = estimate->invoice.clone();
    // The invoice names the estimate it comes from, unless the estimate had a reference.
    if (request.invoice.referenceNumber.trimmed().isEmpty())
        request.invoice.referenceNumber = estimate->summary.number;
    request.settings = settings;
    request.kind = DocumentKind::Invoice;
    request.fromEstimateId = estimateId;
    request.logoBytes = logoBytes;
    request.logoExtension = logoExtension;
    request.now = now;
    return issue(request);
}

RecordsResult<PaymentRecord> RecordsStore::recordPayment(qint64 documentId, const QDate& paidOn,
                                                         Money amount, PaymentMethodKind method,
                                                         const QString& note)
{
    using Result = RecordsResult<PaymentRecord>;
    if (!m_database.isWritable())
        return Result::failure(kNotWritable);
    if (!paidOn.isValid())
        return Result::failure(QStringLiteral("The payment needs a date."));
    // Only zero is refused; negative amounts are allowed as corrections and are limited further
    // down.
    if (amount.minor == 0)
        return Result::failure(QStringLiteral("The payment needs an amount."));
    QSqlDatabase db = m_database.connection();
    WriteTransaction transaction(db);
    if (!transaction.isActive())
        return Result::failure(failed(QStringLiteral("The records are busy"), transaction.error()));
    const std::optional<DocumentSummary> document = RecordsQueries(m_database).summary(documentId);
    if (!document)
        return Result::failure(QStringLiteral("That invoice is not in the records."));
    if (document->kind != DocumentKind::Invoice)
        return Result::failure(QStringLiteral("An estimate takes no payments."));
    if (document->status == DocumentStatus::Void)
        return Result::failure(QStringLiteral("A void invoice takes no payments."));
    // The balance may reach zero but not go below it: with 5000 paid, -5000 is accepted and -6000
    // is refused.
    if ((document->paid + amount).isNegative())
        return Result::failure(QStringLiteral("A correction cannot take back more than was paid."));
    QString error;
    qint64 id = 0;
    // The moment of recording is the present time, kept apart from `paidOn`, which the caller may
    // set to another day.
    if (!insertPayment(db, documentId, paidOn, amount, method, note.trimmed(),
                       QDateTime::currentDateTime(), &id, &error))
        return Result::failure(failed(QStringLiteral("The payment could not be stored"), error));
    if (!transaction.commit())
        return Result::failure(
            failed(QStringLiteral("The payment could not be stored"), transaction.error()));
    return Result{PaymentRecord{id, documentId, paidOn, amount, method, note.trimmed()}, {}};
}

// Works for invoices and estimates alike. Payments on the document are left as they are, and the
// sequence is not touched.
RecordsResult<DocumentSummary> RecordsStore::voidDocument(qint64 documentId, const QString& reason,
                                                          const QDateTime& now)
{
    using Result = RecordsResult<DocumentSummary>;
    if (!m_database.isWritable())
        return Result::failure(kNotWritable);
    QSqlDatabase db = m_database.connection();
    WriteTransaction transaction(db);
    if (!transaction.isActive())
        return Result::failure(failed(QStringLiteral("The records are busy"), transaction.error()));
    const std::optional<DocumentSummary> document = RecordsQueries(m_database).summary(documentId);
    if (!document)
        return Result::failure(QStringLiteral("That document is not in the records."));
    if (document->status == DocumentStatus::Void)
        return Result::failure(QStringLiteral("That document is void already."));
    if (document->status == DocumentStatus::Converted)
        return Result::failure(
            QStringLiteral("That estimate became an invoice: void the invoice instead."));
    QSqlQuery q(db);
    // There is no condition on voided_at here; the status check above, in the same transaction, is
    // what protects an earlier void date and reason.
    q.prepare(QStringLiteral("UPDATE documents SET voided_at = ?, void_reason = ? WHERE id = ?"));
    q.addBindValue(toIsoLocalDateTime(now));
    q.addBindValue(sqlText(reason.trimmed()));
    q.addBindValue(documentId);
    QString error;
    // A failed statement fills `error`, while a failed commit leaves it empty, and that decides
    // whose message is shown.
    if (!exec(q, &error) || !transaction.commit())
        return Result::failure(failed(QStringLiteral("The document could not be voided"),
                                      error.isEmpty() ? transaction.error() : error));
    // Read again after the commit so that the returned summary reflects the void.
    return Result{RecordsQueries(m_database).summary(documentId), {}};
}

// Reserves nothing: issue() reads the sequence again in its own transaction, so the value is a
// preview that another document may take first. Read-only records still answer; no result means
// unavailable records, a failed query or no row for the kind.
std::optional<int> RecordsStore::nextSequence(DocumentKind kind) const
{
    if (m_database.access() == RecordsAccess::Unavailable)
        return std::nullopt;
    QSqlQuery q(m_database.connection());
    q.prepare(QStringLiteral("SELECT next_value FROM sequences WHERE kind = ?"));
    q.addBindValue(enumName(kind));
    if (!q.exec() || !q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

bool RecordsStore::raiseSequence(DocumentKind kind, int atLeast)
{
    if (!m_database.isWritable())
        return false;
    QSqlDatabase db = m_database.connection();
    WriteTransaction transaction(db);
    QSqlQuery q(db);
    // Taking the larger value in SQL means the sequence cannot go back: from 12, asking for 20
    // gives 20, and asking for 5 leaves 12.
    q.prepare(
        QStringLiteral("UPDATE sequences SET next_value = max(next_value, ?) WHERE kind = ?"));
    q.addBindValue(atLeast);
    q.addBindValue(enumName(kind));
    // The order of the tests matters: without an active transaction the statement is not run, and
    // a failed statement is not committed.
    return transaction.isActive() && q.exec() && transaction.commit();
}

// A missing key, a failed query and unavailable records all give no value, so a caller cannot tell
// them apart. A key stored with an empty text still gives a value.
std::optional<QString> RecordsStore::meta(const QString& key) const
{
    if (m_database.access() == RecordsAccess::Unavailable)
        return std::nullopt;
    QSqlQuery q(m_database.connection());
    q.prepare(QStringLiteral("SELECT value FROM meta WHERE key = ?"));
    q.addBindValue(key);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return q.value(0).toString();
}

bool RecordsStore::setMeta(const QString& key, const QString& value)
{
    if (!m_database.isWritable())
        return false;
    QSqlDatabase db = m_database.connection();
    WriteTransaction transaction(db);
    QSqlQuery q(db);
    // Inserts the key or replaces its value in one statement, so callers need not check whether
    // the key exists. This relies on `key` being unique in the table.
    q.prepare(QStringLiteral("INSERT INTO meta(key, value) VALUES(?, ?) ON CONFLICT(key) DO "
                             "UPDATE SET value = excluded.value"));
    q.addBindValue(key);
    q.addBindValue(sqlText(value));
    return transaction.isActive() && q.exec() && transaction.commit();
}

} // namespace torv
