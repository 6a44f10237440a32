#pragma once

#include "core/app_export.h"
#include "data/models/chat_message_model.h"
#include "data/models/guide.h"
#include "features/teardown/teardown_state.h"
#include "services/torv_api.h"

#include <QList>

namespace torv {

// The guide as the coach sees it at this moment of the teardown.
TORV_APP_EXPORT CoachGuideContext coachContext(const Guide& guide, const TeardownState& state);
// The last seven messages (the new question already appended), oldest first.
TORV_APP_EXPORT QList<CoachHistoryEntry> coachHistory(const QList<ChatMessageModel>& messages);
// The coach's first message of a new session.
TORV_APP_EXPORT QString coachWelcome(const QString& guideTitle);

inline constexpr int kCoachHistoryLength = 7;

} // namespace torv
