#pragma once

#include <QMarginsF>
#include <QtGlobal>

namespace torv {

// Sizes, paddings and durations of the stock controls, the same in both themes.
struct ButtonStyle {
    qreal labelSize;
    int labelWeight;
    qreal paddingH;
    qreal paddingV;
    qreal radius;
};

struct InputStyle {
    qreal hintSize = 14;
    qreal hintOpacity = 0.70;
    qreal paddingH = 16;
    qreal paddingV = 15;
    qreal radius = 10;
    qreal focusedBorder = 1.4;
    qreal errorBorder = 1.0;
};

struct TooltipStyle {
    qreal radius = 8;
    qreal textSize = 12;
    qreal paddingH = 10;
    qreal paddingV = 6;
};

struct NoticeStyle {
    qreal radius = 10;
    qreal textSize = 13;
    qreal paddingH = 16;
    qreal paddingV = 12;
    qreal bottomMargin = 24;
    qreal sideMargin = 16; // the least room left on each side of the window
    qreal maxWidth = 560;
    int visibleMs = 4000;
    int fadeMs = 180;
};

struct ScrollbarStyle {
    int thickness = 6;
    qreal radius = 8;
    qreal thumbOpacity = 0.25;
};

// The checkbox: a box with a strong border, filled amber with a dark tick when ticked, a
// ring around it (ringGap away) while the keyboard is on it.
struct CheckboxStyle {
    qreal box = 20;
    qreal radius = 5;
    qreal border = 2;
    qreal tick = 2.6; // the check mark's stroke
    qreal ring = 2;
    qreal ringGap = 2;
    int labelGap = 10; // from the box to the label
};

struct InteractionStyle {
    qreal hoverOpacity = 0.04;   // amber tint under the pointer
    qreal focusOpacity = 0.10;   // amber tint with keyboard focus
    qreal pressedOpacity = 0.15; // while pressed
    qreal dividerThickness = 1;
};

struct ComponentStyles {
    ButtonStyle filledButton{14, 700, 22, 16, 10};
    ButtonStyle outlinedButton{14, 600, 20, 16, 10};
    ButtonStyle textButton{13, 600, 12, 8, 10};
    InputStyle input;
    TooltipStyle tooltip;
    NoticeStyle notice;
    ScrollbarStyle scrollbar;
    CheckboxStyle checkbox;
    InteractionStyle interaction;
    int themeChangeMs = 200;
};

} // namespace torv
