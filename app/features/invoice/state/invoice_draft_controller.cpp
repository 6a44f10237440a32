/*
 * Keeps the invoice being edited in memory and mirrors it to storage. Field setters and line-item
 * operations go through edit(), which publishes a changed copy and leaves the write to the timer.
 * The operations that swap in another document cancel the timer, raise the generation through
 * publishReplacement() and write at once with saveNow(). Both paths meet in publish(), the one
 * place that assigns m_invoice after construction and emits changed(). m_unwritten records that
 * storage lags behind, so flushPendingSave() knows on close whether a write is due.
 */
#include "features/invoice/state/invoice_draft_controller.h"

#include "features/invoice/models/invoice_template.h"
#include "features/invoice/services/invoice_number_service.h"
#include "features/invoice/services/invoice_storage.h"
#include "features/invoice/state/invoice_settings_controller.h"

#include <algorithm>

namespace torv {

// load() runs inside the constructor, so its changed() is emitted before anyone can connect: a new
// listener has to read invoice() once itself. The generation is already 1 by then, as both
// branches of load() publish a replacement.
InvoiceDraftController::InvoiceDraftController(InvoiceStorage& storage,
                                               InvoiceSettingsController& settings,
                                               std::unique_ptr<DebounceTimer> saveTimer,
                                               QObject* parent)
    : QObject(parent)
    , m_storage(storage)
    , m_settings(settings)
    , m_saveTimer(saveTimer ? std::move(saveTimer) : std::make_unique<QtDebounceTimer>())
    , m_invoice(QString(), QDateTime::currentDateTime())
{
    load();
}

InvoiceDraftController::~InvoiceDraftController()
{
    // An edit made in the last half second before the studio goes away is not dropped.
    flushPendingSave();
}

void InvoiceDraftController::load()
{
    // A stored draft without meaningful content is passed over, so the fresh invoice takes its
    // number, date and defaults from the current settings instead of stale ones.
    std::optional<Invoice> stored = m_storage.loadDraft();
    if (stored && stored->hasMeaningfulContent()) {
        publishReplacement(std::move(*stored));
        return;
    }
    // Shown at once, written only after the first edit or by a later operation.
    startFreshInvoice(false);
}

QString InvoiceDraftController::provisionalNumber(const QDateTime& now) const
{
    return InvoiceNumberService::generate(m_settings.settings(), now);
}

void InvoiceDraftController::startFreshInvoice(bool persist)
{
    const InvoiceSettings snapshot = m_settings.settings();
    // One reading of the clock serves both the number and the invoice date; two readings could
    // fall on either side of midnight and disagree.
    const QDateTime now = QDateTime::currentDateTime();

    Invoice fresh(provisionalNumber(now), now);
    fresh.currencyCode = snapshot.currencyCode;
    fresh.templateId = enumName(snapshot.templateConfig.templateId);
    fresh.taxEnabled = snapshot.defaultTaxEnabled;
    fresh.taxPercent = snapshot.defaultTaxPercent;
    fresh.taxLabel = snapshot.defaultTaxLabel;
    fresh.warrantyText = snapshot.defaultWarrantyText;
    fresh.termsText = snapshot.defaultTermsText;
    fresh.showDeviceSection = snapshot.templateConfig.showDeviceSection;

    publishReplacement(std::move(fresh));
    if (persist)
        saveNow();
}

void InvoiceDraftController::publish(Invoice invoice)
{
    m_invoice = std::move(invoice);
    Q_EMIT changed();
}

void InvoiceDraftController::publishReplacement(Invoice invoice)
{
    // Raised before publish() emits changed(), so a slot that compares documentGeneration()
    // already sees the new value and refills its fields.
    ++m_generation;
    publish(std::move(invoice));
}

// The change runs on a clone and is published only when it has returned, so listeners never see a
// half-made edit. There is no comparison with the old invoice: setting an equal value still emits
// changed() and restarts the timer.
void InvoiceDraftController::edit(const std::function<void(Invoice&)>& change)
{
    Invoice copy = m_invoice.clone();
    change(copy);
    publish(std::move(copy));
    scheduleSave();
}

void InvoiceDraftController::scheduleSave()
{
    m_unwritten = true;
    // With the 500 ms delay, edits at 0, 300 and 600 ms give one write at about 1100 ms. The
    // callback writes m_invoice as it is then, not as it was when the timer was started.
    m_saveTimer->start(saveDelay, [this] { saveNow(); });
}

void InvoiceDraftController::saveNow()
{
    // A direct save makes a waiting one redundant; left running, the timer would write the same
    // invoice a second time.
    m_saveTimer->cancel();
    // A failed write keeps the invoice in memory and marks it unwritten; the next save
    // (the next edit, an operation or the flush on close) writes the newer state.
    m_unwritten = !m_storage.saveDraft(m_invoice);
}

void InvoiceDraftController::flushPendingSave()
{
    // The flag covers a failed write, after which no timer is running. A fresh invoice that load()
    // has only shown meets neither condition, so closing the studio untouched writes nothing.
    if (m_saveTimer->isPending() || m_unwritten)
        saveNow();
}

void InvoiceDraftController::newInvoice()
{
    // The waiting save is dropped, not flushed: the invoice it was meant for is being replaced,
    // and saveNow() writes the new one.
    m_saveTimer->cancel();
    startFreshInvoice(true);
}

void InvoiceDraftController::duplicateCurrentInvoice()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_saveTimer->cancel();
    publishReplacement(m_invoice.duplicateWithNewNumber(provisionalNumber(now), now));
    saveNow();
}

