/*
 * Ties the records database to the shop's settings and the studio's draft. Reads, writes and
 * exports are passed to short-lived helpers over the one connection in m_database. Issuing runs
 * through draftState(), the store, linkDraft(), mirrorSequence() and publishChange(), in that
 * order. A link kept in the records' meta values, made of a document id, the sha of a draft and a
 * number, is how the draft is recognised as an issued document, also after a restart. The invoice
 * number is held both in the records and in the settings, and adoptNumbering() and
 * mirrorSequence() keep the two in step.
 */
#include "features/invoice/records/records_controller.h"

#include "features/invoice/state/invoice_draft_controller.h"
#include "features/invoice/state/invoice_settings_controller.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace torv {
namespace {

// 8 MiB, or 8,388,608 bytes; a logo of exactly this size is still read.
constexpr qint64 kMaxLogoBytes = 8 * 1024 * 1024;

} // namespace

RecordsController::RecordsController(const QString& databasePath,
                                     InvoiceSettingsController& settings,
                                     InvoiceDraftController& draft, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_draft(draft)
    , m_database(std::make_unique<RecordsDatabase>(databasePath))
{
    // Set directly instead of through publishChange(): nobody can be connected to changed() yet,
    // and revision starts at 0.
    m_state.access = m_database->access();
    m_state.problem = m_database->problem();
    adoptNumbering();
    healDraft();
}

RecordsController::~RecordsController() = default;

// The revision rises even when access and problem are the same, so the new state always differs
// from the last. m_state is replaced before the signal, so a slot that calls state() sees the new
// values.
void RecordsController::publishChange()
{
    RecordsState next = m_state;
    next.access = m_database->access();
    next.problem = m_database->problem();
    ++next.revision;
    m_state = next;
    Q_EMIT changed();
}

// The order counts: a settings number that is ahead must reach the records' sequence before the
// sequence is sent back to the settings.
void RecordsController::adoptNumbering()
{
    // Numbers an earlier version handed out from the settings are never given again; from
    // now on the records' sequence leads and the settings follow it.
    RecordsStore store(*m_database);
    store.raiseSequence(DocumentKind::Invoice, m_settings.settings().nextSequence);
    mirrorSequence();
}

// Covers invoices only, as estimates have a sequence of their own. When the records give no next
// number, the settings are left alone.
void RecordsController::mirrorSequence()
{
    // The settings' nextSequence stays what it says, the number the next invoice receives:
    // the draft shows it, and older versions reading the settings go on from there.
    if (const std::optional<int> next =
            RecordsStore(*m_database).nextSequence(DocumentKind::Invoice))
        m_settings.raiseNextSequence(*next);
}

// Beside the database file. Only the path is worked out here; the folder is not created.
QString RecordsController::issuedLogoFolder() const
{
    return QFileInfo(m_database->path()).absolutePath() + QStringLiteral("/issued_logos");
}

QList<DocumentSummary> RecordsController::list(const DocumentQuery& query) const
{
    return RecordsQueries(*m_database).list(query);
}

int RecordsController::count(const DocumentQuery& query) const
{
    return RecordsQueries(*m_database).count(query);
}

DocumentPage RecordsController::page(const DocumentQuery& query) const
{
    return RecordsQueries(*m_database).page(query);
}

std::optional<IssuedDocument> RecordsController::document(qint64 id) const
{
    return RecordsQueries(*m_database).document(id);
}

QList<PaymentRecord> RecordsController::payments(qint64 documentId) const
{
    return RecordsQueries(*m_database).payments(documentId);
}

QList<CustomerRecord> RecordsController::customerSuggestions(const QString& text, int limit) const
{
    return RecordsQueries(*m_database).customerSuggestions(text, limit);
}

std::optional<CustomerRecord> RecordsController::customer(qint64 id) const
{
    return RecordsQueries(*m_database).customer(id);
}

QList<CustomerDevice> RecordsController::customerDevices(qint64 customerId) const
{
    return RecordsQueries(*m_database).customerDevices(customerId);
}

namespace {

// Fingerprints the draft's compact JSON, so a change that reaches the JSON changes the result. The
// 64 hex digits contain no space and so fit the space-separated link text.
QString draftSha(const Invoice& invoice)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(invoice.toJson().toCompactJson(), QCryptographicHash::Sha256)
            .toHex());
}

} // namespace

