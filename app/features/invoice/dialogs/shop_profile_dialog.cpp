/*
 * Edits the shop's details in a scrolling form, with two separate paths to the settings. The text
 * fields are collected and stored together by save(), while uploading or removing a logo acts on
 * the settings at once, without waiting for Save. The settings' changed signal leads back to
 * showLogo(), which keeps thumbnail and remove button in step. An upload goes from the file
 * chooser to a pool thread for decoding, then back to the main thread for the import, with m_busy
 * blocking a second upload until it ends.
 */
#include "features/invoice/dialogs/shop_profile_dialog.h"

#include "core/threads/thread_handoff.h"
#include "features/invoice/dialogs/dialog_kit.h"
#include "features/invoice/dialogs/logo_import.h"
#include "features/invoice/dialogs/logo_preview.h"
#include "features/invoice/state/invoice_settings_controller.h"
#include "ui/common/buttons.h"
#include "ui/common/floating_notice.h"
#include "ui/common/screen_fit.h"
#include "ui/common/themed_label.h"

#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QThreadPool>
#include <QVBoxLayout>

namespace torv {

ShopProfileDialog::ShopProfileDialog(InvoiceSettingsController& settings, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("shopProfileDialog"));
    setModal(true);
    // The same limits appear in sizeHint(); change them together.
    setMaximumSize(520, 640);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(0);
    outer->addWidget(makeDialogTitleRow(QStringLiteral("storefront"), tr("Shop profile"), this));
    outer->addSpacing(8);

    // Only the logo row and the fields scroll. Title and buttons sit outside this area, so they
    // stay in view when the dialog is short.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    // Kept for sizeHint(), which needs the height of the content itself.
    m_body = body;
    scroll->viewport()->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Logo row: thumbnail, then the upload and remove buttons with the hint below.
    auto* logoRow = new QHBoxLayout;
    logoRow->setSpacing(14);
    m_preview = new LogoPreview;
    logoRow->addWidget(m_preview, 0, Qt::AlignTop);
    auto* logoColumn = new QVBoxLayout;
    logoColumn->setSpacing(0);
    m_upload = makeButton(tr("Upload logo"), ButtonVariant::Outlined,
                          QStringLiteral("add_photo_alternate"));
    m_upload->setObjectName(QStringLiteral("uploadLogo"));
    m_upload->setIconSize(QSize(16, 16));
    logoColumn->addWidget(m_upload, 0, Qt::AlignLeft);
    m_remove = makeButton(tr("Remove logo"), ButtonVariant::Text);
    m_remove->setObjectName(QStringLiteral("removeLogo"));
    logoColumn->addSpacing(6);
    logoColumn->addWidget(m_remove, 0, Qt::AlignLeft);
    logoColumn->addSpacing(4);
    logoColumn->addWidget(
        new ThemedLabel(tr("PNG, JPG or WebP · up to 8 MB"), makeFont(11, 400), ColorRole::Muted));
    logoColumn->addStretch(1);
    logoRow->addLayout(logoColumn, 1);
    column->addLayout(logoRow);
    column->addSpacing(16);

