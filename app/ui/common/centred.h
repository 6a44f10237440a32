#pragma once

#include "core/app_export.h"

class QVBoxLayout;
class QWidget;

namespace torv {

// Places `content` in the middle of the column `outer`: vertically centred, as wide as the
// room allows up to its own maximum width, horizontally centred.
TORV_APP_EXPORT void addCentred(QVBoxLayout& outer, QWidget* content);

// Lays `page` out as one column in its middle, at most `maxWidth` wide with `padding` on every
// side, and returns the column's layout (no spacing: callers space their own rows).
TORV_APP_EXPORT QVBoxLayout* centredColumn(QWidget& page, int maxWidth, int padding);

} // namespace torv
