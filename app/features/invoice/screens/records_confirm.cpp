/*
 * Asks, in a modal dialog, whether a backup may replace the records. One function builds the
 * dialog and returns it unshown; the other runs that same dialog and turns its result into a bool.
 * The wording comes from the path and the backup info alone: the backup is neither opened nor
 * restored here.
 */
#include "features/invoice/screens/records_confirm.h"

#include "features/invoice/dialogs/dialog_kit.h"
#include "ui/common/themed_label.h"

#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace torv {

bool confirmRestore(QWidget* parent, const QString& path, const BackupInfo& info)
{
    // The parent would keep the dialog until its own end; the unique_ptr deletes it on return,
    // which also takes it out of the parent's children.
    std::unique_ptr<QDialog> dialog(makeRestoreConfirmation(parent, path, info));
    // Closing the window or pressing Escape gives Rejected, so it counts as a no.
    return dialog->exec() == QDialog::Accepted;
}

// The caller has to show the dialog, and to delete it when `parent` is null.
QDialog* makeRestoreConfirmation(QWidget* parent, const QString& path, const BackupInfo& info)
{
    auto* confirmation = new QDialog(parent);
    QDialog& dialog = *confirmation;
    dialog.setObjectName(QStringLiteral("confirmRestore"));
    dialog.setModal(true);
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(makeDialogTitleRow(QStringLiteral("history"),
                                         QStringLiteral("Restore the records?"), &dialog));
    const QString holds = info.documentCount == 1
                              ? QStringLiteral("1 document")
                              : QString::number(info.documentCount) + QStringLiteral(" documents");
    // With 3 documents and the last number INV-0007, shop.bak reads "shop.bak holds 3 documents,
    // the newest INV-0007."; an empty last number drops that phrase.
    auto* text = new ThemedLabel(
        QFileInfo(path).fileName() + QStringLiteral(" holds ") + holds +
            (info.lastNumber.isEmpty() ? QString()
                                       : QStringLiteral(", the newest ") + info.lastNumber) +
            QStringLiteral(". Restoring replaces the shop's invoices, estimates, customers and "
                           "payments with it. The records as they are now are kept in a copy "
                           "beside them, and numbers issued since the backup stay taken."),
        makeFont(TextStyle::BodyMedium), ColorRole::Text);
    text->setWordWrap(true);
    text->setMinimumWidth(380);
    column->addWidget(text);
    DialogActions actions = makeDialogActions(QStringLiteral("Restore"), false, &dialog);
    actions.save->setObjectName(QStringLiteral("confirmRestoreButton"));
    actions.cancel->setDefault(true);
    QObject::connect(actions.save, &QPushButton::clicked, &dialog, &QDialog::accept);
    column->addLayout(actions.row);
    actions.cancel->setFocus();
    return confirmation;
}

} // namespace torv
