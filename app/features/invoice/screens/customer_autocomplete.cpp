/*
 * Hangs a completer on the name and phone fields of an editor, which it finds by object name.
 * Typing asks the records and refills that field's model; taking a suggestion loads the customer
 * by the id kept in the item, and choose() writes the result to both the draft and the fields. The
 * object is a child of the editor and holds plain references to the two controllers, so both must
 * outlive it.
 */
#include "features/invoice/screens/customer_autocomplete.h"

#include "features/invoice/panels/invoice_field_kit.h"
#include "features/invoice/records/records_controller.h"
#include "features/invoice/state/invoice_draft_controller.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QStandardItemModel>

namespace torv {
namespace {

// An item's display text is the whole suggestion line; these roles carry the record id and the
// text meant for the field itself.
constexpr int kCustomerIdRole = Qt::UserRole + 1;
constexpr int kFieldTextRole = Qt::UserRole + 2;
constexpr int kMinimumTyped = 2;

QString shownText(const CustomerRecord& c)
{
    QStringList parts{c.name.isEmpty() ? QStringLiteral("(no name)") : c.name};
    if (!c.phone.isEmpty())
        parts << c.phone;
    if (!c.email.isEmpty())
        parts << c.email;
    return parts.join(QStringLiteral(" · "));
}

} // namespace

CustomerAutocomplete* CustomerAutocomplete::attach(QWidget* editor, RecordsController& records,
                                                   InvoiceDraftController& draft)
{
    // Only the name field is required. A missing phone field is skipped in the constructor.
    if (!editor || !editor->findChild<InvoiceTextField*>(QStringLiteral("customerName")))
        return nullptr;
    return new CustomerAutocomplete(editor, records, draft);
}

CustomerAutocomplete::CustomerAutocomplete(QWidget* editor, RecordsController& records,
                                           InvoiceDraftController& draft)
    : QObject(editor)
    , m_editor(editor)
    , m_records(records)
    , m_draft(draft)
{
    for (const auto& [name, byPhone] :
         {std::pair{"customerName", false}, std::pair{"customerPhone", true}}) {
        InvoiceTextField* target = field(name);
        if (!target || !target->lineEdit())
            continue;
        // Each field has its own model, because the text stored under kFieldTextRole is the name
        // in one and the phone in the other.
        auto* model = new QStandardItemModel(this);
        auto* completer = new QCompleter(model, this);
        // The records have matched already (by digits too): show their answer as it is.
        completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        // What the field gets when a suggestion is taken: its own part only.
        completer->setCompletionRole(kFieldTextRole);
        completer->popup()->setAccessibleName(QStringLiteral("Customers from the records"));
        target->lineEdit()->setCompleter(completer);
        m_completers.insert(QLatin1String(name), completer);
        follow(target->lineEdit(), completer, model, byPhone);
    }
}

QCompleter* CustomerAutocomplete::completerFor(const QString& fieldName) const
{
    // Null for a field that got no completer.
    return m_completers.value(fieldName);
}

InvoiceTextField* CustomerAutocomplete::field(const char* name) const
{
    // The QPointer turns null once the editor is gone, and the lookup then finds nothing.
    return m_editor ? m_editor->findChild<InvoiceTextField*>(QLatin1String(name)) : nullptr;
}

void CustomerAutocomplete::follow(QLineEdit* input, QCompleter* completer,
                                  QStandardItemModel* model, bool byPhone)
{
    // Only what the user types asks the records, not a text the draft puts in the field.
    connect(input, &QLineEdit::textEdited, this,
            [this, completer, model, byPhone](const QString& text) {
                // Moving through the suggestions puts each into the field: that is no new search.
                for (int row = 0; row < model->rowCount(); ++row)
                    if (model->item(row)->data(kFieldTextRole).toString() == text)
                        return;
                // Cleared before the length check, so that deleting back to one character also
                // drops the old suggestions. Spaces around the text do not count: " a " is one
                // character and asks nothing.
                model->clear();
                if (text.trimmed().size() < kMinimumTyped)
                    return;
                for (const CustomerRecord& c : m_records.customerSuggestions(text.trimmed())) {
                    auto* item = new QStandardItem(shownText(c));
                    item->setData(byPhone ? c.phone : c.name, kFieldTextRole);
                    item->setData(c.id, kCustomerIdRole);
                    model->appendRow(item);
                }
                if (model->rowCount() > 0)
                    completer->complete();
            });
    // The index overload is needed for the id: the text alone could not tell two customers of the
    // same name apart.
    connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) {
                const qint64 id = index.data(kCustomerIdRole).toLongLong();
                // The customer is read again by id, and nothing more is filled in if the records
                // no longer have it.
                if (const std::optional<CustomerRecord> c = m_records.customer(id))
                    choose(*c);
            });
}

void CustomerAutocomplete::choose(const CustomerRecord& customer)
{
    // The fields show the draft; the draft is what is kept.
    m_draft.setCustomerName(customer.name);
    m_draft.setCustomerPhone(customer.phone);
    m_draft.setCustomerEmail(customer.email);
    m_draft.setCustomerAddress(customer.address);
    const std::pair<const char*, QString> fills[] = {{"customerName", customer.name},
                                                     {"customerPhone", customer.phone},
                                                     {"customerEmail", customer.email},
                                                     {"customerAddress", customer.address}};
    // A field the editor lacks is passed over, while the draft has its value already.
    for (const auto& [name, text] : fills)
        if (InvoiceTextField* f = field(name))
            f->setText(text);
}

} // namespace torv
