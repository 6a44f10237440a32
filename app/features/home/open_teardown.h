#pragma once

#include "data/models/chat_session_model.h"
#include "data/models/guide.h"

#include <QCoro/QCoroTask>

namespace torv {

class AppState;
class Navigator;

// The last step of opening a guide: pushes the page that runs the session and finishes
// once that page has closed again. For now the page shows the loaded guide's title and
// step count with a way back.
QCoro::Task<void> openTeardownScreen(Navigator& navigator, AppState& state, Guide guide,
                                     ChatSessionModel session);

} // namespace torv
