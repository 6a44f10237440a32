/*
 * Builds a modal question from the given texts, runs it and reduces the outcome to a yes or no. It
 * blocks the caller in a nested event loop, so other events are still handled before it returns.
 */
#include "ui/common/confirm_dialog.h"

#include "ui/common/buttons.h"
#include "ui/common/themed_label.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace torv {

bool confirmChoice(QWidget* parent, const ConfirmTexts& texts)
{
    QDialog dialog(parent);
    dialog.setObjectName(texts.objectName);
    dialog.setWindowTitle(texts.title);
    dialog.setModal(true);
    // The layout hands the widgets added to it over to the dialog, so those created without a
    // parent are freed with it when the function returns.
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    auto* title = new ThemedLabel(texts.title, TextStyle::TitleLarge);
    auto* text = new ThemedLabel(texts.text, TextStyle::BodyMedium);
    text->setWordWrap(true);
    // Wrapped text can shrink to a narrow, tall column; the minimum keeps its lines readable.
    text->setMinimumWidth(360);
    column->addWidget(title);
    column->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* cancel = makeButton(texts.cancel, ButtonVariant::Text);
    auto* confirm = makeButton(texts.confirm, ButtonVariant::Filled);
    cancel->setObjectName(QStringLiteral("cancel"));
    confirm->setObjectName(texts.confirmObjectName);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, &dialog, &QDialog::accept);
    cancel->setDefault(true);
    cancel->setFocus();
    // Only the confirm button is connected to accept. Esc and closing the window reject the
    // dialog, so they count as a no, just like Cancel.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace torv
