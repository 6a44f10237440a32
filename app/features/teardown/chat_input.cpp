/*
 * Provides the chat's text field, which grows with its content, and the frame painted around it.
 * Enter sends instead of breaking the line: submitted carries no text and leaves the field as it
 * is, so the receiver reads the text from the field. Each edit goes through fitHeight, which takes
 * the new height from sizeHint. The frame holds no text; it watches the field's focus events to
 * repaint its border.
 */
#include "features/teardown/chat_input.h"

#include "core/theme/text_styles.h"
#include "core/theme/theme_runtime.h"
#include "features/teardown/coach_texts.h"
#include "ui/common/paint_helpers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

namespace torv {

ChatInput::ChatInput(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("chatInput"));
    setFont(makeFont(kTextSize, 400));
    setPlaceholderText(coachtext::kHint);
    setAccessibleName(coachtext::kHint);
    // Tab moves on to the next control instead of typing a tab.
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The surrounding ChatInputFrame paints the box; the text sits on it.
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    connect(this, &QPlainTextEdit::textChanged, this, &ChatInput::fitHeight);
    // The signal covers later edits; this sets the height for the empty field.
    fitHeight();
}

void ChatInput::keyPressEvent(QKeyEvent* event)
{
    // Key_Return is the main key, Key_Enter the one on the number pad.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        Q_EMIT submitted();
        event->accept();
        return;
    }
    if (enter) {
        // A newline starts a new block. The default for Shift+Enter would be a line separator
        // inside the same block.
        insertPlainText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

QSize ChatInput::sizeHint() const
{
    const QFontMetrics fm(font());
    int lines = 0;
    // Counts lines as wrapped: a paragraph over two lines plus an empty one makes three. A block
    // not laid out yet reports none and counts as one.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    lines = std::clamp(lines, 1, kMaxLines);
    const int frame = 2 * frameWidth() + int(std::ceil(2 * document()->documentMargin()));
    const QMargins m = contentsMargins();
    // 200 is just a preferred width; the expanding policy lets the field take more.
    return {200, lines * fm.lineSpacing() + frame + m.top() + m.bottom()};
}

void ChatInput::fitHeight()
{
    // sizeHint stops at kMaxLines, so the field stops growing there.
    setFixedHeight(sizeHint().height());
    setVerticalScrollBarPolicy(document()->blockCount() > kMaxLines ? Qt::ScrollBarAsNeeded
                                                                    : Qt::ScrollBarAlwaysOff);
}

ChatInputFrame::ChatInputFrame(ChatInput* input, QWidget* parent)
    : QWidget(parent)
    , m_input(input)
{
    auto* layout = new QHBoxLayout(this);
    // One line of text fills the frame to the send button's 40 px.
    layout->setContentsMargins(14, 11, 8, 11);
    layout->addWidget(input);
    // The frame draws the focus border, but the focus events go to the field.
    input->installEventFilter(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The box is the field as the user sees it: a click on its padding around the text
    // puts the caret in the field too, never leaves the keyboard on the last button.
    setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(input);
    setCursor(Qt::IBeamCursor);
}

void ChatInputFrame::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = currentTheme();
    const InputStyle& style = theme.styles().input;
    const bool focused = m_input->hasFocus();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintRoundedBox(painter, QRectF(rect()), style.radius, theme.color(ColorRole::InputFill),
                    theme.color(focused ? ColorRole::PrimaryInk : ColorRole::Outline),
                    focused ? style.focusedBorder : 1.0);
}

bool ChatInputFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Just schedules a repaint, in which paintEvent asks the field for its focus; the event itself
    // goes on to the field.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    return QWidget::eventFilter(watched, event);
}

} // namespace torv