// Text that does not split into exactly three parts, or whose first part is not a number, counts
// as no link, and the draft is then treated as not issued.
std::optional<RecordsController::DraftLink> RecordsController::draftLink() const
{
    const std::optional<QString> text =
        RecordsStore(*m_database).meta(QString::fromLatin1(draftLinkKey));
    if (!text)
        return std::nullopt;
    // "<id> <sha of the draft it was issued from> <number>"
    const QStringList parts = text->split(QLatin1Char(' '));
    bool ok = false;
    const qint64 id = parts.value(0).toLongLong(&ok);
    if (!ok || parts.size() != 3)
        return std::nullopt;
    return DraftLink{id, parts[1], parts[2]};
}

// Two ways to match: the sha finds a draft that was not yet replaced after issuing, the number
// finds the issued document in the studio, edited or not.
std::optional<qint64> RecordsController::draftDocumentId() const
{
    const std::optional<DraftLink> link = draftLink();
    if (!link)
        return std::nullopt;
    const Invoice& draft = m_draft.invoice();
    // The draft the document was issued from, if the app stopped before the draft became
    // the issued document: it is that document.
    if (draftSha(draft) == link->sourceSha)
        return link->id;
    if (draft.invoiceNumber != link->number)
        return std::nullopt;
    return link->id;
}

// Decides what issueDraft() does: give the document back, issue a new one or make a corrected
// copy.
DraftIssueState RecordsController::draftState() const
{
    const std::optional<DraftLink> link = draftLink();
    const std::optional<qint64> id = draftDocumentId();
    if (!id || !link)
        return DraftIssueState::NotIssued;
    const Invoice& draft = m_draft.invoice();
    // Tested before number and date, because the draft a document was issued from need not carry
    // the document's number yet.
    if (draftSha(draft) == link->sourceSha)
        return DraftIssueState::Issued;
    const std::optional<IssuedDocument> issued = document(*id);
    // The date too: no edit changes an invoice's date, and a draft begun afresh is dated
    // when it began.
    if (!issued || issued->summary.number != draft.invoiceNumber ||
        issued->invoice.invoiceDate != draft.invoiceDate)
        return DraftIssueState::NotIssued;
    // The whole JSON is compared, so an edit that is undone by hand makes the draft count as
    // issued again.
    return issued->invoice.toJson().toCompactJson() == draft.toJson().toCompactJson()
               ? DraftIssueState::Issued
               : DraftIssueState::ChangedSinceIssue;
}

// The sha must be taken before replaceDraft(), while m_draft still holds the old draft; afterwards
// it would describe the issued invoice.
void RecordsController::linkDraft(const IssuedDocument& issued)
{
    // The link first, naming the draft it comes from: should the app stop before the draft is
    // written, the old draft is still known as this document.
    RecordsStore(*m_database)
        .setMeta(QString::fromLatin1(draftLinkKey),
                 QString::number(issued.summary.id) + QLatin1Char(' ') +
                     draftSha(m_draft.invoice()) + QLatin1Char(' ') + issued.summary.number);
    m_draft.replaceDraft(issued.invoice.clone());
}

// Finishes a linkDraft() that stored its link but did not get to write the draft. After a
// completed one the sha normally no longer matches, and nothing happens.
void RecordsController::healDraft()
{
    // A draft the records issued before the app stopped becomes the issued document.
    const std::optional<DraftLink> link = draftLink();
    if (!link || draftSha(m_draft.invoice()) != link->sourceSha)
        return;
    if (const std::optional<IssuedDocument> issued = document(link->id))
        m_draft.replaceDraft(issued->invoice.clone());
}

