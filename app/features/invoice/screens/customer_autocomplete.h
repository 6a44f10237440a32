#pragma once

#include "features/invoice/records/record_types.h"

#include <QObject>
#include <QPointer>

class QCompleter;
class QLineEdit;
class QStandardItemModel;

namespace torv {

class InvoiceDraftController;
class InvoiceTextField;
class RecordsController;

// Customer suggestions from the records under the editor's customer name and phone fields: as
// the user types, the customers whose name, phone or e-mail match are offered; choosing one
// fills name, phone, e-mail and address at once. Attached from outside the editor, by the
// fields' names, so the editor needs to know nothing of the records.
class CustomerAutocomplete final : public QObject {
    Q_OBJECT
public:
    // Attaches to the customer fields inside `editor`; owned by it. Nothing without them.
    static CustomerAutocomplete* attach(QWidget* editor, RecordsController& records,
                                        InvoiceDraftController& draft);

    QCompleter* completerFor(const QString& fieldName) const;
    // Fills the customer fields and the draft from a customer of the records.
    void choose(const CustomerRecord& customer);

private:
    CustomerAutocomplete(QWidget* editor, RecordsController& records,
                         InvoiceDraftController& draft);
    void follow(QLineEdit* input, QCompleter* completer, QStandardItemModel* model, bool byPhone);
    InvoiceTextField* field(const char* name) const;

    QPointer<QWidget> m_editor;
    RecordsController& m_records;
    InvoiceDraftController& m_draft;
    QList<CustomerRecord> m_shown;
    QHash<QString, QCompleter*> m_completers;
};

} // namespace torv
