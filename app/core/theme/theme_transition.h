#pragma once

#include "core/app_export.h"
#include "core/theme/torv_theme.h"

#include <QPointer>

class QWidget;

namespace torv {

// Switches themes live: makes the new theme current and cross-fades a window from its old
// look to the new one over the theme's change duration. Without a visible window it simply
// applies the theme. It keeps the overlay it laid over the window, so a second change while
// one fades replaces exactly that overlay and nothing else of the window.
class TORV_APP_EXPORT ThemeCrossFade {
public:
    void apply(QWidget* window, const TorvTheme& theme);

    // The overlay of the fade still running, if any.
    QWidget* overlay() const { return m_overlay; }

private:
    QPointer<QWidget> m_overlay;
};

} // namespace torv
