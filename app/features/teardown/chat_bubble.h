#pragma once

#include "core/app_export.h"
#include "data/models/chat_message_model.h"

#include <QWidget>

class QLabel;

namespace torv {

struct ChatBubbleStyle {
    int maxWidth = 280;
    qreal textSize = 13.5;
    qreal lineHeight = 1.5;
    int paddingH = 14;
    int paddingV = 11;
    qreal radius = 13;
    qreal tailRadius = 3; // the bottom corner on the speaker's side
    int fadeMs = 200;
};

// The bubble's rich text: the coach's Markdown (raw HTML in it is shown as text) or the
// user's plain text, with the bubble's line height.
TORV_APP_EXPORT QString chatBubbleHtml(const ChatMessageModel& message);

// One message of the coach chat: the user's on the right in amber, the coach's on the left
// on the surface colour with an outline. A coach answer can be copied. The text is wrapped
// at the width the bubble gets (at most `maxWidth`), measured again whenever it changes.
class TORV_APP_EXPORT ChatBubble : public QWidget {
    Q_OBJECT
public:
    using Style = ChatBubbleStyle;
    static constexpr Style kStyle{};

    explicit ChatBubble(ChatMessageModel message, QWidget* parent = nullptr);

    const ChatMessageModel& message() const { return m_message; }
    QLabel* label() const { return m_label; }
    QWidget* bubble() const { return m_bubble; }
    // Puts the message's text on the clipboard.
    void copy() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Shape;
    void refreshColours();
    // The width of the text in a row `width` wide.
    int textWidthFor(int width) const;

    ChatMessageModel m_message;
    QWidget* m_bubble;
    QLabel* m_label;
    int m_idealTextWidth = 1; // the text's own width when nothing narrows it
};

// A left-aligned coach bubble with the typing dots and a text that changes after each
// `stepMs` (4 s in the app) and then stays on the last one.
class TORV_APP_EXPORT ThinkingBubble : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStepMs = 4000;
    static constexpr int kCrossFadeMs = 250;

    explicit ThinkingBubble(int stepMs = kStepMs, QWidget* parent = nullptr);

    QString text() const;
    bool isTicking() const;
    // The text after `ticks` steps.
    static QString textAfter(int ticks);

private:
    QLabel* m_label;
    class QTimer* m_timer;
    int m_ticks = 0;
};

} // namespace torv