// No path, a file over the limit and a file that cannot be opened all give an empty pair, so a
// document is then issued without a logo instead of failing. The suffix is lowered: "Logo.PNG"
// gives "png".
std::pair<QByteArray, QString> RecordsController::currentLogo() const
{
    const std::optional<QString> path = m_settings.settings().shop.logoPath;
    if (!path || path->trimmed().isEmpty())
        return {};
    QFile file(*path);
    if (file.size() > kMaxLogoBytes || !file.open(QIODevice::ReadOnly))
        return {};
    return {file.readAll(), QFileInfo(*path).suffix().toLower()};
}

// The kind asked for applies to a new document only: an unchanged issued draft is given back as it
// is, and a corrected copy takes the original's kind.
RecordsResult<IssuedDocument> RecordsController::issueDraft(DocumentKind kind)
{
    // Both are read before anything is written, since linkDraft() below changes what they would
    // return.
    const DraftIssueState stateNow = draftState();
    const std::optional<qint64> linked = draftDocumentId();
    if (stateNow == DraftIssueState::Issued) {
        // linked has a value here, because draftState() reports Issued only when draftDocumentId()
        // found a document.
        std::optional<IssuedDocument> same = document(*linked);
        if (!same)
            return RecordsResult<IssuedDocument>::failure(
                QStringLiteral("The issued document cannot be read back."));
        return RecordsResult<IssuedDocument>{std::move(same), {}};
    }
    IssueRequest request;
    request.invoice = m_draft.invoice();
    request.settings = m_settings.settings();
    request.kind = kind;
    request.estimatePrefix = estimatePrefix();
    // If the original's summary cannot be read, the requested kind stays in the request.
    if (stateNow == DraftIssueState::ChangedSinceIssue && linked) {
        request.correctsId = linked;
        // A corrected copy keeps the kind of what it corrects.
        if (const std::optional<DocumentSummary> original =
                RecordsQueries(*m_database).summary(*linked))
            request.kind = original->kind;
    }
    std::tie(request.logoBytes, request.logoExtension) = currentLogo();
    RecordsResult<IssuedDocument> issued = RecordsStore(*m_database).issue(request);
    // Returning here leaves the draft, its link, the settings' number and the published state as
    // they were.
    if (!issued)
        return issued;
    // Runs after the issue, as the link needs the new id and number. The settings follow before
    // changed() is emitted, so a slot that reads them finds the next number already raised.
    linkDraft(*issued);
    mirrorSequence();
    publishChange();
    return issued;
}

// Takes no number and emits no changed(). The link makes draftState() report Issued until the
// draft is edited, and ChangedSinceIssue after that.
bool RecordsController::openInStudio(qint64 id)
{
    const std::optional<IssuedDocument> issued = document(id);
    if (!issued)
        return false;
    linkDraft(*issued);
    return true;
}

// Unlike openInStudio() this writes no link, so the new draft is not tied to the document it was
// copied from.
bool RecordsController::duplicateIntoDraft(qint64 id)
{
    const std::optional<IssuedDocument> issued = document(id);
    if (!issued)
        return false;
    m_draft.duplicateIntoDraft(issued->invoice);
    return true;
}

// Publishes only on success: a refused payment leaves the revision alone, and pages do not
// re-read.
RecordsResult<PaymentRecord> RecordsController::recordPayment(qint64 documentId,
                                                              const QDate& paidOn, Money amount,
                                                              PaymentMethodKind method,
                                                              const QString& note)
{
    RecordsResult<PaymentRecord> result =
        RecordsStore(*m_database).recordPayment(documentId, paidOn, amount, method, note);
    if (result)
        publishChange();
    return result;
}

