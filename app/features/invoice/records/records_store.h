#pragma once

#include "features/invoice/records/record_types.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace torv {

class RecordsDatabase;

// A value or the reason there is none, in words for the shop.
template <class T> struct RecordsResult {
    std::optional<T> value;
    QString error;

    static RecordsResult failure(QString why)
    {
        return RecordsResult{std::nullopt, std::move(why)};
    }
    explicit operator bool() const { return value.has_value(); }
    const T& operator*() const { return *value; }
    const T* operator->() const { return &*value; }
};

// What issuing needs: the document as edited, the settings of the moment (their template and
// shop profile are stored with it, their prefix and date scheme make its number), and how it
// relates to documents issued before.
struct IssueRequest {
    Invoice invoice{QString(), QDateTime()};
    InvoiceSettings settings;
    DocumentKind kind = DocumentKind::Invoice;
    // A corrected copy: the earlier document becomes void and its payments move to the copy.
    std::optional<qint64> correctsId;
    // An invoice made from an estimate: the estimate is marked converted.
    std::optional<qint64> fromEstimateId;
    QString estimatePrefix = QStringLiteral("EST");
    // The shop logo at this moment, stored once per distinct image.
    QByteArray logoBytes;
    QString logoExtension;
    QDateTime now = QDateTime::currentDateTime();
};

// Every change of the records, each one transaction: issuing (which takes the number from the
// gapless sequence in the same transaction as it stores the document, so a number is taken
// exactly when a document is kept), payments, voids and conversions. Nothing is ever deleted;
// the database's own triggers refuse deletes and edits of issued documents. Used on the thread
// that opened the database.
class RecordsStore {
public:
    explicit RecordsStore(RecordsDatabase& database);

    RecordsResult<IssuedDocument> issue(const IssueRequest& request);
    // An invoice with the estimate's content, under the next invoice number, laid out with
    // `settings` (the invoice's template and shop of today); the estimate is marked converted.
    RecordsResult<IssuedDocument>
    convertEstimate(qint64 estimateId, const InvoiceSettings& settings,
                    const QByteArray& logoBytes = {}, const QString& logoExtension = {},
                    const QDateTime& now = QDateTime::currentDateTime());
    // A payment (negative to correct an earlier entry) on an issued, not void invoice.
    RecordsResult<PaymentRecord> recordPayment(qint64 documentId, const QDate& paidOn, Money amount,
                                               PaymentMethodKind method, const QString& note = {});
    // Marks the document void; its number stays taken.
    RecordsResult<DocumentSummary>
    voidDocument(qint64 documentId, const QString& reason,
                 const QDateTime& now = QDateTime::currentDateTime());

    // The sequence value the next document of `kind` receives.
    std::optional<int> nextSequence(DocumentKind kind) const;
    // Moves the sequence up to `atLeast` (numbers handed out elsewhere are never reused);
    // never down.
    bool raiseSequence(DocumentKind kind, int atLeast);

    std::optional<QString> meta(const QString& key) const;
    bool setMeta(const QString& key, const QString& value);

private:
    RecordsDatabase& m_database;
};

} // namespace torv
