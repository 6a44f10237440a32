#pragma once

#include "core/app_export.h"
#include "data/models/chat_session_model.h"

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class QVariantAnimation;

namespace torv {

// "Continue where you left off": the user's latest sessions in a horizontal strip with
// scroll buttons and "Clear all". Hidden (taking no room) while it has nothing to show.
class TORV_APP_EXPORT RecentSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStripHeight = 132;
    static constexpr int kNudge = 340;

    explicit RecentSection(QWidget* parent = nullptr);

    // Shows `sessions`; an empty list hides the section.
    void setSessions(const QList<ChatSessionModel>& sessions);
    const QList<ChatSessionModel>& sessions() const { return m_sessions; }
    // Scrolls the strip by `offset` pixels, kept between its two ends, easing out over 280 ms.
    void nudge(int offset);
    QScrollArea* strip() const { return m_strip; }

Q_SIGNALS:
    void openRequested(const torv::ChatSessionModel& session);
    void deleteRequested(const torv::ChatSessionModel& session);
    void clearAllRequested();

private:
    QScrollArea* m_strip;
    QHBoxLayout* m_row;
    QVariantAnimation* m_scroll;
    QList<ChatSessionModel> m_sessions;
};

} // namespace torv
