/*
 * Builds the update offer from widgets, shows it over the anchor and turns the outcome into a
 * bool. ask() stacks a title row, the scrollable notes and two buttons in one content widget,
 * hands that to an overlay and suspends until the overlay has finished. Keys and button clicks
 * both end in the overlay's done() with a Result, so a single await receives either kind of
 * answer.
 */
#include "features/update/optional_update_dialog.h"

#include "core/theme/torv_style.h"
#include "ui/common/buttons.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/overlay_dialog.h"
#include "ui/common/themed_label.h"

#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torv::OptionalUpdateDialog {
namespace {

struct DialogStyle {
    int notesWidth = 420;
    int notesMaxHeight = 280;
    qreal icon = 24;
    int iconToTitle = 10;
    int titleToNotes = 14;
    int notesToButtons = 20;
    int betweenButtons = 8;
};
constexpr DialogStyle kStyle{};

// The value comes back from the overlay as a plain int, and ask() compares it with UpdateNow
// alone, so every other number counts as declining.
enum Result { Later = 0, UpdateNow = 1 };

// Enter accepts and Esc declines wherever the focus is inside the dialog, except that Enter
// on a focused button presses that button (as everywhere in the app: TorvStyle).
class DialogContent : public QWidget {
public:
    // Must be set before the first key arrives, since calling an empty std::function throws; ask()
    // does so before it suspends.
    std::function<void(Result)> onKey;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: onKey(UpdateNow); return;
        case Qt::Key_Escape: onKey(Later); return;
        // The base class ignores the event, which lets it travel on to the parent; the keys
        // handled above stop here.
        default: QWidget::keyPressEvent(event);
        }
    }
};

QWidget* notesArea(const std::optional<UpdateInfo>& info)
{
    const QString notes = info ? info->releaseNotes.trimmed() : QString();
    // Trimming only decides whether there is anything to show: notes made of blanks give the
    // fallback, while real notes are passed on untrimmed.
    auto* text = new ThemedLabel(notes.isEmpty() ? kFallbackNotes : info->releaseNotes,
                                 TextStyle::BodyMedium);
    text->setObjectName(QStringLiteral("updateNotes"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::NoTextInteraction);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("updateNotesScroll"));
    scroll->setWidget(text);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumSize(kStyle.notesWidth, kStyle.notesMaxHeight);
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget() switches this on for the label, so it has to be turned off afterwards.
    text->setAutoFillBackground(false);
    // As tall as the notes, up to the cap; long notes scroll.
    const int wanted = text->heightForWidth(kStyle.notesWidth);
    // Wanted heights of 120 and 500 give 120 and 280; a result of 0 or less falls back to the size
    // hint.
    scroll->setFixedHeight(
        std::min(wanted > 0 ? wanted : text->sizeHint().height(), kStyle.notesMaxHeight));
    return scroll;
}

} // namespace

QCoro::Task<bool> ask(QWidget* anchor, std::optional<UpdateInfo> info)
{
    if (!anchor)
        co_return false;
    auto* content = new DialogContent;
    content->setObjectName(QStringLiteral("optionalUpdateDialog"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(kStyle.iconToTitle);
    titleRow->addWidget(
        new GlyphIcon(QStringLiteral("system_update"), kStyle.icon, ColorRole::PrimaryInk));
    auto* title =
        new ThemedLabel(info ? info->releaseTitle : kFallbackTitle, TextStyle::TitleLarge);
    title->setObjectName(QStringLiteral("updateTitle"));
    title->setWordWrap(true);
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);
    column->addSpacing(kStyle.titleToNotes);
    QWidget* notes = notesArea(info);
    column->addWidget(notes);
    column->addSpacing(kStyle.notesToButtons);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kStyle.betweenButtons);
    buttons->addStretch(1);
    auto* later = makeButton(QStringLiteral("Later"), ButtonVariant::Text);
    later->setObjectName(QStringLiteral("updateLater"));
    auto* now =
        makeButton(QStringLiteral("Update now"), ButtonVariant::Filled, QStringLiteral("download"));
    now->setObjectName(QStringLiteral("updateNow"));
    buttons->addWidget(later);
    buttons->addWidget(now);
    column->addLayout(buttons);
    // Tab order works only between widgets of one window, so it is set after the layouts have put
    // them all under the content widget.
    QWidget::setTabOrder(notes, later);
    QWidget::setTabOrder(later, now);

    auto* overlay =
        new OverlayDialog(anchor, content, /*dismissible=*/false, {.width = kStyle.notesWidth});
    content->onKey = [overlay](Result result) { overlay->done(result); };
    QObject::connect(later, &QPushButton::clicked, overlay, [overlay] { overlay->done(Later); });
    QObject::connect(now, &QPushButton::clicked, overlay, [overlay] { overlay->done(UpdateNow); });
    now->setFocus(Qt::PopupFocusReason);
    const int result = co_await qCoro(overlay, &OverlayDialog::finished);
    co_return result == UpdateNow;
}

} // namespace torv::OptionalUpdateDialog
