#pragma once

#include "core/app_export.h"
#include "features/invoice/models/favorite_service.h"

#include <QDialog>

#include <optional>

namespace torv {

class InvoiceTextField;
class InvoiceToggleRow;
class InvoiceSettingsController;

// Adds a saved service (no service given) or edits one. Save with a blank name does nothing;
// unreadable price or tax texts count as 0.
class TORV_APP_EXPORT FavoriteEditorDialog : public QDialog {
    Q_OBJECT
public:
    FavoriteEditorDialog(InvoiceSettingsController& settings,
                         std::optional<FavoriteService> service, QWidget* parent = nullptr);

    // The price field's text: major units with exactly two decimals.
    static QString priceText(Money price);
    // The tax field's text: empty for 0 or less, else plain decimal form with at least one
    // decimal digit (15.0, 7.5).
    static QString taxText(double percent);

private:
    void save();

    InvoiceSettingsController& m_settings;
    std::optional<FavoriteService> m_service;
    InvoiceTextField* m_name;
    InvoiceTextField* m_price;
    InvoiceTextField* m_tax;
    InvoiceToggleRow* m_quickAdd;
};

} // namespace torv
