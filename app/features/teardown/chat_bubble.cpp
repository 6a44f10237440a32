/*
 * Shows the messages of the coach chat and a waiting bubble with changing texts. A message is
 * turned into a document once: its HTML goes to a label, its ideal width is kept. From then on the
 * size hints, heightForWidth and resizeEvent all get their text width from textWidthFor, so the
 * height a layout reserves agrees with where the parts are placed. Text colours live in label
 * palettes and are written again on each theme change, while the painted shapes read the theme as
 * they paint.
 */
#include "features/teardown/chat_bubble.h"

#include "core/theme/text_styles.h"
#include "core/theme/theme_runtime.h"
#include "features/teardown/coach_texts.h"
#include "ui/common/fade_in.h"
#include "ui/common/typing_indicator.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace torv {

namespace {

const ChatBubbleStyle& bubbleStyle() { return ChatBubble::kStyle; }

QFont bubbleFont() { return makeFont(bubbleStyle().textSize, 400); }

// The bubble's text as a document: Markdown for the coach, plain text for the user.
std::unique_ptr<QTextDocument> bubbleDocument(const ChatMessageModel& message)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(bubbleFont());
    // The bubble's padding is added in the geometry code; a document margin would come on top of
    // it and widen idealWidth.
    doc->setDocumentMargin(0);
    // A user's "**x**" keeps its asterisks, while the coach's turns bold.
    if (message.isUser())
        doc->setPlainText(message.content);
    else
        doc->setMarkdown(message.content,
                         QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                         QTextDocument::MarkdownNoHTML));
    QTextCursor cursor(doc.get());
    // Line height belongs to the block format, so it has to be set on each paragraph in turn.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        // Starts from the block's present format because setBlockFormat replaces all of it; a
        // fresh one would lose the indents and heading levels the Markdown import set.
        QTextBlockFormat format = block.blockFormat();
        // Proportional height is in per cent: 1.5 becomes 150.
        format.setLineHeight(bubbleStyle().lineHeight * 100, QTextBlockFormat::ProportionalHeight);
        cursor.setBlockFormat(format);
    }
    return doc;
}

} // namespace

