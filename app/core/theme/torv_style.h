#pragma once

#include "core/app_export.h"
#include "core/theme/color_role.h"

#include <QProxyStyle>

class QLineEdit;
class QPushButton;

namespace torv {

// Which look a QPushButton takes; set with setButtonVariant().
enum class ButtonVariant { Filled, Outlined, Text };

// The one style of the app: Fusion underneath, with the theme's buttons, inputs, checkboxes,
// tooltips and scrollbars. Colours come from the current theme at paint time. It also gives
// every button it polishes the keyboard the app promises: Enter presses a focused button as
// Space does (checkboxes and radio buttons keep Space alone).
class TorvStyle final : public QProxyStyle {
    Q_OBJECT
public:
    TorvStyle();

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Marks a push button as filled, outlined or text button and gives it the matching font.
void setButtonVariant(QPushButton* button, ButtonVariant variant);
// Gives an outlined or text button its own colour: the label (and icon, when tinted with
// the same role) in `accent`'s text shade, an outlined border in it at 50 %.
TORV_APP_EXPORT void setButtonAccent(QPushButton* button, ColorRole accent);
// A busy button is disabled but drawn with its normal colours behind the spinner.
void setButtonBusy(QPushButton* button, bool busy);
// Marks a text input as showing an error (red border) or not.
TORV_APP_EXPORT void setInputError(QLineEdit* input, bool error);

} // namespace torv