    m_name = makeDialogField(tr("Business name"), QStringLiteral("businessName"));
    m_address = makeDialogField(tr("Address"), QStringLiteral("address"), {}, 2);
    m_phone = makeDialogField(tr("Phone"), QStringLiteral("phone"));
    m_whatsapp = makeDialogField(tr("WhatsApp (optional)"), QStringLiteral("whatsapp"));
    m_email = makeDialogField(tr("Email"), QStringLiteral("email"));
    m_website = makeDialogField(tr("Website"), QStringLiteral("website"));
    m_tax = makeDialogField(tr("Tax / VAT number (optional)"), QStringLiteral("taxNumber"));
    m_reg =
        makeDialogField(tr("Registration number (optional)"), QStringLiteral("registrationNumber"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(m_name, 0, 0, 1, 2);
    grid->addWidget(m_address, 1, 0, 1, 2);
    grid->addWidget(m_phone, 2, 0);
    grid->addWidget(m_whatsapp, 2, 1);
    grid->addWidget(m_email, 3, 0);
    grid->addWidget(m_website, 3, 1);
    grid->addWidget(m_tax, 4, 0);
    grid->addWidget(m_reg, 4, 1);
    column->addLayout(grid);
    column->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    outer->addSpacing(14);
    const DialogActions actions = makeDialogActions(tr("Save"), true, this);
    outer->addLayout(actions.row);
    QPushButton* cancel = actions.cancel;
    QPushButton* saveButton = actions.save;

    // The fields are filled once; later changes elsewhere do not refill them.
    const ShopProfile& shop = m_settings.settings().shop;
    m_name->setText(shop.businessName);
    m_address->setText(shop.address);
    m_phone->setText(shop.phone);
    m_whatsapp->setText(shop.whatsapp);
    m_email->setText(shop.email);
    m_website->setText(shop.website);
    m_tax->setText(shop.taxNumber);
    m_reg->setText(shop.registrationNumber);

    // Each call continues from the widget the previous one ended on, giving upload, remove, the
    // fields from top to bottom, cancel, save. It comes after the body has joined the dialog,
    // because setTabOrder() needs both widgets in the same window.
    setTabOrder(m_upload, m_remove);
    setTabOrder(m_remove, m_name->input());
    QWidget* previous = m_name->input();
    for (InvoiceTextField* field :
         {m_address, m_phone, m_whatsapp, m_email, m_website, m_tax, m_reg}) {
        setTabOrder(previous, field->input());
        previous = field->input();
    }
    setTabOrder(previous, cancel);
    setTabOrder(cancel, saveButton);

    connect(m_upload, &QPushButton::clicked, this, &ShopProfileDialog::pickLogo);
    // The thumbnail is not touched here; it follows when the settings report the change.
    connect(m_remove, &QPushButton::clicked, this, [this] { m_settings.clearLogo(); });
    connect(saveButton, &QPushButton::clicked, this, &ShopProfileDialog::save);
    connect(&m_settings, &InvoiceSettingsController::changed, this, &ShopProfileDialog::showLogo);
    showLogo();

    // sizeHint() looks up the scroll area and the body, so it can be used only once both are in
    // place.
    resize(fitOnScreen(parentWidget(), sizeHint()));
    m_name->input()->setFocus();
}

// QScrollArea caps its own size hint by the font height, so its share is taken out and the body's
// full height put in. If the dialog hints 500 and the scroll area 380, the chrome is 120: a body
// of 450 gives 570, and one of 600 gives 720, cut to 640.
QSize ShopProfileDialog::sizeHint() const
{
    // The chrome around the scrolling body plus the body itself, so nothing scrolls when the
    // fields fit.
    const int chrome =
        QDialog::sizeHint().height() - findChild<QScrollArea*>()->sizeHint().height();
    return {520, qMin(640, chrome + m_body->sizeHint().height())};
}

// Runs on every change of the settings, not just of the logo, and must therefore stay harmless to
// repeat. A path of nothing but spaces counts as no logo for the remove button.
void ShopProfileDialog::showLogo()
{
    const std::optional<QString>& path = m_settings.settings().shop.logoPath;
    m_preview->setLogo(path);
    m_remove->setVisible(path && !path->trimmed().isEmpty());
}

// The profile starts from default values, so a field that is not assigned here reaches
// updateShop() with its default. A new field in ShopProfile needs a line here too, besides its
// input.
void ShopProfileDialog::save()
{
    ShopProfile profile;
    // The logo as stored now: one uploaded or removed while the dialog was open survives.
    profile.logoPath = m_settings.settings().shop.logoPath;
    profile.businessName = m_name->text().trimmed();
    profile.address = m_address->text().trimmed();
    profile.phone = m_phone->text().trimmed();
    profile.whatsapp = m_whatsapp->text().trimmed();
    profile.email = m_email->text().trimmed();
    profile.website = m_website->text().trimmed();
    profile.taxNumber = m_tax->text().trimmed();
    profile.registrationNumber = m_reg->text().trimmed();
    m_settings.updateShop(profile);
    accept();
}

void ShopProfileDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_preview->setBusy(busy);
    m_upload->setEnabled(!busy);
}

void ShopProfileDialog::pickLogo()
{
    // Upload is disabled while busy, but pickLogo() can also be called directly, so the flag is
    // tested as well.
    if (m_busy)
        return;
    // Set before the chooser opens, so a second call made while it is open returns at the test
    // above.
    setBusy(true);
    const std::optional<QString> chosen = chooseLogoFile(this);
    if (!chosen) {
        setBusy(false);
        // Cancelling also emits the signal, so a listener waiting for the end of an upload is not
        // left hanging.
        Q_EMIT logoImportFinished();
        return;
    }
    // Decoding and scaling a photo takes a while: off the UI thread. The import itself runs
    // back here through the settings, even when the dialog has gone by then.
    QPointer<ShopProfileDialog> dialog(this);
    // Settings and dialog are watched separately, since either may be gone when the work is done.
    // The worker only carries these pointers along; they are tested and used back on the main
    // thread, where the objects live.
    QPointer<InvoiceSettingsController> settings(&m_settings);
    runOnPool(*QThreadPool::globalInstance(), [dialog, settings, path = *chosen] {
        const PreparedLogo prepared = prepareLogo(path);
        runOnMainThread([dialog, settings, prepared] {
            // The import does not depend on the dialog: closing it during the decoding still
            // stores the chosen logo as long as the settings exist.
            if (settings && prepared.status == PreparedLogo::Status::Ready)
                settings->setLogo(prepared.path);
            // Deleted only after setLogo() has returned, because prepared.path names this
            // temporary file. It sits outside the test for the settings so that the copy is
            // removed even when nothing was imported. Without a scaled copy the path is the user's
            // own file and must not be deleted.
            if (prepared.scaledCopy)
                QFile::remove(prepared.path);
            // From here on only the dialog's own display is updated, so there is nothing left to
            // do without it.
            if (!dialog)
                return;
            if (prepared.status == PreparedLogo::Status::NotAnImage)
                FloatingNotice::show(dialog, tr(readErrorText));
            // Busy ends before the signal goes out, so a listener may start the next upload
            // straight away.
            dialog->setBusy(false);
            Q_EMIT dialog->logoImportFinished();
        });
    });
}

} // namespace torv
