#pragma once

#include "core/app_export.h"

class QVBoxLayout;
class QWidget;

namespace torv {

// Places `content` in the middle of the column `outer`: vertically centred, as wide as the
// room allows up to its own maximum width, horizontally centred.
TORV_APP_EXPORT void addCentred(QVBoxLayout& outer, QWidget* content);

} // namespace torv
