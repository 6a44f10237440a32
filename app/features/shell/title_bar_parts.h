#pragma once

#include "core/theme/color_role.h"

#include <QAbstractButton>
#include <QWidget>

namespace torv {

// The free middle of the title bar: dragging moves the window, a double click toggles
// maximised.
class TitleDragArea : public QWidget {
    Q_OBJECT
public:
    explicit TitleDragArea(QWidget* parent = nullptr);

Q_SIGNALS:
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

struct InvoiceStudioPillStyle {
    qreal paddingH = 11;
    qreal paddingV = 6;
    qreal icon = 15;
    qreal gap = 6;
    qreal labelSize = 11.5;
    qreal letterSpacing = 0.2;
    qreal borderOpacity = 0.40;
    qreal fillOpacity = 0.20;
    qreal hoverFillOpacity = 0.26;
    qreal pressedFillOpacity = 0.32;
};

// "Invoice Studio": a small amber pill with a receipt icon.
class InvoiceStudioPill : public QAbstractButton {
    Q_OBJECT
public:
    using Style = InvoiceStudioPillStyle;

    explicit InvoiceStudioPill(const Style& style = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    Style m_style;
};

// How one of the title bar's glyph buttons looks, idle and under the pointer.
struct TitleGlyphButtonStyle {
    int side = 46; // square
    qreal icon = 16;
    ColorRole glyph = ColorRole::Text;
    ColorRole hoverFill = ColorRole::Text;
    qreal hoverFillOpacity = 0.08;
    ColorRole hoverGlyph = ColorRole::Text;
    qreal hoverInset = 0; // a rounded hover box this far inside the button; 0: the whole square
    qreal hoverRadius = 0;
    qreal outline = 0;      // > 0: the glyph's contour at this width instead of the solid glyph
    qreal windowGlyph = 10; // the side of the drawn window-button glyphs
    qreal windowStroke = 1.2;
};

// One of the title bar's glyph buttons: the settings gear or a window button.
class TitleGlyphButton : public QAbstractButton {
    Q_OBJECT
public:
    using Style = TitleGlyphButtonStyle;
    static constexpr Style kWindow{};
    static constexpr Style kClose{
        .hoverFill = ColorRole::Error, .hoverFillOpacity = 1, .hoverGlyph = ColorRole::OnError};
    static constexpr Style kSettings{.side = 36,
                                     .icon = 18,
                                     .glyph = ColorRole::Muted,
                                     .hoverGlyph = ColorRole::Muted,
                                     .hoverInset = 2,
                                     .hoverRadius = 8,
                                     .outline = 1.5};

    TitleGlyphButton(const QString& glyph, const QString& tooltip, const Style& style = {},
                     QWidget* parent = nullptr);
    void setGlyph(const QString& glyph);
    QString glyph() const { return m_glyph; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_glyph;
    Style m_style;
};

} // namespace torv
