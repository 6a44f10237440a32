/*
 * Asks for confirmation in an overlay above the anchor and suspends the caller until that overlay
 * finishes. Both buttons close it through the same call with different codes, and the code is
 * turned into the answer after the wait. A null anchor gives false at once, with nothing shown.
 */
#include "features/home/clear_history_dialog.h"

#include "core/theme/torv_style.h"
#include "ui/common/buttons.h"
#include "ui/common/overlay_dialog.h"
#include "ui/common/themed_label.h"

#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace torv::ClearHistoryDialog {

QCoro::Task<bool> ask(QWidget* anchor)
{
    if (!anchor)
        co_return false;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("clearHistoryDialog"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(
        new ThemedLabel(QStringLiteral("Clear all teardown history?"), TextStyle::TitleLarge));
    auto* text = new ThemedLabel(QStringLiteral("This permanently deletes every saved teardown and "
                                                "its chat. This cannot be undone."),
                                 TextStyle::BodyMedium);
    text->setColorRole(ColorRole::Muted);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addSpacing(10);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = makeButton(QStringLiteral("Cancel"), ButtonVariant::Text);
    cancel->setObjectName(QStringLiteral("clearCancel"));
    auto* confirm = makeButton(QStringLiteral("Clear everything"), ButtonVariant::Filled);
    confirm->setObjectName(QStringLiteral("clearConfirm"));
    setButtonAccent(confirm, ColorRole::Error);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);

    auto* overlay = new OverlayDialog(anchor, content, /*dismissible=*/true, {.width = 400});
    // The overlay is the context object, so the connection ends with it and the captured pointer
    // is not used afterwards.
    QObject::connect(cancel, &QPushButton::clicked, overlay, [overlay] { overlay->done(0); });
    QObject::connect(confirm, &QPushButton::clicked, overlay, [overlay] { overlay->done(1); });
    // Focus starts on the harmless choice, so pressing Space straight away cancels instead of
    // deleting.
    cancel->setFocus(Qt::PopupFocusReason);
    // The signal's argument is the result of the await. Code 1 comes from the confirm button; any
    // other value counts as a refusal.
    const int result = co_await qCoro(overlay, &OverlayDialog::finished);
    co_return result == 1;
}

} // namespace torv::ClearHistoryDialog
