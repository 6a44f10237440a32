#pragma once

#include "core/app_export.h"
#include "data/models/chat_session_model.h"
#include "ui/common/torv_card.h"

namespace torv {

class CloseDisc;

// A recent session in the "Continue where you left off" strip: cover, title, progress and,
// while the pointer is over the card, a close button that deletes it.
class TORV_APP_EXPORT SessionCard : public TorvCard {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;

    SessionCard(const ChatSessionModel& session, std::function<void()> onOpen,
                std::function<void()> onDelete, QWidget* parent = nullptr);

    const ChatSessionModel& session() const { return m_session; }
    bool isHovered() const { return m_hovered; }
    QWidget* closeButton() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHovered(bool on);

    ChatSessionModel m_session;
    CloseDisc* m_close;
    bool m_hovered = false;
};

} // namespace torv
