/*
 * Reads documents, payments and customers out of the records database and hands them back as plain
 * values; its SQL only selects. The document lists share one path: filterFor() turns a query into
 * a WHERE clause with its values in order, orderFor() adds the sorting, and documentRows supplies
 * the select columns and the row reader. Placeholders are positional, so values must be bound in
 * the order of the SQL text. An unavailable file or a failed statement gives an empty result, zero
 * or no value, with no error passed on.
 */
#include "features/invoice/records/records_queries.h"

#include "features/invoice/records/customer_keys.h"
#include "features/invoice/records/document_rows.h"
#include "features/invoice/records/records_database.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>

namespace torv {
namespace {

// The WHERE clause of a document query and its bound values, in order.
struct Filter {
    // Begins with a space and WHERE, or is empty when nothing filters, so it can directly follow
    // the FROM part. The conditions need the documents table under the alias d.
    QString where;
    QVariantList values;
};

QString todayText(const std::optional<QDate>& today)
{
    // A document's status depends on the day, so a caller can fix the date; without one the
    // current local date counts.
    return documentRows::dateText(today.value_or(QDate::currentDate()));
}

Filter filterFor(const DocumentQuery& query)
{
    QStringList conditions;
    Filter f;
    const QString needle = CustomerKeys::needle(query.text);
    if (!needle.isEmpty()) {
        // instr, not LIKE: the typed text may hold % and _, and needs no escaping.
        conditions << QStringLiteral("d.id IN (SELECT document_id FROM document_search WHERE "
                                     "instr(search_text, ?) > 0)");
        f.values << needle;
    }
    if (query.kind) {
        conditions << QStringLiteral("d.kind = ?");
        f.values << enumName(*query.kind);
    }
    if (query.from) {
        // Dates are stored and compared as text, both ends included, so dateText() has to give a
        // form that sorts by calendar.
        conditions << QStringLiteral("d.invoice_date >= ?");
        f.values << documentRows::dateText(*query.from);
    }
    if (query.to) {
        conditions << QStringLiteral("d.invoice_date <= ?");
        f.values << documentRows::dateText(*query.to);
    }
    if (query.customerId) {
        conditions << QStringLiteral("d.customer_id = ?");
        f.values << *query.customerId;
    }
    if (!query.statuses.isEmpty()) {
        // A query for one kind and two statuses gives "d.kind = ?", then the status expression
        // with its own mark, then "IN (?,?)": four marks, filled by the kind, today and the two
        // status names. Today therefore has to be added ahead of the names.
        QStringList marks;
        f.values << todayText(query.today); // the status expression's own placeholder
        for (DocumentStatus status : query.statuses) {
            marks << QStringLiteral("?");
            f.values << enumName(status);
        }
        conditions << QLatin1Char('(') + documentRows::statusExpression() +
                          QStringLiteral(") IN (") + marks.join(QLatin1Char(',')) +
                          QLatin1Char(')');
    }
    if (!conditions.isEmpty())
        f.where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return f;
}

QString orderFor(DocumentSort sort)
{
    // The id breaks ties: without it, rows of the same day or amount could change places between
    // two pages and be repeated or skipped. It runs in the same direction as the first column, so
    // the indexes on (invoice_date, id) and (total_minor, id) can be read forwards or backwards.
    switch (sort) {
    case DocumentSort::DateOldestFirst:
        return QStringLiteral(" ORDER BY d.invoice_date ASC, d.id ASC");
    case DocumentSort::AmountHighestFirst:
        return QStringLiteral(" ORDER BY d.total_minor DESC, d.id DESC");
    case DocumentSort::AmountLowestFirst:
        return QStringLiteral(" ORDER BY d.total_minor ASC, d.id ASC");
    case DocumentSort::DateNewestFirst: break;
    }
    return QStringLiteral(" ORDER BY d.invoice_date DESC, d.id DESC");
}

CustomerRecord readCustomer(const QSqlQuery& q)
{
    // Reads by position and so depends on the column order of kCustomerColumns; change both
    // together.
    return CustomerRecord{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString(),   q.value(4).toString(), q.value(5).toInt()};
}

// Needs the customers table under the alias c. The last column counts the customer's documents of
// both kinds, void ones included.
const QString kCustomerColumns =
    QStringLiteral("c.id, c.name, c.phone, c.email, c.address, "
                   "(SELECT count(*) FROM documents x WHERE x.customer_id = c.id)");

} // namespace

RecordsQueries::RecordsQueries(RecordsDatabase& database)
    : m_database(database)
{
}

QList<DocumentSummary> RecordsQueries::list(const DocumentQuery& query) const
{
    QList<DocumentSummary> rows;
    if (m_database.access() == RecordsAccess::Unavailable)
        return rows;
    const Filter filter = filterFor(query);
    QSqlQuery q(m_database.connection());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ") + documentRows::selectColumns() +
              QStringLiteral(" FROM documents d") + filter.where + orderFor(query.sort) +
              QStringLiteral(" LIMIT ? OFFSET ?"));
    // The first mark sits in the select columns, ahead of WHERE, so today is bound before the
    // filter's values. A status filter brings today a second time.
    q.addBindValue(todayText(query.today));
    for (const QVariant& value : filter.values)
        q.addBindValue(value);
    // SQLite takes a negative LIMIT as no limit at all, so a negative value is raised to 0 and
    // gives no rows.
    q.addBindValue(qMax(0, query.limit));
    q.addBindValue(qMax(0, query.offset));
    if (!q.exec())
        return rows;
    while (q.next())
        rows.append(documentRows::read(q));
    return rows;
}

