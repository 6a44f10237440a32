#pragma once

#include "features/invoice/records/accounting_exports.h"
#include "features/invoice/records/record_types.h"
#include "features/invoice/records/records_backup.h"
#include "features/invoice/records/records_database.h"
#include "features/invoice/records/records_queries.h"
#include "features/invoice/records/records_store.h"

#include <QObject>

#include <memory>

namespace torv {

class InvoiceDraftController;
class InvoiceSettingsController;

// What the records look like from outside, published whole on every change.
struct RecordsState {
    RecordsAccess access = RecordsAccess::Unavailable;
    // Why the records are read-only or unavailable, for a banner; empty when all is well.
    QString problem;
    // Rises with every change of the records: a page showing a list re-reads when it moves.
    quint64 revision = 0;

    friend bool operator==(const RecordsState&, const RecordsState&) = default;
};

// How the studio's draft stands towards the records.
enum class DraftIssueState {
    NotIssued,        // a draft: it takes its number when it is issued
    Issued,           // exactly a document in the records: printing again re-prints it
    ChangedSinceIssue // an issued document edited since: issuing makes a corrected copy
};

// The shop's records as the studio and the invoices page use them. Owns the connection (for
// the UI thread; another thread opens its own RecordsDatabase on path()) and publishes a new
// RecordsState (changed()) after every change, so a page re-reads its list.
//
// API for the invoices page, customers page and the studio:
//
//   Lists and search
//     page(query)                      one page and the number of matches, in one read;
//     list(query) / count(query)       one page of documents, matching DocumentQuery: text
//                                      search over number, customer, phone (also by digits),
//                                      e-mail, device and IMEI; kind, statuses, date range,
//                                      customer; sorted by date or amount; offset and limit.
//     document(id)                     one document exactly as issued (invoice, settings of
//                                      the day, logo) — what "open" shows.
//     payments(id)                     its payments, oldest first.
//     customerSuggestions(text)        for the customer fields' autocomplete.
//     customer(id), customerDevices(id), and list() with DocumentQuery::customerId for a
//                                      customer's page.
//
//   The studio's issue point
//     draftState()                     NotIssued / Issued / ChangedSinceIssue.
//     issueDraft(kind)                 called by Print and Save PDF (and "Mark issued"): a
//                                      draft is issued under the next number of its kind's
//                                      gapless sequence; an unchanged issued draft is given
//                                      back as it is (a re-print, no new number); a changed
//                                      one becomes a corrected copy that voids the original
//                                      and takes over its payments. The draft then shows the
//                                      issued document. Print and save the returned
//                                      document (IssuedPdf), never the draft.
//
//   Actions of the invoices page
//     openInStudio(id)                 the issued document becomes the studio's draft (as
//                                      issued; editing it leads to a corrected copy).
//     duplicateIntoDraft(id)           a new draft with the document's content.
//     document(id) + IssuedPdf         re-print / save exactly as issued.
//     recordPayment(id, date, amount, method, note)   the status follows the payments.
//     voidDocument(id, reason)         the number stays taken; nothing is ever deleted.
//     convertEstimate(id)              an invoice under the next invoice number that
//                                      references the estimate; the estimate is Converted.
//
//   For the accountant and for safety
//     invoicesCsv / paymentsCsv / taxSummary(from, to)
//     backUp(path) / inspectBackup(path) / restore(path)   ask the user before restore().
//
// Every write fails with a text for the shop (never silently) when the records are
// read-only or unavailable; nothing is recorded then.
class RecordsController : public QObject {
    Q_OBJECT
public:
    static constexpr auto estimatePrefixKey = "estimate_prefix";
    static constexpr auto draftLinkKey = "studio_draft_document";
    static constexpr auto draftKindKey = "studio_draft_kind";

    RecordsController(const QString& databasePath, InvoiceSettingsController& settings,
                      InvoiceDraftController& draft, QObject* parent = nullptr);
    ~RecordsController() override;

    const RecordsState& state() const { return m_state; }
    const QString& path() const { return m_database->path(); }
    // The connection, for the repair jobs kept in the same file (UI thread only).
    RecordsDatabase& database() const { return *m_database; }
    // Where re-prints put the logo kept with a document, for the renderer to read.
    QString issuedLogoFolder() const;

    QList<DocumentSummary> list(const DocumentQuery& query) const;
    int count(const DocumentQuery& query) const;
    DocumentPage page(const DocumentQuery& query) const;
    std::optional<IssuedDocument> document(qint64 id) const;
    QList<PaymentRecord> payments(qint64 documentId) const;
    QList<CustomerRecord> customerSuggestions(const QString& text, int limit = 8) const;
    std::optional<CustomerRecord> customer(qint64 id) const;
    QList<CustomerDevice> customerDevices(qint64 customerId) const;

    DraftIssueState draftState() const;
    // The issued document the draft is (or was before it changed), if any.
    std::optional<qint64> draftDocumentId() const;
    RecordsResult<IssuedDocument> issueDraft(DocumentKind kind = DocumentKind::Invoice);

    bool openInStudio(qint64 id);
    bool duplicateIntoDraft(qint64 id);
    RecordsResult<PaymentRecord> recordPayment(qint64 documentId, const QDate& paidOn, Money amount,
                                               PaymentMethodKind method, const QString& note = {});
    RecordsResult<DocumentSummary> voidDocument(qint64 documentId, const QString& reason);
    RecordsResult<IssuedDocument> convertEstimate(qint64 estimateId);

    // What the studio's draft becomes when it is issued: an invoice unless the user began an
    // estimate ("New estimate"); kept in the records, so it survives a restart.
    DocumentKind draftKind() const;
    bool setDraftKind(DocumentKind kind);

    QString estimatePrefix() const;
    bool setEstimatePrefix(const QString& prefix);

    QByteArray invoicesCsv(const QDate& from, const QDate& to) const;
    QByteArray paymentsCsv(const QDate& from, const QDate& to) const;
    // In the settings' currency first.
    QList<TaxSummary> taxSummary(const QDate& from, const QDate& to) const;

    bool backUp(const QString& target, QString* error);
    std::optional<BackupInfo> inspectBackup(const QString& path, QString* error) const;
    bool restore(const QString& source, QString* safetyCopy, QString* error);

Q_SIGNALS:
    void changed();

private:
    struct DraftLink {
        qint64 id = 0;
        QString sourceSha; // of the draft it was issued from
        QString number;
    };
    std::optional<DraftLink> draftLink() const;
    void healDraft();
    void publishChange();
    void adoptNumbering();
    void linkDraft(const IssuedDocument& document);
    void mirrorSequence();
    // The shop logo of the moment, to keep with a document.
    std::pair<QByteArray, QString> currentLogo() const;

    InvoiceSettingsController& m_settings;
    InvoiceDraftController& m_draft;
    std::unique_ptr<RecordsDatabase> m_database;
    RecordsState m_state;
};

} // namespace torv
