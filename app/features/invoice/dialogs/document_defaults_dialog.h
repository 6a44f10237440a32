#pragma once

#include "core/app_export.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace torv {

class InvoiceTextField;
class InvoiceToggleRow;
class InvoiceSettingsController;

// Edits what every new invoice and estimate starts with: currency, tax, number prefix, warranty
// and terms. Documents already started keep theirs. Applied only by Save; a tax rate that is not
// a number from 0 to 100 is refused beside its field and nothing is saved.
class TORV_APP_EXPORT DocumentDefaultsDialog : public QDialog {
    Q_OBJECT
public:
    static inline const QString kBadTaxRate =
        QStringLiteral("Enter a rate from 0 to 100, for example 19 or 7.5.");

    explicit DocumentDefaultsDialog(InvoiceSettingsController& settings, QWidget* parent = nullptr);

    // 520 wide, as tall as the fields need there.
    QSize sizeHint() const override;

private:
    void save();

    InvoiceSettingsController& m_settings;
    QComboBox* m_currency;
    InvoiceToggleRow* m_taxEnabled;
    InvoiceTextField* m_taxLabel;
    InvoiceTextField* m_taxPercent;
    InvoiceTextField* m_prefix;
    InvoiceToggleRow* m_dateInNumber;
    InvoiceTextField* m_warranty;
    InvoiceTextField* m_terms;
};

} // namespace torv
