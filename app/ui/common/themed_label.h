#pragma once

#include "core/app_export.h"
#include "core/theme/color_role.h"
#include "core/theme/text_styles.h"

#include <QLabel>

class QTextLayout;

namespace torv {

// A label in one of the theme's text styles whose colour follows the theme. Its text is
// always plain (a title such as "<b>x</b>" shows as typed), also with a line height, which
// the label lays out itself instead of through rich text.
class TORV_APP_EXPORT ThemedLabel : public QLabel {
    Q_OBJECT
public:
    ThemedLabel(const QString& text, TextStyle style, QWidget* parent = nullptr);
    // A free font and colour role; `lineHeight` as a multiple of the line's own height
    // (0 = the font's own).
    ThemedLabel(const QString& text, const QFont& font, ColorRole role, qreal lineHeight = 0,
                QWidget* parent = nullptr);

    void setPlainText(const QString& text);
    QString plainText() const { return m_text; }
    void setColorRole(ColorRole role);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    // Breaks the text into lines `width` wide (no breaking when negative or without word
    // wrap), each line `m_lineHeight` times its own height apart; returns the size used.
    QSizeF spacedLayout(QTextLayout& layout, qreal width) const;
    QSize withMargins(const QSizeF& text) const;

    QString m_text;
    ColorRole m_role = ColorRole::Text;
    qreal m_lineHeight = 0;
};

} // namespace torv
