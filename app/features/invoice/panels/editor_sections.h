#pragma once

#include "core/app_export.h"
#include "features/invoice/panels/studio_controllers.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace torv {

struct Invoice;
class InvoiceTextField;
class InvoiceToggleRow;
class InvoiceSectionHeader;
class ReadonlyField;
class DatePickerField;
class ThemedLabel;
class ToggleSwitch;

// One block of the editor. It fills its text fields from the draft when it is built and again
// only when the draft's invoice number changes (a new, duplicated or loaded invoice), so text
// being typed is never rewritten under the caret. Pickers, switches and computed lines follow
// every change.
class TORV_APP_EXPORT EditorSection : public QWidget {
    Q_OBJECT
public:
    explicit EditorSection(StudioControllers controllers, QWidget* parent = nullptr);
    QString filledFromNumber() const { return m_filledFrom; }

protected:
    // Call at the end of the subclass constructor.
    void start();
    // Overwrites every text field from `invoice`.
    virtual void fill(const Invoice& invoice) = 0;
    // Shows the non-text values of `invoice`.
    virtual void sync(const Invoice& invoice) = 0;
    QVBoxLayout* column() const { return m_column; }

    StudioControllers m_ctl;

private:
    void follow();

    QVBoxLayout* m_column;
    QString m_filledFrom;
    quint64 m_filledGeneration = 0; // the draft's document the fields were filled from
    bool m_started = false;
};

class TORV_APP_EXPORT HeaderSection final : public EditorSection {
    Q_OBJECT
public:
    explicit HeaderSection(StudioControllers controllers, QWidget* parent = nullptr);

protected:
    void fill(const Invoice& invoice) override;
    void sync(const Invoice& invoice) override;

private:
    ReadonlyField* m_number;
    QComboBox* m_currency;
    DatePickerField* m_date;
    DatePickerField* m_due;
    InvoiceTextField* m_refCtrl;
    ThemedLabel* m_templateNote;
};

class CustomerSection final : public EditorSection {
    Q_OBJECT
public:
    explicit CustomerSection(StudioControllers controllers, QWidget* parent = nullptr);

protected:
    void fill(const Invoice& invoice) override;
    void sync(const Invoice&) override {}

private:
    InvoiceTextField* m_name;
    InvoiceTextField* m_phone;
    InvoiceTextField* m_email;
    InvoiceTextField* m_address;
};

class DeviceSection final : public EditorSection {
    Q_OBJECT
public:
    explicit DeviceSection(StudioControllers controllers, QWidget* parent = nullptr);

protected:
    void fill(const Invoice& invoice) override;
    void sync(const Invoice& invoice) override;

private:
    InvoiceSectionHeader* m_header;
    QWidget* m_fields;
    InvoiceTextField* m_brand;
    InvoiceTextField* m_model;
    InvoiceTextField* m_imei;
    InvoiceTextField* m_problem;
    InvoiceTextField* m_tech;
    InvoiceTextField* m_notes;
};

class ChargesSection final : public EditorSection {
    Q_OBJECT
public:
    explicit ChargesSection(StudioControllers controllers, QWidget* parent = nullptr);

protected:
    void fill(const Invoice& invoice) override;
    void sync(const Invoice& invoice) override;

private:
    QComboBox* m_discountKind;
    InvoiceTextField* m_discountValue;
    ToggleSwitch* m_tax;
    InvoiceTextField* m_taxPercent;
    InvoiceTextField* m_taxLabel;
    InvoiceTextField* m_additional;
};

class PaymentSection final : public EditorSection {
    Q_OBJECT
public:
    explicit PaymentSection(StudioControllers controllers, QWidget* parent = nullptr);

protected:
    void fill(const Invoice& invoice) override;
    void sync(const Invoice& invoice) override;

private:
    InvoiceTextField* m_paid;
    QComboBox* m_method;
    InvoiceTextField* m_customMethod;
    QWidget* m_status;
};

class NotesSection final : public EditorSection {
    Q_OBJECT
public:
    explicit NotesSection(StudioControllers controllers, QWidget* parent = nullptr);

protected:
    void fill(const Invoice& invoice) override;
    void sync(const Invoice& invoice) override;

private:
    InvoiceTextField* m_note;
    InvoiceTextField* m_warranty;
    InvoiceTextField* m_terms;
    InvoiceToggleRow* m_customerSignature;
    InvoiceToggleRow* m_technicianSignature;
};

// A picker (or any control) with a field label above it.
QWidget* labelledControl(const QString& label, QWidget* control);

} // namespace torv
