#pragma once

#include "core/app_export.h"
#include "features/invoice/records/record_types.h"

#include <QDialog>

namespace torv {

class InvoiceTextField;
class RecordsController;
class ThemedLabel;

// Asks before voiding an issued document, with the reason to keep. "Void" stays disabled
// until a reason is given; Cancel is the default, so Enter never voids by accident.
class TORV_APP_EXPORT VoidDocumentDialog : public QDialog {
    Q_OBJECT
public:
    VoidDocumentDialog(RecordsController& records, const DocumentSummary& document,
                       QWidget* parent = nullptr);
    QString error() const;
    void submit();

private:
    RecordsController& m_records;
    DocumentSummary m_document;
    InvoiceTextField* m_reason;
    ThemedLabel* m_error;
};

} // namespace torv
