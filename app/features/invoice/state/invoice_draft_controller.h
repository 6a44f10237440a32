#pragma once

#include "core/timing/debounce_timer.h"
#include "features/invoice/models/favorite_service.h"
#include "features/invoice/models/invoice.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace torv {

class InvoiceSettingsController;
class InvoiceStorage;

// Owns the invoice being edited. Every edit copies the current invoice, changes the copy,
// publishes it (changed()) and restarts a 500 ms save timer, so a burst of edits is written
// once. On construction a stored draft with meaningful content is resumed; otherwise a fresh
// invoice is started (and written only after the first edit).
class InvoiceDraftController : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds saveDelay{500};

    // Without a timer a QTimer-based one is used.
    InvoiceDraftController(InvoiceStorage& storage, InvoiceSettingsController& settings,
                           std::unique_ptr<DebounceTimer> saveTimer = nullptr,
                           QObject* parent = nullptr);
    // Writes an edit whose save is still pending (or whose last write failed).
    ~InvoiceDraftController() override;

    const Invoice& invoice() const { return m_invoice; }
    // Rises whenever the draft is replaced by another document (new, duplicated, opened,
    // issued), not by edits: the editor refills its fields when it moves. The number cannot
    // tell, as a new draft shows the same provisional number as the one it replaces.
    quint64 documentGeneration() const { return m_generation; }
    // Whether discarding the current invoice loses something worth a confirmation.
    bool hasUnsavedContent() const { return m_invoice.hasMeaningfulContent(); }
    bool isSavePending() const { return m_saveTimer->isPending(); }
    // Whether the current invoice differs from what was last written successfully.
    bool hasUnwrittenChanges() const { return m_unwritten; }
    // Writes now instead of waiting for the timer (e.g. when the studio closes).
    void flushPendingSave();

    // Replaces the draft by a fresh invoice with the provisional next number and writes it at
    // once.
    void newInvoice();
    // Replaces the draft by a copy of it with the provisional next number, dated now, nothing
    // paid.
    void duplicateCurrentInvoice();
    // Replaces the draft by a copy of `source` (an issued document) as a new draft: the
    // provisional next number, dated now, nothing paid, no due date.
    void duplicateIntoDraft(const Invoice& source);
    // Replaces the draft by `invoice` as it is (the document just issued from it, or an issued
    // document opened for a correction) and writes it at once.
    void replaceDraft(Invoice invoice);
    // The number a draft started now shows: taken from the settings, consuming nothing.
    QString provisionalNumber(const QDateTime& now) const;

    void setTemplateId(const QString& name);
    void setReferenceNumber(const QString& text);
    void setDueDate(const std::optional<QDateTime>& date);
    void setCurrencyCode(const QString& code);
    void setCustomerName(const QString& text);
    void setCustomerPhone(const QString& text);
    void setCustomerEmail(const QString& text);
    void setCustomerAddress(const QString& text);
    void setDeviceBrand(const QString& text);
    void setDeviceModel(const QString& text);
    void setDeviceImei(const QString& text);
    void setDeviceProblem(const QString& text);
    void setDeviceTechnician(const QString& text);
    void setDeviceNotes(const QString& text);
    void setDeviceSectionVisible(bool value);
    void setInvoiceDiscount(DiscountKind kind, double value);
    // `percent` and `label` change only when given.
    void setInvoiceTax(bool enabled, std::optional<double> percent = std::nullopt,
                       std::optional<QString> label = std::nullopt);
    void setAdditionalCharge(Money amount);
    void setAmountPaid(Money amount);
    void setPaymentMethod(std::optional<PaymentMethodKind> kind);
    void setPaymentMethodCustom(const QString& text);
    void setCustomerNote(const QString& text);
    void setWarrantyText(const QString& text);
    void setTermsText(const QString& text);
    void setShowCustomerSignature(bool value);
    void setShowTechnicianSignature(bool value);

    // Both give the id of the appended line.
    QString addBlankLineItem();
    QString addFavoriteAsLineItem(const FavoriteService& service);
    // Replaces the first line with `id` by change(line); no line has it: nothing changes.
    void updateLineItem(const QString& id,
                        const std::function<InvoiceLineItem(const InvoiceLineItem&)>& change);
    void removeLineItem(const QString& id);
    // Moves a line as a drag-to-reorder list reports it: a move downwards names the position
    // before which the line is dropped. Positions outside the list are ignored.
    void reorderLineItem(int oldIndex, int newIndex);

Q_SIGNALS:
    void changed();

private:
    void load();
    void startFreshInvoice(bool persist);
    // The edit step: copy, change, publish, restart the save timer.
    void edit(const std::function<void(Invoice&)>& change);
    void publish(Invoice invoice);
    // Publishes another document in place of the draft.
    void publishReplacement(Invoice invoice);
    void scheduleSave();
    void saveNow();

    InvoiceStorage& m_storage;
    InvoiceSettingsController& m_settings;
    std::unique_ptr<DebounceTimer> m_saveTimer;
    Invoice m_invoice;
    bool m_unwritten = false;
    quint64 m_generation = 0;
};

} // namespace torv
