#pragma once

#include "data/models/chat_session_model.h"
#include "data/models/guide.h"
#include "features/teardown/teardown_deps.h"

#include <QCoro/QCoroTask>

namespace torv {

class Navigator;

// The last step of opening a guide: pushes the teardown page for the session and finishes
// once that page has closed again (the caller then refreshes the recent list). Its way back
// takes the name the covered page gives (Navigator::backText), else says "Back to home".
QCoro::Task<void> openTeardownScreen(Navigator& navigator, TeardownDeps deps, Guide guide,
                                     ChatSessionModel session);

} // namespace torv