DocumentPage RecordsQueries::page(const DocumentQuery& query) const
{
    DocumentPage result;
    // Kind and date range do not count as narrowing: a query with just these takes the path with
    // two statements.
    const bool narrowed = !CustomerKeys::needle(query.text).isEmpty() ||
                          !query.statuses.isEmpty() || query.customerId;
    if (m_database.access() == RecordsAccess::Unavailable)
        return result;
    if (!narrowed) {
        // The whole list: the first rows come off the date index and the count off the
        // smallest index, neither reading the matching rows.
        result.rows = list(query);
        result.total = count(query);
        return result;
    }
    // A search or a filter: one pass over what matches gives the page and the count.
    const Filter filter = filterFor(query);
    // The window count is worked out before LIMIT cuts the rows: with 45 matches, a limit of 20
    // and no offset, 20 rows come back and each carries 45.
    QSqlQuery q(m_database.connection());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ") + documentRows::selectColumns() +
              QStringLiteral(", count(*) OVER () FROM documents d") + filter.where +
              orderFor(query.sort) + QStringLiteral(" LIMIT ? OFFSET ?"));
    q.addBindValue(todayText(query.today));
    for (const QVariant& value : filter.values)
        q.addBindValue(value);
    q.addBindValue(qMax(0, query.limit));
    q.addBindValue(qMax(0, query.offset));
    if (!q.exec())
        return result;
    while (q.next()) {
        result.rows.append(documentRows::read(q));
        // The count follows the columns of selectColumns(), which must fill positions 0 to 20; a
        // column added there moves this index.
        result.total = q.value(21).toInt();
    }
    // A page past the end has no row to carry the count.
    if (result.rows.isEmpty() && query.offset > 0)
        result.total = count(query);
    return result;
}

int RecordsQueries::count(const DocumentQuery& query) const
{
    if (m_database.access() == RecordsAccess::Unavailable)
        return 0;
    const Filter filter = filterFor(query);
    QSqlQuery q(m_database.connection());
    // The select columns and their mark for today are absent here, so the filter's values are
    // bound from the first place on.
    q.prepare(QStringLiteral("SELECT count(*) FROM documents d") + filter.where);
    for (const QVariant& value : filter.values)
        q.addBindValue(value);
    if (!q.exec() || !q.next())
        return 0;
    return q.value(0).toInt();
}

std::optional<DocumentSummary> RecordsQueries::summary(qint64 id, std::optional<QDate> today) const
{
    if (m_database.access() == RecordsAccess::Unavailable)
        return std::nullopt;
    QSqlQuery q(m_database.connection());
    q.prepare(QStringLiteral("SELECT ") + documentRows::selectColumns() +
              QStringLiteral(" FROM documents d WHERE d.id = ?"));
    q.addBindValue(todayText(today));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return documentRows::read(q);
}

std::optional<DocumentSummary> RecordsQueries::findByNumber(const QString& number) const
{
    if (m_database.access() == RecordsAccess::Unavailable)
        return std::nullopt;
    QSqlQuery q(m_database.connection());
    q.prepare(QStringLiteral("SELECT id FROM documents WHERE number = ?"));
    q.addBindValue(number);
    if (!q.exec() || !q.next())
        return std::nullopt;
    // The number is unique, so there is at most one id, and summary() then builds the same kind of
    // row as the lists.
    return summary(q.value(0).toLongLong());
}

