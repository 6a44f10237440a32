#pragma once

#include "features/invoice/records/record_types.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace torv {

class RecordsDatabase;

// One page of the invoices page and how many match in all.
struct DocumentPage {
    QList<DocumentSummary> rows;
    int total = 0;
};

// Every read of the records: the invoices page's list and search, one document as issued, a
// customer's documents and devices, the customer lookups of the editor. Read-only and
// unavailable files are read as far as they can be; an unavailable one reads as empty.
// Used on the thread that opened the database.
class RecordsQueries {
public:
    explicit RecordsQueries(RecordsDatabase& database);

    // One page of documents matching the query, in its order.
    QList<DocumentSummary> list(const DocumentQuery& query) const;
    // How many documents match (every page together).
    int count(const DocumentQuery& query) const;
    // Both at once, as the invoices page shows them; a search reads the matches once.
    DocumentPage page(const DocumentQuery& query) const;

    std::optional<DocumentSummary> summary(qint64 id, std::optional<QDate> today = {}) const;
    std::optional<DocumentSummary> findByNumber(const QString& number) const;
    // The document as issued, with the settings and logo of the day.
    std::optional<IssuedDocument> document(qint64 id) const;
    QList<PaymentRecord> payments(qint64 documentId) const;

    std::optional<CustomerRecord> customer(qint64 id) const;
    // Customers whose name, phone (also by digits) or e-mail contain `text`, most recently
    // seen first; for the editor's autocomplete.
    QList<CustomerRecord> customerSuggestions(const QString& text, int limit = 8) const;
    QList<CustomerDevice> customerDevices(qint64 customerId) const;

private:
    RecordsDatabase& m_database;
};

} // namespace torv
