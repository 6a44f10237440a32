#pragma once

#include "core/theme/color_role.h"

#include <QWidget>

namespace torv {

// A square rounded tile tinted in an accent with the accent's glyph in the middle: the
// sparkle tiles of the dialogs and call-outs, the icon tiles of the popular cards.
class GlyphTile : public QWidget {
    Q_OBJECT
public:
    struct Style {
        int side = 34;
        qreal glyph = 18;
        qreal radius = 10;
        qreal tint = 0.16;
        ColorRole accent = ColorRole::Primary;
        ColorRole ink = ColorRole::PrimaryInk;
    };

    GlyphTile(const QString& glyph, const Style& style, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {m_style.side, m_style.side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_glyph;
    Style m_style;
};

} // namespace torv
