#pragma once

#include "core/app_export.h"
#include "core/theme/color_role.h"

#include <QAbstractButton>

namespace torv {

struct IconButtonStyle {
    qreal icon = 18;
    qreal splashRadius = 18; // the circle that tints under the pointer and with focus
    bool outlined = false;   // the glyph's contour instead of the solid glyph
};

// A flat circular icon button: the glyph in a theme role, a round tint on hover, press and
// keyboard focus, the tooltip on hover.
class TORV_APP_EXPORT IconButton : public QAbstractButton {
    Q_OBJECT
public:
    using Style = IconButtonStyle;
    IconButton(const QString& glyph, const QString& tooltip, ColorRole role = ColorRole::Text,
               const Style& style = {}, QWidget* parent = nullptr);
    QString glyph() const { return m_glyph; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_glyph;
    ColorRole m_role;
    Style m_style;
};

} // namespace torv