void InvoiceDraftController::duplicateIntoDraft(const Invoice& source)
{
    const QDateTime now = QDateTime::currentDateTime();
    m_saveTimer->cancel();
    // The duplicate is complete before publishReplacement() overwrites m_invoice, so `source` may
    // even be the reference that invoice() returns.
    publishReplacement(source.duplicateWithNewNumber(provisionalNumber(now), now));
    saveNow();
}

void InvoiceDraftController::replaceDraft(Invoice invoice)
{
    m_saveTimer->cancel();
    publishReplacement(std::move(invoice));
    saveNow();
}

void InvoiceDraftController::setTemplateId(const QString& name)
{
    // Capturing by reference is enough here and in the setters below, because edit() calls the
    // lambda before it returns and does not keep it.
    edit([&](Invoice& i) { i.templateId = name; });
}

void InvoiceDraftController::setReferenceNumber(const QString& text)
{
    edit([&](Invoice& i) { i.referenceNumber = text; });
}

void InvoiceDraftController::setDueDate(const std::optional<QDateTime>& date)
{
    edit([&](Invoice& i) { i.dueDate = date; });
}

void InvoiceDraftController::setCurrencyCode(const QString& code)
{
    edit([&](Invoice& i) { i.currencyCode = code; });
}

void InvoiceDraftController::setCustomerName(const QString& text)
{
    edit([&](Invoice& i) { i.customer.name = text; });
}

void InvoiceDraftController::setCustomerPhone(const QString& text)
{
    edit([&](Invoice& i) { i.customer.phone = text; });
}

void InvoiceDraftController::setCustomerEmail(const QString& text)
{
    edit([&](Invoice& i) { i.customer.email = text; });
}

void InvoiceDraftController::setCustomerAddress(const QString& text)
{
    edit([&](Invoice& i) { i.customer.address = text; });
}

void InvoiceDraftController::setDeviceBrand(const QString& text)
{
    edit([&](Invoice& i) { i.device.brand = text; });
}

void InvoiceDraftController::setDeviceModel(const QString& text)
{
    edit([&](Invoice& i) { i.device.model = text; });
}

void InvoiceDraftController::setDeviceImei(const QString& text)
{
    edit([&](Invoice& i) { i.device.imei = text; });
}

void InvoiceDraftController::setDeviceProblem(const QString& text)
{
    edit([&](Invoice& i) { i.device.problem = text; });
}

void InvoiceDraftController::setDeviceTechnician(const QString& text)
{
    edit([&](Invoice& i) { i.device.technician = text; });
}

void InvoiceDraftController::setDeviceNotes(const QString& text)
{
    edit([&](Invoice& i) { i.device.notes = text; });
}

void InvoiceDraftController::setDeviceSectionVisible(bool value)
{
    edit([&](Invoice& i) { i.showDeviceSection = value; });
}