std::optional<IssuedDocument> RecordsQueries::document(qint64 id) const
{
    std::optional<DocumentSummary> head = summary(id);
    if (!head)
        return std::nullopt;
    QSqlQuery q(m_database.connection());
    // The body and its settings snapshot are required, but the logo comes through a LEFT JOIN: a
    // document without one is still found, with empty bytes and extension.
    q.prepare(QStringLiteral(
        "SELECT b.invoice_json, s.settings_json, l.bytes, l.extension FROM documents d JOIN "
        "document_bodies b ON b.document_id = d.id JOIN settings_snapshots s ON s.sha256 = "
        "b.settings_sha256 LEFT JOIN logos l ON l.sha256 = d.logo_sha256 WHERE d.id = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return std::nullopt;
    const QJsonDocument invoiceJson = QJsonDocument::fromJson(q.value(0).toString().toUtf8());
    const QJsonDocument settingsJson = QJsonDocument::fromJson(q.value(1).toString().toUtf8());
    std::optional<Invoice> invoice = Invoice::fromJson(invoiceJson.object(), head->issuedAt);
    std::optional<InvoiceSettings> settings = InvoiceSettings::fromJson(settingsJson.object());
    // object() gives an empty object when the text is not a JSON object, hence the test of both
    // JSON documents besides the parsed values. If either part fails, the whole document is
    // withheld.
    if (!invoiceJson.isObject() || !settingsJson.isObject() || !invoice || !settings)
        return std::nullopt;
    return IssuedDocument{std::move(*head), std::move(*invoice), std::move(*settings),
                          q.value(2).toByteArray(), q.value(3).toString()};
}

QList<PaymentRecord> RecordsQueries::payments(qint64 documentId) const
{
    QList<PaymentRecord> rows;
    if (m_database.access() == RecordsAccess::Unavailable)
        return rows;
    QSqlQuery q(m_database.connection());
    q.prepare(QStringLiteral("SELECT id, document_id, paid_on, amount_minor, method, note FROM "
                             "payments WHERE document_id = ? ORDER BY paid_on, id"));
    q.addBindValue(documentId);
    if (!q.exec())
        return rows;
    while (q.next()) {
        // An unknown method name becomes Other and an unreadable date an invalid QDate, so the
        // payment stays in the list with its amount.
        rows.append(PaymentRecord{q.value(0).toLongLong(), q.value(1).toLongLong(),
                                  documentRows::parseDate(q.value(2)).value_or(QDate()),
                                  Money::ofMinor(q.value(3).toLongLong()),
                                  enumFromName<PaymentMethodKind>(q.value(4).toString())
                                      .value_or(PaymentMethodKind::Other),
                                  q.value(5).toString()});
    }
    return rows;
}

std::optional<CustomerRecord> RecordsQueries::customer(qint64 id) const
{
    if (m_database.access() == RecordsAccess::Unavailable)
        return std::nullopt;
    QSqlQuery q(m_database.connection());
    q.prepare(QStringLiteral("SELECT ") + kCustomerColumns +
              QStringLiteral(" FROM customers c WHERE c.id = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return readCustomer(q);
}

QList<CustomerRecord> RecordsQueries::customerSuggestions(const QString& text, int limit) const
{
    QList<CustomerRecord> rows;
    const QString needle = CustomerKeys::needle(text);
    // Blank text suggests nobody; an empty needle would otherwise match every customer.
    if (m_database.access() == RecordsAccess::Unavailable || needle.isEmpty())
        return rows;
    QSqlQuery q(m_database.connection());
    q.prepare(QStringLiteral("SELECT ") + kCustomerColumns +
              QStringLiteral(" FROM customers c WHERE instr(c.search_text, ?) > 0 "
                             "ORDER BY c.updated_at DESC, c.id DESC LIMIT ?"));
    q.addBindValue(needle);
    q.addBindValue(qMax(0, limit));
    if (!q.exec())
        return rows;
    while (q.next())
        rows.append(readCustomer(q));
    return rows;
}

QList<CustomerDevice> RecordsQueries::customerDevices(qint64 customerId) const
{
    QList<CustomerDevice> rows;
    if (m_database.access() == RecordsAccess::Unavailable)
        return rows;
    // In the grouping key, char(31) keeps brand and model apart: without it "ab" with "c" and "a"
    // with "bc" would be one device. "Apple" and "apple" share a key through lower(), and max()
    // picks one spelling for the row. A device recorded once with its IMEI and once without has
    // two keys and gives two rows.
    QSqlQuery q(m_database.connection());
    // One row per device: by IMEI when there is one, else by brand and model.
    q.prepare(QStringLiteral(
        "SELECT max(device_brand), max(device_model), device_imei, max(invoice_date), count(*) "
        "FROM documents WHERE customer_id = ? AND (device_brand <> '' OR device_model <> '' OR "
        "device_imei <> '') GROUP BY CASE WHEN device_imei <> '' THEN device_imei ELSE "
        "lower(device_brand) || char(31) || lower(device_model) END ORDER BY max(invoice_date) "
        "DESC"));
    q.addBindValue(customerId);
    if (!q.exec())
        return rows;
    while (q.next()) {
        rows.append(CustomerDevice{
            q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
            documentRows::parseDate(q.value(3)).value_or(QDate()), q.value(4).toInt()});
    }
    return rows;
}

} // namespace torv
