/*
 * Builds the coach column from header, conversation and question field, and keeps it in step with
 * its controller. Text goes from the field through send() to the controller; what comes back
 * arrives by signal, messages in showMessages() and the waiting state in showSending(). Both
 * insert bubbles into m_column, whose last item is a stretch and must stay last, since insert
 * positions are counted back from it. m_followEnd decides whether the list glides to its end when
 * the scroll range changes: scrollToEnd() turns it on, scrolling by the user turns it off.
 */
#include "features/teardown/coach_chat_panel.h"

#include "core/theme/material_icons.h"
#include "core/theme/motion.h"
#include "core/theme/text_styles.h"
#include "core/theme/theme_runtime.h"
#include "core/theme/torv_style.h"
#include "features/teardown/chat_input.h"
#include "features/teardown/coach_chat_controller.h"
#include "features/teardown/coach_texts.h"
#include "features/teardown/surface_panel.h"
#include "ui/common/themed_label.h"
#include "ui/common/typing_indicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace torv {

namespace {

// The coach's tile: amber gradient, dark sparkle.
class CoachTile : public QWidget {
public:
    static constexpr int kSize = 34;
    explicit CoachTile(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(kSize, kSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The colours are read on each paint and not stored, so a repaint is enough to pick up
        // another theme.
        const TorvTheme& theme = currentTheme();
        QLinearGradient gradient(0, 0, width(), height());
        const QColor amber = theme.color(ColorRole::Primary);
        // lighter(115) raises the brightness by 15 percent and darker(110) divides it by 1.1, a
        // soft slope from corner to corner.
        gradient.setColorAt(0, amber.lighter(115));
        gradient.setColorAt(1, amber.darker(110));
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        // Centred by hand: (34 - 18) / 2 = 8 on each side, so another kSize needs other numbers
        // here.
        MaterialIcons::paint(p, QRectF(8, 8, 18, 18), QStringLiteral("auto_awesome"),
                             theme.color(ColorRole::OnPrimary));
    }
};

// The small teal version tag beside the coach's name.
class VersionTag : public QWidget {
public:
    explicit VersionTag(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        // Measured with the font that paintEvent() draws with: the text width plus 12 leaves 6
        // pixels on each side.
        setFixedSize(QFontMetrics(font()).horizontalAdvance(coachtext::kCoachVersion) + 12, 18);
    }
    // Hides QWidget::font(), which is not virtual, so Qt itself does not see this font and
    // paintEvent() has to set it on the painter.
    QFont font() const { return makeFont(10, 700, 0.3); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const TorvTheme& theme = currentTheme();
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(theme.color(ColorRole::Secondary), 0.16));
        p.drawRoundedRect(QRectF(rect()), 6, 6);
        p.setFont(font());
        p.setPen(theme.color(ColorRole::SecondaryInk));
        p.drawText(rect(), Qt::AlignCenter, coachtext::kCoachVersion);
    }
};

} // namespace

CoachChatPanel::CoachChatPanel(CoachChatController& chat, int thinkingStepMs, QWidget* parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_thinkingStepMs(thinkingStepMs)
    , m_scrollAnimation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("coachPanel"));
    setFixedWidth(kWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Header.
    auto* header = new SurfacePanel(ColorRole::SurfaceVariant, 0, Qt::BottomEdge);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 14, 16, 14);
    headerRow->setSpacing(12);
    // The widgets here are created without a parent; once their layout belongs to a widget, that
    // widget owns them.
    headerRow->addWidget(new CoachTile);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    nameRow->addWidget(new ThemedLabel(coachtext::kCoachName, TextStyle::TitleMedium));
    nameRow->addWidget(new VersionTag, 0, Qt::AlignVCenter);
    nameRow->addStretch(1);
    names->addLayout(nameRow);
    auto* subtitle = new ThemedLabel(coachtext::kSubtitle, TextStyle::BodySmall);
    subtitle->setObjectName(QStringLiteral("coachSubtitle"));
    m_subtitle = subtitle;
    names->addWidget(subtitle);
    headerRow->addLayout(names, 1);
    m_typing = new TypingIndicator;
    m_typing->hide();
    headerRow->addWidget(m_typing, 0, Qt::AlignVCenter);
    outer->addWidget(header);

    // The conversation.
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("chatList"));
    m_scroll->setAccessibleName(QStringLiteral("Conversation"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* listBody = new QWidget;
    m_column = new QVBoxLayout(listBody);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(10);
    // Takes up the free height, so a short conversation sits at the top.
    m_column->addStretch(1);
    m_scroll->setWidget(listBody);
    outer->addWidget(m_scroll, 1);

    // The question field.
    auto* inputPanel = new SurfacePanel(ColorRole::SurfaceVariant, 0, Qt::TopEdge);
    auto* inputRow = new QHBoxLayout(inputPanel);
    inputRow->setContentsMargins(14, 12, 14, 12);
    inputRow->setSpacing(10);
    m_input = new ChatInput;
    inputRow->addWidget(new ChatInputFrame(m_input), 1, Qt::AlignBottom);
    m_send = new QPushButton;
    m_send->setObjectName(QStringLiteral("send"));
    m_send->setToolTip(QStringLiteral("Send"));
    m_send->setAccessibleName(QStringLiteral("Send"));
    m_send->setFixedSize(40, 40);
    m_send->setCursor(Qt::PointingHandCursor);
    m_send->setIcon(MaterialIcons::icon(QStringLiteral("send"), ColorRole::OnPrimary));
    m_send->setIconSize(QSize(18, 18));
    setButtonVariant(m_send, ButtonVariant::Filled);
    // Aligned to the bottom, so the button stays level with the last line as the field grows.
    inputRow->addWidget(m_send, 0, Qt::AlignBottom);
    outer->addWidget(inputPanel);

    m_scrollAnimation->setDuration(kScrollMs);
    m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    // setValue() does not raise actionTriggered, so the steps of the glide are not mistaken for
    // scrolling by the user.
    connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { m_scroll->verticalScrollBar()->setValue(v.toInt()); });
    // A new bubble gets its height only in a later layout pass, and a resized window moves
    // the end again: each time the range grows, the list glides to its end while following.
    QScrollBar* bar = m_scroll->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (m_followEnd)
            glideToEnd();
    });
    // Wheel, drag or page keys: the user reads back, the list stays where they put it.
    connect(bar, &QScrollBar::actionTriggered, this, [this] {
        m_followEnd = false;
        // A glide still running would pull the list away from the user at its next step.
        m_scrollAnimation->stop();
    });

    connect(m_input, &ChatInput::submitted, this, &CoachChatPanel::send);
    connect(m_send, &QPushButton::clicked, this, &CoachChatPanel::send);
    connect(&chat, &CoachChatController::messagesChanged, this, &CoachChatPanel::showMessages);
    connect(&chat, &CoachChatController::sendingChanged, this, &CoachChatPanel::showSending);
    // The sending state is unchanged here; showSending() runs again for the subtitle, which also
    // depends on the coach being online.
    connect(&chat, &CoachChatController::coachOnlineChanged, this,
            [this] { showSending(m_chat.isSending()); });
    // The signals report changes only, so what the controller already holds is shown once by hand.
    showMessages(chat.messages());
    showSending(chat.isSending());
}

