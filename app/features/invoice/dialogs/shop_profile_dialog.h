#pragma once

#include "core/app_export.h"

#include <QDialog>

class QPushButton;

namespace torv {

class InvoiceTextField;
class InvoiceSettingsController;
class LogoPreview;

// Edits the shop's own details. Text is applied only by Save; a logo upload or removal takes
// effect at once through the settings, whether the dialog is then saved or cancelled.
class TORV_APP_EXPORT ShopProfileDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr auto readErrorText = "Could not read that image file.";

    explicit ShopProfileDialog(InvoiceSettingsController& settings, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    // 520 wide; as tall as the fields need, at most 640.
    QSize sizeHint() const override;

Q_SIGNALS:
    // A logo pick and import has ended (cancelled, refused, failed or stored).
    void logoImportFinished();

private:
    void save();
    void pickLogo();
    void setBusy(bool busy);
    // The thumbnail and "Remove logo" follow the stored logo.
    void showLogo();

    InvoiceSettingsController& m_settings;
    InvoiceTextField* m_name;
    InvoiceTextField* m_address;
    InvoiceTextField* m_phone;
    InvoiceTextField* m_whatsapp;
    InvoiceTextField* m_email;
    InvoiceTextField* m_website;
    InvoiceTextField* m_tax;
    InvoiceTextField* m_reg;
    QWidget* m_body;
    LogoPreview* m_preview;
    QPushButton* m_upload;
    QPushButton* m_remove;
    bool m_busy = false;
};

} // namespace torv