RecordsResult<DocumentSummary> RecordsController::voidDocument(qint64 documentId,
                                                               const QString& reason)
{
    RecordsResult<DocumentSummary> result =
        RecordsStore(*m_database).voidDocument(documentId, reason);
    if (result)
        publishChange();
    return result;
}

// Works with the settings and logo of the moment and leaves the studio's draft untouched. The
// result takes an invoice number, so the settings are brought up to date before the change is
// published.
RecordsResult<IssuedDocument> RecordsController::convertEstimate(qint64 estimateId)
{
    const auto [logo, extension] = currentLogo();
    RecordsResult<IssuedDocument> result =
        RecordsStore(*m_database)
            .convertEstimate(estimateId, m_settings.settings(), logo, extension);
    if (result) {
        mirrorSequence();
        publishChange();
    }
    return result;
}

DocumentKind RecordsController::draftKind() const
{
    const std::optional<QString> stored =
        RecordsStore(*m_database).meta(QString::fromLatin1(draftKindKey));
    // Only the stored word "estimate" selects an estimate; a missing or unknown value falls back
    // to an invoice.
    return stored && *stored == QLatin1String(EnumNames<DocumentKind>::names[1])
               ? DocumentKind::Estimate
               : DocumentKind::Invoice;
}

// Setting the kind it already has succeeds without a write or a signal. The enum value indexes the
// names, so their order must follow the enum: 0 is "invoice", 1 is "estimate".
bool RecordsController::setDraftKind(DocumentKind kind)
{
    if (kind == draftKind())
        return true;
    const bool ok = RecordsStore(*m_database)
                        .setMeta(QString::fromLatin1(draftKindKey),
                                 QLatin1String(EnumNames<DocumentKind>::names[int(kind)]));
    if (ok)
        publishChange();
    return ok;
}

QString RecordsController::estimatePrefix() const
{
    const QString stored =
        RecordsStore(*m_database).meta(QString::fromLatin1(estimatePrefixKey)).value_or(QString());
    // A blank value counts as not set, so saving an empty prefix brings back "EST".
    return stored.trimmed().isEmpty() ? QStringLiteral("EST") : stored;
}

// Trimmed before it is stored: "  QT " is kept as "QT", and spaces alone become an empty text.
bool RecordsController::setEstimatePrefix(const QString& prefix)
{
    const bool ok =
        RecordsStore(*m_database).setMeta(QString::fromLatin1(estimatePrefixKey), prefix.trimmed());
    if (ok)
        publishChange();
    return ok;
}

QByteArray RecordsController::invoicesCsv(const QDate& from, const QDate& to) const
{
    return AccountingExports(*m_database).invoicesCsv(from, to);
}

QByteArray RecordsController::paymentsCsv(const QDate& from, const QDate& to) const
{
    return AccountingExports(*m_database).paymentsCsv(from, to);
}

// The settings' currency is passed along so that its summary can be put first.
QList<TaxSummary> RecordsController::taxSummary(const QDate& from, const QDate& to) const
{
    return AccountingExports(*m_database).taxSummary(from, to, m_settings.settings().currencyCode);
}

// Publishes nothing, as the records themselves do not change.
bool RecordsController::backUp(const QString& target, QString* error)
{
    return RecordsBackup::backUp(*m_database, target, error);
}

std::optional<BackupInfo> RecordsController::inspectBackup(const QString& path,
                                                           QString* error) const
{
    return RecordsBackup::inspect(path, error);
}

// The result is kept in ok, because the numbering and the state are refreshed whether or not the
// restore worked. The numbering goes first, so that a slot on changed() reads settled numbers.
bool RecordsController::restore(const QString& source, QString* safetyCopy, QString* error)
{
    const bool ok = RecordsBackup::restore(*m_database, source, safetyCopy, error);
    // Also after a failure: the file may have been reopened. The settings remember the next
    // number too, a second guard against an older backup handing out numbers again.
    adoptNumbering();
    publishChange();
    return ok;
}

} // namespace torv
