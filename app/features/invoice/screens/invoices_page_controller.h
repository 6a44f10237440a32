#pragma once

#include "core/app_export.h"
#include "features/invoice/records/record_types.h"
#include "features/invoice/records/records_controller.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <optional>

namespace torv {

class InvoiceDraftController;

// The statuses the invoices page filters by: the studio's unissued draft, then those the
// records derive.
enum class ListedStatus { Draft, Issued, PartlyPaid, Paid, Overdue, Void };

QString listedStatusLabel(ListedStatus status);

// One row of the list: a document of the records, or the studio's draft (not yet issued, so
// without an id and a status of the records).
struct ListedDocument {
    DocumentSummary summary;
    bool draft = false;
};

// What the invoices page shows, published whole on every change.
struct InvoicesPageState {
    QString text;
    QList<ListedStatus> statuses; // any of them; empty: all
    std::optional<QDate> from;
    std::optional<QDate> to;
    DocumentSort sort = DocumentSort::DateNewestFirst;
    // How many rows the list has (the draft row included).
    int rowCount = 0;
    int selectedRow = -1;
    RecordsState records;
    // Rises whenever the rows may have changed: the list resets on it.
    quint64 listRevision = 0;

    friend bool operator==(const InvoicesPageState&, const InvoicesPageState&) = default;
};

// The list and query of the invoices page. Reads the records a page at a time (a search asks
// for one page and the number of matches), keeps the pages it has read until the query or the
// records change, and follows the records' changes.
class TORV_APP_EXPORT InvoicesPageController : public QObject {
    Q_OBJECT
public:
    static constexpr int pageSize = 100;

    InvoicesPageController(RecordsController& records, InvoiceDraftController& draft,
                           QObject* parent = nullptr);

    const InvoicesPageState& state() const { return m_state; }
    RecordsController& records() const { return m_records; }

    void setText(const QString& text);
    void setStatuses(const QList<ListedStatus>& statuses);
    void toggleStatus(ListedStatus status);
    void setRange(std::optional<QDate> from, std::optional<QDate> to);
    void setSort(DocumentSort sort);
    // The day "overdue" is measured against (tests); today when not set.
    void setToday(std::optional<QDate> today);
    // Only this customer's documents (a customer's page); the draft is not listed then.
    void setCustomer(std::optional<qint64> customerId);

    void select(int row);
    void moveSelection(int delta);
    // The row at `row`, read from the records when its page is not at hand.
    std::optional<ListedDocument> row(int row) const;
    std::optional<ListedDocument> selected() const;
    // Selects the document with this id if it is listed.
    void selectDocument(qint64 id);

    // What the records are asked for rows from `offset` on.
    DocumentQuery query(int offset = 0, int limit = pageSize) const;

Q_SIGNALS:
    void changed();

private:
    void reload();
    void publish(InvoicesPageState next);
    bool draftListed() const;
    std::optional<ListedDocument> draftRow() const;

    RecordsController& m_records;
    InvoiceDraftController& m_draft;
    InvoicesPageState m_state;
    std::optional<QDate> m_today;
    std::optional<qint64> m_customerId;
    bool m_hasDraftRow = false;
    int m_recordCount = 0;
    mutable QHash<int, QList<DocumentSummary>> m_pages;
};

} // namespace torv
