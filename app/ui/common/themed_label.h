#pragma once

#include "core/app_export.h"
#include "core/theme/color_role.h"
#include "core/theme/text_styles.h"

#include <QLabel>

namespace torv {

// A label in one of the theme's text styles whose colour follows the theme.
// With a line height the text is laid out as rich text, so give it plain text only.
class TORV_APP_EXPORT ThemedLabel : public QLabel {
    Q_OBJECT
public:
    ThemedLabel(const QString& text, TextStyle style, QWidget* parent = nullptr);
    // A free font and colour role; `lineHeight` as a multiple of the size (0 = the font's own).
    ThemedLabel(const QString& text, const QFont& font, ColorRole role, qreal lineHeight = 0,
                QWidget* parent = nullptr);

    void setPlainText(const QString& text);
    QString plainText() const { return m_text; }
    void setColorRole(ColorRole role);

private:
    void refresh();

    QString m_text;
    ColorRole m_role = ColorRole::Text;
    qreal m_lineHeight = 0;
};

} // namespace torv
