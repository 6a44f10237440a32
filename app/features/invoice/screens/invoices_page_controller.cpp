/*
 * Turns the page's search, filters and sort into record queries and publishes the result as one
 * state with a row count and a selection. The filter setters write into the state and call
 * reload(), which empties the page cache, reads the first page with the match count and raises the
 * list revision. Later pages are read by row() on demand, with a query built from the same
 * filters, so the cached pages belong to the current query. An unissued draft that passes the
 * filters takes row 0 and shifts the records down by one.
 */
#include "features/invoice/screens/invoices_page_controller.h"

#include "features/invoice/state/invoice_draft_controller.h"

namespace torv {
namespace {

std::optional<DocumentStatus> recordsStatus(ListedStatus status)
{
    switch (status) {
    case ListedStatus::Draft: return std::nullopt;
    case ListedStatus::Issued: return DocumentStatus::Issued;
    case ListedStatus::PartlyPaid: return DocumentStatus::PartlyPaid;
    case ListedStatus::Paid: return DocumentStatus::Paid;
    case ListedStatus::Overdue: return DocumentStatus::Overdue;
    case ListedStatus::Void: return DocumentStatus::Void;
    }
    return std::nullopt;
}

bool contains(const QString& field, const QString& text)
{
    return field.contains(text, Qt::CaseInsensitive);
}

} // namespace

QString listedStatusLabel(ListedStatus status)
{
    // Handled apart because recordsStatus() has no value for Draft, and the dereference below
    // needs one.
    if (status == ListedStatus::Draft)
        return QStringLiteral("Draft");
    return documentStatusLabel(*recordsStatus(status));
}

InvoicesPageController::InvoicesPageController(RecordsController& records,
                                               InvoiceDraftController& draft, QObject* parent)
    : QObject(parent)
    , m_records(records)
    , m_draft(draft)
{
    connect(&m_records, &RecordsController::changed, this, [this] { reload(); });
    // The test of m_hasDraftRow catches a draft that was listed and has just stopped matching, so
    // that its row is taken away.
    connect(&m_draft, &InvoiceDraftController::changed, this, [this] {
        // Only whether the draft is listed, and as what, matters here.
        if (draftListed() || m_hasDraftRow)
            reload();
    });
    reload();
}

DocumentQuery InvoicesPageController::query(int offset, int limit) const
{
    DocumentQuery query;
    query.text = m_state.text.trimmed();
    for (ListedStatus status : m_state.statuses) {
        if (const std::optional<DocumentStatus> mapped = recordsStatus(status))
            query.statuses.append(*mapped);
    }
    query.from = m_state.from;
    query.to = m_state.to;
    query.sort = m_state.sort;
    query.offset = offset;
    query.limit = limit;
    query.today = m_today;
    query.customerId = m_customerId;
    return query;
}

bool InvoicesPageController::draftListed() const
{
    if (m_customerId)
        return false;
    if (!m_state.statuses.isEmpty() && !m_state.statuses.contains(ListedStatus::Draft))
        return false;
    // Only a draft with something in it that the records do not hold yet.
    if (!m_draft.hasUnsavedContent() || m_records.draftState() != DraftIssueState::NotIssued)
        return false;
    const Invoice& invoice = m_draft.invoice();
    const QDate date = invoice.invoiceDate.date();
    // Both ends are inclusive: a draft dated on the from or to day stays listed.
    if ((m_state.from && date < *m_state.from) || (m_state.to && date > *m_state.to))
        return false;
    const QString text = m_state.text.trimmed();
    if (text.isEmpty())
        return true;
    for (const QString& field :
         {invoice.invoiceNumber, invoice.customer.name, invoice.customer.phone,
          invoice.customer.email, invoice.device.brand, invoice.device.model, invoice.device.imei})
        if (contains(field, text))
            return true;
    return false;
}

// Built afresh from the draft on each call. Id and status are left as DocumentSummary makes them,
// so a reader tests the draft flag before the status.
std::optional<ListedDocument> InvoicesPageController::draftRow() const
{
    const Invoice& invoice = m_draft.invoice();
    ListedDocument row;
    row.draft = true;
    DocumentSummary& s = row.summary;
    s.number = invoice.invoiceNumber;
    s.invoiceDate = invoice.invoiceDate.date();
    s.customerName = invoice.customer.name;
    s.customerPhone = invoice.customer.phone;
    s.customerEmail = invoice.customer.email;
    s.deviceBrand = invoice.device.brand;
    s.deviceModel = invoice.device.model;
    s.deviceImei = invoice.device.imei;
    s.currencyCode = invoice.currencyCode;
    s.total = invoice.total();
    s.paid = invoice.amountPaid;
    return row;
}

void InvoicesPageController::reload()
{
    m_pages.clear();
    InvoicesPageState next = m_state;
    next.records = m_records.state();
    m_hasDraftRow = draftListed();
    // Only the draft filter chosen: the records have nothing to add.
    const DocumentQuery first = query();
    // Draft has no records status and drops out of the query. With just Draft chosen the query's
    // status list is empty, which would ask for documents of any status; with Draft and Paid it
    // holds Paid and the records are read.
    const bool draftOnly = !m_state.statuses.isEmpty() && first.statuses.isEmpty();
    if (draftOnly) {
        m_recordCount = 0;
    } else {
        DocumentPage page = m_records.page(first);
        m_recordCount = page.total;
        m_pages.insert(0, std::move(page.rows));
    }
    next.rowCount = m_recordCount + (m_hasDraftRow ? 1 : 0);
    // Emptiness is tested first because clamp with an upper bound of -1 under a lower bound of 0
    // is undefined. A selection at 9 in a list that shrank to 4 rows becomes 3, and -1 becomes 0
    // once there are rows.
    next.selectedRow =
        next.rowCount == 0 ? -1 : std::clamp(m_state.selectedRow, 0, next.rowCount - 1);
    // Makes the new state differ from the old one even if all else is equal, so publish() does
    // emit.
    ++next.listRevision;
    publish(std::move(next));
}

void InvoicesPageController::publish(InvoicesPageState next)
{
    if (next == m_state)
        return;
    // Stored before the signal, since the slots read the new values back through state() and
    // row().
    m_state = std::move(next);
    Q_EMIT changed();
}

void InvoicesPageController::setText(const QString& text)
{
    if (text == m_state.text)
        return;
    m_state.text = text;
    m_state.selectedRow = 0;
    reload();
}

void InvoicesPageController::setStatuses(const QList<ListedStatus>& statuses)
{
    m_state.statuses = statuses;
    m_state.selectedRow = 0;
    reload();
}

void InvoicesPageController::toggleStatus(ListedStatus status)
{
    QList<ListedStatus> statuses = m_state.statuses;
    if (!statuses.removeOne(status))
        statuses.append(status);
    setStatuses(statuses);
}

void InvoicesPageController::setRange(std::optional<QDate> from, std::optional<QDate> to)
{
    m_state.from = from;
    m_state.to = to;
    m_state.selectedRow = 0;
    reload();
}

void InvoicesPageController::setSort(DocumentSort sort)
{
    m_state.sort = sort;
    m_state.selectedRow = 0;
    reload();
}

void InvoicesPageController::setToday(std::optional<QDate> today)
{
    m_today = today;
    reload();
}

void InvoicesPageController::setCustomer(std::optional<qint64> customerId)
{
    m_customerId = customerId;
    m_state.selectedRow = 0;
    reload();
}

// Leaves listRevision alone, so the model is not reset. Choosing the row already selected
// publishes nothing.
void InvoicesPageController::select(int row)
{
    InvoicesPageState next = m_state;
    next.selectedRow = m_state.rowCount == 0 ? -1 : std::clamp(row, 0, m_state.rowCount - 1);
    publish(std::move(next));
}

// With nothing selected the delta is ignored and the first row is taken. From row 3 a step of -5
// asks for -2, which select() clamps to 0.
void InvoicesPageController::moveSelection(int delta)
{
    select(std::max(0, m_state.selectedRow) + (m_state.selectedRow < 0 ? 0 : delta));
}

std::optional<ListedDocument> InvoicesPageController::row(int row) const
{
    if (row < 0 || row >= m_state.rowCount)
        return std::nullopt;
    if (m_hasDraftRow) {
        if (row == 0)
            return draftRow();
        --row;
    }
    // With a draft on row 0, row 250 has become record 249 here: page 2, position 49, read with
    // offset 200 and limit 100.
    const int page = row / pageSize;
    auto found = m_pages.find(page);
    if (found == m_pages.end())
        found = m_pages.insert(page, m_records.list(query(page * pageSize)));
    const int within = row % pageSize;
    if (within >= found->size())
        return std::nullopt;
    return ListedDocument{found->at(within), false};
}

std::optional<ListedDocument> InvoicesPageController::selected() const
{
    return row(m_state.selectedRow);
}

void InvoicesPageController::selectDocument(qint64 id)
{
    // The pages already read: a document just acted on is on one of them.
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it) {
        for (int i = 0; i < it->size(); ++i) {
            if (it->at(i).id == id) {
                // The reverse of row(): page 2, position 49 and a draft row give 250. The return
                // must follow at once, because select() emits and a slot that calls row() may
                // insert into m_pages and invalidate the iterator. An id on no cached page leaves
                // the selection as it is.
                select(it.key() * pageSize + i + (m_hasDraftRow ? 1 : 0));
                return;
            }
        }
    }
}

} // namespace torv