void InvoiceDraftController::setInvoiceDiscount(DiscountKind kind, double value)
{
    // Kind and value change in one edit, so no listener sees the new kind combined with the old
    // value.
    edit([&](Invoice& i) {
        i.invoiceDiscountKind = kind;
        i.invoiceDiscountValue = value;
    });
}

void InvoiceDraftController::setInvoiceTax(bool enabled, std::optional<double> percent,
                                           std::optional<QString> label)
{
    edit([&](Invoice& i) {
        i.taxEnabled = enabled;
        // An absent percent or label keeps the current one: switching tax off and on again with
        // setInvoiceTax(false) and setInvoiceTax(true) leaves a rate of 19 at 19.
        if (percent)
            i.taxPercent = *percent;
        if (label)
            i.taxLabel = *label;
    });
}

void InvoiceDraftController::setAdditionalCharge(Money amount)
{
    edit([&](Invoice& i) { i.additionalCharge = amount; });
}

void InvoiceDraftController::setAmountPaid(Money amount)
{
    edit([&](Invoice& i) { i.amountPaid = amount; });
}

void InvoiceDraftController::setPaymentMethod(std::optional<PaymentMethodKind> kind)
{
    edit([&](Invoice& i) { i.paymentMethod = kind; });
}

void InvoiceDraftController::setPaymentMethodCustom(const QString& text)
{
    edit([&](Invoice& i) { i.paymentMethodCustom = text; });
}

void InvoiceDraftController::setCustomerNote(const QString& text)
{
    edit([&](Invoice& i) { i.customerNote = text; });
}

void InvoiceDraftController::setWarrantyText(const QString& text)
{
    edit([&](Invoice& i) { i.warrantyText = text; });
}

void InvoiceDraftController::setTermsText(const QString& text)
{
    edit([&](Invoice& i) { i.termsText = text; });
}

void InvoiceDraftController::setShowCustomerSignature(bool value)
{
    edit([&](Invoice& i) { i.showCustomerSignature = value; });
}

void InvoiceDraftController::setShowTechnicianSignature(bool value)
{
    edit([&](Invoice& i) { i.showTechnicianSignature = value; });
}

QString InvoiceDraftController::addBlankLineItem()
{
    // Created outside the edit so that its id is still at hand for the caller, who needs it to
    // address the line later.
    const InvoiceLineItem line = InvoiceLineItem::blank();
    edit([&](Invoice& i) { i.items.append(line); });
    return line.id;
}

QString InvoiceDraftController::addFavoriteAsLineItem(const FavoriteService& service)
{
    // The favourite's values are copied into the line, so later changes to the favourite do not
    // reach this invoice.
    InvoiceLineItem line = InvoiceLineItem::blank();
    line.description = service.name;
    line.unitPrice = service.defaultPrice;
    line.taxPercent = service.defaultTaxPercent;
    edit([&](Invoice& i) { i.items.append(line); });
    return line.id;
}

void InvoiceDraftController::updateLineItem(
    const QString& id, const std::function<InvoiceLineItem(const InvoiceLineItem&)>& change)
{
    edit([&](Invoice& i) {
        for (InvoiceLineItem& line : i.items) {
            if (line.id == id) {
                // The result replaces the whole line, id included. `change` must carry the id
                // over, or later calls with this id no longer find the line.
                line = change(line);
                return;
            }
        }
    });
}

void InvoiceDraftController::removeLineItem(const QString& id)
{
    edit([&](Invoice& i) {
        i.items.removeIf([&](const InvoiceLineItem& line) { return line.id == id; });
    });
}

void InvoiceDraftController::reorderLineItem(int oldIndex, int newIndex)
{
    const qsizetype count = m_invoice.items.size();
    if (oldIndex < 0 || oldIndex >= count || newIndex < 0)
        return;
    // Taking the line out shifts the later ones up by one. Moving A in A B C D from 0 to before
    // position 3 gives target 2: B C D remains, and inserting at 2 yields B C A D.
    if (oldIndex < newIndex)
        --newIndex;
    const qsizetype target = std::min<qsizetype>(newIndex, count - 1);
    edit([&](Invoice& i) {
        InvoiceLineItem line = i.items.takeAt(oldIndex);
        i.items.insert(target, std::move(line));
    });
}

} // namespace torv
