#pragma once

#include "core/app_export.h"
#include "data/models/chat_message_model.h"
#include "features/teardown/chat_bubble.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;

namespace torv {

class ChatInput;
class ThemedLabel;
class CoachChatController;
class TypingIndicator;

// The coach beside the steps: header, the conversation and the question field. The newest
// message (or the thinking bubble) is scrolled into view as it arrives and when the
// conversation loads.
class TORV_APP_EXPORT CoachChatPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 360;
    static constexpr int kScrollMs = 250;

    // `thinkingStepMs`: when the thinking bubble's text moves on (4 s in the app).
    explicit CoachChatPanel(CoachChatController& chat, int thinkingStepMs = ThinkingBubble::kStepMs,
                            QWidget* parent = nullptr);

    ChatInput* input() const { return m_input; }
    QList<ChatBubble*> bubbles() const { return m_bubbles; }
    // Null unless an answer is awaited.
    ThinkingBubble* thinkingBubble() const { return m_thinking; }
    QScrollArea* list() const { return m_scroll; }
    QString subtitle() const;

    void send();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showMessages(const QList<ChatMessageModel>& messages);
    void showSending(bool sending);
    // Follows the end of the conversation until the user scrolls it themselves.
    void scrollToEnd();
    void glideToEnd();

    CoachChatController& m_chat;
    int m_thinkingStepMs;
    ThemedLabel* m_subtitle;
    TypingIndicator* m_typing;
    QScrollArea* m_scroll;
    QVBoxLayout* m_column;
    ChatInput* m_input;
    QPushButton* m_send;
    QList<ChatBubble*> m_bubbles;
    QPointer<ThinkingBubble> m_thinking;
    QVariantAnimation* m_scrollAnimation;
    bool m_followEnd = true;
};

} // namespace torv