QString CoachChatPanel::subtitle() const { return m_subtitle->plainText(); }

void CoachChatPanel::send()
{
    if (m_chat.send(m_input->toPlainText()))
        m_input->clear();
}

void CoachChatPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), withOpacity(currentTheme().color(ColorRole::SurfaceVariant), 0.45));
}

void CoachChatPanel::showMessages(const QList<ChatMessageModel>& messages)
{
    // Messages only grow while the page is open; a list that does not extend the shown one
    // (the stored history arriving) is shown afresh.
    bool extends = messages.size() >= m_bubbles.size();
    // With A and B shown, the list A, B, C adds one bubble, while X, Y or a lone A fails the test
    // and rebuilds the list.
    for (int i = 0; extends && i < m_bubbles.size(); ++i)
        extends = m_bubbles.at(i)->message() == messages.at(i);
    if (!extends) {
        // Deleting a widget also takes it out of its layout, so the positions counted from the end
        // of m_column stay right.
        for (ChatBubble* bubble : std::as_const(m_bubbles))
            delete bubble;
        m_bubbles.clear();
    }
    for (qsizetype i = m_bubbles.size(); i < messages.size(); ++i) {
        auto* bubble = new ChatBubble(messages.at(i));
        // Before the thinking bubble (when shown) and the closing stretch.
        const int at = m_column->count() - 1 - (m_thinking ? 1 : 0);
        // With two bubbles, the thinking bubble and the stretch, count() is 4 and the position 4 -
        // 1 - 1 = 2, right after the second bubble.
        m_column->insertWidget(at, bubble);
        m_bubbles.append(bubble);
    }
    // Runs on each change, so a new message brings the list back to its end even if the user had
    // scrolled up.
    scrollToEnd();
}

void CoachChatPanel::showSending(bool sending)
{
    // The label's own text: a theme change repaints it with what was set here.
    m_subtitle->setPlainText(sending                   ? coachtext::kThinkingHeader
                             : !m_chat.isCoachOnline() ? coachtext::kOfflineSubtitle
                                                       : coachtext::kSubtitle);
    m_typing->setVisible(sending);
    // A change of the online state also leads here with the same value as before; testing
    // m_thinking keeps a second bubble from being added.
    if (sending && !m_thinking) {
        m_thinking = new ThinkingBubble(m_thinkingStepMs);
        m_column->insertWidget(m_column->count() - 1, m_thinking);
        scrollToEnd();
    } else if (!sending && m_thinking) {
        delete m_thinking; // its timer stops with it
    }
}

void CoachChatPanel::scrollToEnd()
{
    // Set even if the glide below has nothing to do yet: until the new bubble is laid out the bar
    // may already be at its maximum, and the later range change relies on this flag.
    m_followEnd = true;
    glideToEnd();
}

void CoachChatPanel::glideToEnd()
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    const bool gliding = m_scrollAnimation->state() == QAbstractAnimation::Running;
    // The range can shrink under a running glide. The bar is then at its end while the animation
    // still aims at the old one, so this case goes on to a new target.
    if (bar->value() == bar->maximum() && !gliding)
        return;
    // A restart toward the same end would begin the easing again and drag out the movement.
    if (gliding && m_scrollAnimation->endValue().toInt() == bar->maximum())
        return;
    m_scrollAnimation->stop();
    // If the bar is at 250 on its way to 400 when the maximum grows to 480, the glide starts again
    // from 250 and runs to 480, without a jump.
    m_scrollAnimation->setStartValue(bar->value());
    m_scrollAnimation->setEndValue(bar->maximum());
    motion::start(m_scrollAnimation);
}

} // namespace torv