// Paints the bubble: rounded corners, a small one at the bottom on the speaker's side.
class ChatBubble::Shape : public QWidget {
public:
    Shape(bool user, QWidget* parent)
        : QWidget(parent)
        , m_user(user)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const TorvTheme& theme = currentTheme();
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal r = bubbleStyle().radius;
        const qreal t = bubbleStyle().tailRadius;
        // With the default radii the user's bubble has 13 at the left and 3 at the right, the
        // coach's the other way round.
        const qreal bl = m_user ? r : t;
        const qreal br = m_user ? t : r;
        QPainterPath path;
        // Runs clockwise from the top left. arcTo counts angles anticlockwise from three o'clock,
        // so each corner sweeps by -90, inside a square twice its radius wide.
        path.moveTo(box.left() + r, box.top());
        path.lineTo(box.right() - r, box.top());
        path.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
        path.lineTo(box.right(), box.bottom() - br);
        path.arcTo(QRectF(box.right() - 2 * br, box.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
        path.lineTo(box.left() + bl, box.bottom());
        path.arcTo(QRectF(box.left(), box.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
        path.lineTo(box.left(), box.top() + r);
        path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
        path.closeSubpath();
        if (m_user) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme.color(ColorRole::Primary));
        } else {
            p.setPen(QPen(theme.color(ColorRole::Outline), 1));
            p.setBrush(theme.color(ColorRole::Surface));
        }
        p.drawPath(path);
    }

private:
    bool m_user;
};

// Uses the same document builder as the label in ChatBubble, so both get their text formatted by
// the same rules.
QString chatBubbleHtml(const ChatMessageModel& message)
{
    return bubbleDocument(message)->toHtml();
}

// m_message is declared first and so initialised first. The later initialisers must read the
// member, as the parameter has been moved from.
ChatBubble::ChatBubble(ChatMessageModel message, QWidget* parent)
    : QWidget(parent)
    , m_message(std::move(message))
    , m_bubble(new Shape(m_message.isUser(), this))
    , m_label(new QLabel(m_bubble))
{
    setObjectName(m_message.isUser() ? QStringLiteral("userBubble")
                                     : QStringLiteral("coachBubble"));
    setAccessibleName(m_message.isUser() ? QStringLiteral("You") : coachtext::kCoachName);
    const Style& s = kStyle;
    const auto doc = bubbleDocument(m_message);
    // Wraps at 280 - 28 = 252 px, the widest the text can get.
    doc->setTextWidth(s.maxWidth - 2 * s.paddingH);
    // The width the wrapped text really uses, rounded up with a pixel to spare so that rounding
    // doesn't push the last word onto a new line: 100.2 gives 102. An empty message still gets at
    // least 1.
    m_idealTextWidth = std::max(1, int(std::ceil(doc->idealWidth())) + 1);

    m_label->setTextFormat(Qt::RichText);
    m_label->setText(doc->toHtml());
    // The same font as the document's, so the label's heights fit the width measured above.
    m_label->setFont(bubbleFont());
    m_label->setWordWrap(true);
    // Replaces the default flags, which include link clicks: a link can be selected as text but
    // not followed.
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_label->setOpenExternalLinks(false);
    m_label->setContextMenuPolicy(Qt::NoContextMenu);

    // No layouts inside: the label's height follows the width this row gets, which nested
    // box layouts would only learn after a second pass (resizeEvent places both parts).
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    if (!m_message.isUser()) {
        auto* copyAction = new QAction(coachtext::kCopyAnswer, this);
        copyAction->setObjectName(QStringLiteral("copyAnswer"));
        connect(copyAction, &QAction::triggered, this, &ChatBubble::copy);
        m_bubble->addAction(copyAction);
        m_bubble->setContextMenuPolicy(Qt::ActionsContextMenu);
        m_label->setContextMenuPolicy(Qt::NoContextMenu); // the bubble's menu shows through
    }
    connect(&ThemeRuntime::instance(), &ThemeRuntime::changed, this, &ChatBubble::refreshColours);
    // Also called once by hand, since the signal covers later changes only.
    refreshColours();
    fadeIn(this, {.durationMs = s.fadeMs, .easing = QEasingCurve::OutCubic});
}

// Copies the message as it was received, so a coach answer arrives on the clipboard as Markdown
// source.
void ChatBubble::copy() const { QApplication::clipboard()->setText(m_message.content); }

int ChatBubble::textWidthFor(int width) const
{
    const Style& s = kStyle;
    // For an ideal width of 102 the result is 102 in a row of 200, which has room for 172, and 72
    // in a row of 100. Rows wider than 280 count as 280, and a row narrower than the padding still
    // gives 1.
    return std::max(1, std::min(m_idealTextWidth, std::min(width, s.maxWidth) - 2 * s.paddingH));
}

int ChatBubble::heightForWidth(int width) const
{
    // Has to use the same text width and padding as resizeEvent, or the text would be cut off or
    // leave a gap below.
    return m_label->heightForWidth(textWidthFor(width)) + 2 * kStyle.paddingV;
}

QSize ChatBubble::sizeHint() const
{
    // The padding added here is taken off again by heightForWidth: text of 102 gives 130, which
    // leads back to 102.
    const int width = textWidthFor(kStyle.maxWidth) + 2 * kStyle.paddingH;
    return {width, heightForWidth(width)};
}

// 29 px leaves one pixel for text. The height is the one at full width, where the text wraps
// least.
QSize ChatBubble::minimumSizeHint() const
{
    // Any width: the text wraps to what it gets (and the height follows heightForWidth).
    return {2 * kStyle.paddingH + 1, heightForWidth(kStyle.maxWidth)};
}

void ChatBubble::resizeEvent(QResizeEvent*)
{
    const Style& s = kStyle;
    const int textWidth = textWidthFor(width());
    const int textHeight = m_label->heightForWidth(textWidth);
    const int shapeWidth = textWidth + 2 * s.paddingH;
    // The coach's bubble starts at 0, the user's ends at the right edge: in a row of 400, a shape
    // 130 wide starts at 270.
    m_bubble->setGeometry(m_message.isUser() ? width() - shapeWidth : 0, 0, shapeWidth,
                          textHeight + 2 * s.paddingV);
    // Relative to the bubble, as the label is its child and moves with it.
    m_label->setGeometry(s.paddingH, s.paddingV, textWidth, textHeight);
}

void ChatBubble::refreshColours()
{
    // Starts from the label's own palette, so roles not set here, such as the selection colours,
    // stay as they are.
    QPalette p = m_label->palette();
    const TorvTheme& theme = currentTheme();
    p.setColor(QPalette::WindowText,
               theme.color(m_message.isUser() ? ColorRole::OnPrimary : ColorRole::Text));
    // Both text roles get one colour, so it doesn't matter which of them is used for drawing.
    p.setColor(QPalette::Text, p.color(QPalette::WindowText));
    p.setColor(QPalette::Link,
               theme.color(m_message.isUser() ? ColorRole::OnPrimary : ColorRole::PrimaryInk));
    m_label->setPalette(p);
}

ThinkingBubble::ThinkingBubble(int stepMs, QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(textAfter(0)))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("thinkingBubble"));
    // The coach bubble's look, with even corners.
    class Frame : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const TorvTheme& theme = currentTheme();
            p.setPen(QPen(theme.color(ColorRole::Outline), 1));
            p.setBrush(theme.color(ColorRole::Surface));
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 13, 13);
        }
    };
    auto* frame = new Frame(this);
    auto* inner = new QHBoxLayout(frame);
    inner->setContentsMargins(ChatBubble::kStyle.paddingH, ChatBubble::kStyle.paddingV,
                              ChatBubble::kStyle.paddingH, ChatBubble::kStyle.paddingV);
    inner->setSpacing(10);
    inner->addWidget(new TypingIndicator);
    QFont italic = makeFont(13, 400);
    italic.setItalic(true);
    m_label->setFont(italic);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setObjectName(QStringLiteral("thinkingText"));
    // The label was made without a parent; this hands it to the frame.
    inner->addWidget(m_label);
    auto refresh = [this] {
        QPalette p = m_label->palette();
        p.setColor(QPalette::WindowText, currentTheme().color(ColorRole::Muted));
        m_label->setPalette(p);
    };
    connect(&ThemeRuntime::instance(), &ThemeRuntime::changed, this, refresh);
    refresh();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(frame);
    // Takes the rest of the row, so the frame keeps its own width at the left.
    row->addStretch(1);

    m_timer->setInterval(stepMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        ++m_ticks;
        m_label->setText(textAfter(m_ticks));
        fadeIn(m_label, {.durationMs = kCrossFadeMs});
        // Two steps reach the last text: at 4 s the second appears, at 8 s the third, and then the
        // timer ends.
        if (m_ticks >= 2)
            m_timer->stop();
    });
    m_timer->start();
}

QString ThinkingBubble::text() const { return m_label->text(); }

// False once the last text is showing.
bool ThinkingBubble::isTicking() const { return m_timer->isActive(); }

QString ThinkingBubble::textAfter(int ticks)
{
    // Keeps the index within 0 to 2: -1 gives the first text, 5 the last.
    return coachtext::kThinking[std::clamp(ticks, 0, 2)];
}

} // namespace torv
