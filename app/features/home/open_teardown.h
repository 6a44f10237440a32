#pragma once

#include "data/models/chat_session_model.h"
#include "data/models/guide.h"

#include <QCoro/QCoroTask>

namespace torv {

class AppState;
class Navigator;

// The last step of opening a guide: pushes the teardown page for the session and finishes
// once that page has closed again (the caller then refreshes the recent list).
QCoro::Task<void> openTeardownScreen(Navigator& navigator, AppState& state, Guide guide,
                                     ChatSessionModel session);

} // namespace torv
