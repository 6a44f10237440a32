#pragma once

#include "core/app_export.h"
#include "features/invoice/records/record_types.h"

#include <QDialog>

class QComboBox;

namespace torv {

class DatePickerField;
class InvoiceTextField;
class RecordsController;
class ThemedLabel;

// Records a payment on an issued invoice: date (today), amount (the balance) and method. Save
// asks the records to record it; the dialog closes once they have, or says why not and keeps
// what was entered.
class TORV_APP_EXPORT RecordPaymentDialog : public QDialog {
    Q_OBJECT
public:
    RecordPaymentDialog(RecordsController& records, const DocumentSummary& document,
                        QWidget* parent = nullptr);

    // What was recorded, after the dialog was accepted.
    const std::optional<PaymentRecord>& recorded() const { return m_recorded; }
    QString error() const;
    void submit();

private:
    RecordsController& m_records;
    DocumentSummary m_document;
    QDate m_date;
    DatePickerField* m_dateField;
    InvoiceTextField* m_amount;
    QComboBox* m_method;
    InvoiceTextField* m_note;
    ThemedLabel* m_error;
    std::optional<PaymentRecord> m_recorded;
};

// The method names a payment is recorded with, in the editor's words.
QString paymentMethodLabel(PaymentMethodKind kind);

} // namespace torv
