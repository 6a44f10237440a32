/*
 * Draws and measures the app's widgets in the theme's look and hands what it does not handle to
 * Fusion. Setters at the end store a button's or input's state as dynamic properties on the
 * widget; the draw methods read them back at paint time. These methods first hold a PaintingTheme,
 * so that currentTheme() answers for the widget being drawn, helpers included. The measuring
 * methods reserve the room that the drawing then fills, so paddings, gaps and ring sizes have to
 * change in both together. Polishing adds hover tracking, fonts and the Enter key filter.
 */
#include "core/theme/torv_style.h"

#include "core/theme/material_icons.h"
#include "core/theme/theme_pin.h"
#include "core/theme/theme_runtime.h"
#include "core/theme/torv_colors.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>

#include <cmath>

namespace torv {

namespace {

// These keys link the setters at the end of the file to the paint code. The values are kept as
// plain ints or bools, and an absent variant or accent means it was never set.
const char* const kVariantProperty = "torvButtonVariant";
const char* const kErrorProperty = "torvInputError";
const char* const kAccentProperty = "torvButtonAccent";
const char* const kBusyProperty = "torvButtonBusy";
constexpr qreal kFocusRing = 2;   // the keyboard focus ring's width
constexpr int kButtonIconGap = 8; // between a button's icon and its label

// No value means the button was never given a variant; drawing and sizing then fall through to
// Fusion. A null widget counts the same, so a caller that got a variant may use the widget without
// a check.
std::optional<ButtonVariant> variantOf(const QWidget* widget)
{
    if (!widget)
        return std::nullopt;
    const QVariant v = widget->property(kVariantProperty);
    if (!v.isValid())
        return std::nullopt;
    return static_cast<ButtonVariant>(v.toInt());
}

// Text is returned after the switch, so a stored number outside the enum also ends up as a text
// button. The reference points into the current theme.
const ButtonStyle& buttonStyle(ButtonVariant variant)
{
    const ComponentStyles& s = currentTheme().styles();
    switch (variant) {
    case ButtonVariant::Filled: return s.filledButton;
    case ButtonVariant::Outlined: return s.outlinedButton;
    case ButtonVariant::Text: break;
    }
    return s.textButton;
}

// A pen is centred on its path, so the box shrinks by half the border to keep the stroke inside
// `r`: a border of 2 on a 100 by 40 rectangle gives a 98 by 38 path starting at 1,1. An invalid
// fill leaves the inside unpainted, which is how rings and outlines are drawn.
void fillRounded(QPainter* p, const QRectF& r, qreal radius, const QColor& fill,
                 const QColor& border = {}, qreal borderWidth = 0)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const qreal inset = borderWidth / 2;
    const QRectF box = r.adjusted(inset, inset, -inset, -inset);
    p->setPen(borderWidth > 0 ? QPen(border, borderWidth) : Qt::NoPen);
    p->setBrush(fill.isValid() ? QBrush(fill) : Qt::NoBrush);
    p->drawRoundedRect(box, radius, radius);
    p->restore();
}

std::optional<ColorRole> accentOf(const QWidget* widget)
{
    const QVariant v = widget ? widget->property(kAccentProperty) : QVariant();
    if (!v.isValid())
        return std::nullopt;
    return static_cast<ColorRole>(v.toInt());
}

// Paints in layers, from the bottom up: fill or border, state tint, focus ring, then icon and
// label. The order matters because the tint must cover the fill but not the label.
void drawButton(const QStyleOptionButton* opt, QPainter* p, ButtonVariant variant,
                std::optional<ColorRole> accentRole, bool busy)
{
    const TorvTheme& theme = currentTheme();
    const QColor accent = accentRole ? theme.color(TorvColors::ink(*accentRole)) : QColor();
    const ButtonStyle& style = buttonStyle(variant);
    // A busy button is disabled but keeps its colours, so its spinner stays readable.
    const bool enabled = (opt->state & QStyle::State_Enabled) || busy;
    // Hover, focus and press all depend on `enabled`, which a busy button passes too, so it can
    // still show these tints.
    const bool hover = enabled && (opt->state & QStyle::State_MouseOver);
    // Focus shows only once the keyboard moved it, as on the web.
    const bool focus = enabled && (opt->state & QStyle::State_HasFocus) &&
                       (opt->state & QStyle::State_KeyboardFocusChange);
    const bool down = enabled && (opt->state & QStyle::State_Sunken);
    const QRectF r = opt->rect;
    const QColor amber = theme.color(ColorRole::Primary);
    const QColor amberInk = theme.color(ColorRole::PrimaryInk);

    QColor fg;
    switch (variant) {
    case ButtonVariant::Filled: {
        // A filled button with an accent (a destructive "Clear everything") takes the
        // accent's fill; only the error accent has its own text colour.
        const QColor fill = accentRole ? theme.color(*accentRole) : amber;
        const ColorRole on =
            accentRole == ColorRole::Error ? ColorRole::OnError : ColorRole::OnPrimary;
        fillRounded(p, r, style.radius,
                    enabled ? fill : withOpacity(theme.color(ColorRole::Muted), 0.25));
        fg = enabled ? theme.color(on) : withOpacity(theme.color(ColorRole::Muted), 0.7);
        break;
    }
    case ButtonVariant::Outlined:
        fillRounded(p, r, style.radius, {},
                    accent.isValid() ? withOpacity(accent, 0.5) : theme.color(ColorRole::Outline),
                    1);
        fg = accent.isValid() ? accent : theme.color(ColorRole::Text);
        break;
    case ButtonVariant::Text: fg = accent.isValid() ? accent : amberInk; break;
    }
    if (!enabled)
        fg.setAlphaF(fg.alphaF() * 0.5f);

    const InteractionStyle& tint = theme.styles().interaction;
    // One tint at most is laid on, the strongest claim first: a button that is pressed, focused
    // and hovered shows only the pressed tint.
    qreal overlay = 0;
    if (down)
        overlay = tint.pressedOpacity;
    else if (focus)
        overlay = tint.focusOpacity;
    else if (hover)
        overlay = tint.hoverOpacity;
    if (overlay > 0) {
        // Amber on amber would not show: filled buttons darken with their label colour.
        const QColor base =
            variant == ButtonVariant::Filled ? theme.color(ColorRole::OnPrimary) : amber;
        fillRounded(p, r, style.radius, withOpacity(base, overlay));
    }
    // Text buttons have no shape for a ring to follow; their focus shows as the tint alone.
    if (focus && variant != ButtonVariant::Text) {
        // A ring for keyboard users: inside the amber fill in the label colour, else amber.
        const QColor ring =
            variant == ButtonVariant::Filled ? theme.color(ColorRole::OnPrimary) : amberInk;
        // For a filled button the inset is 2 + 1 = 3, and fillRounded keeps its stroke inside
        // that, so the ring lies 3 to 5 pixels in from the edge. The radius shrinks along with the
        // inset.
        const qreal inset = variant == ButtonVariant::Filled ? kFocusRing + 1 : 0;
        fillRounded(p, r.adjusted(inset, inset, -inset, -inset), style.radius - inset / 2, {}, ring,
                    kFocusRing);
    }

    // Icon and label, centred together.
    const int iconSide = opt->icon.isNull() ? 0 : opt->iconSize.height();
    // The gap counts only between two things: a button with just an icon or just a label is
    // centred without it.
    const int gap = iconSide > 0 && !opt->text.isEmpty() ? kButtonIconGap : 0;
    const QFontMetrics fm(p->font());
    const int textWidth = fm.horizontalAdvance(opt->text);
    const int total = iconSide + gap + textWidth;
    // QRect::center() rounds down, which the + 1 makes up for: in a button 100 wide the centre is
    // 49, so a content width of 60 starts at 49 - 30 + 1 = 20 and leaves 20 on both sides.
    int x = opt->rect.center().x() - total / 2 + 1;
    if (iconSide > 0) {
        const QRect iconRect(x, opt->rect.center().y() - iconSide / 2 + 1, iconSide, iconSide);
        // Tinted icons follow the label colour.
        p->save();
        // Asked for at the device's pixel ratio to stay sharp on dense screens. A busy button gets
        // the Normal pixmap although the widget itself is disabled.
        QPixmap pm = opt->icon.pixmap(iconRect.size(), p->device()->devicePixelRatioF(),
                                      enabled ? QIcon::Normal : QIcon::Disabled);
        p->drawPixmap(iconRect, pm);
        p->restore();
        x += iconSide + gap;
    }
    p->save();
    p->setPen(fg);
    p->drawText(QRect(x, opt->rect.top(), textWidth + 2, opt->rect.height()),
                Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, opt->text);
    p->restore();
}

// The buttons Enter presses: every kind but the toggles whose key is Space alone.
bool pressedByEnter(const QWidget* widget)
{
    // A null widget gives false, as qobject_cast passes null through. polish() uses the answer to
    // decide which widgets get the key filter.
    return qobject_cast<const QAbstractButton*>(widget) &&
           !qobject_cast<const QCheckBox*>(widget) && !qobject_cast<const QRadioButton*>(widget);
}

// The checkbox's box inside its indicator rectangle, which keeps room for the focus ring.
QRectF checkboxBox(const QRect& indicator)
{
    // Centres the box in the indicator that pixelMetric() sized for box, gap and ring: a box of 18
    // in an indicator of 26 starts 4 in, on both axes.
    const CheckboxStyle& s = currentTheme().styles().checkbox;
    const QRectF r = indicator;
    return QRectF(r.left() + (r.width() - s.box) / 2, r.top() + (r.height() - s.box) / 2, s.box,
                  s.box);
}

// Unticked: the input fill inside a strong border (ControlBorder, the ink colour under the
// pointer). Ticked: filled in the brand amber with a dark tick, the border in the amber ink
// so the box stands out from a light page too.
void drawCheckbox(const QStyleOption* opt, QPainter* p)
{
    const TorvTheme& theme = currentTheme();
    const CheckboxStyle& s = theme.styles().checkbox;
    const bool enabled = opt->state & QStyle::State_Enabled;
    // A partly ticked box (State_NoChange) takes the ticked colours too; only its mark differs, a
    // dash instead of a tick.
    const bool ticked = opt->state & (QStyle::State_On | QStyle::State_NoChange);
    const bool hover = enabled && (opt->state & QStyle::State_MouseOver);
    const bool focus = enabled && (opt->state & QStyle::State_HasFocus) &&
                       (opt->state & QStyle::State_KeyboardFocusChange);
    const QRectF box = checkboxBox(opt->rect);
    const qreal fade = enabled ? 1.0 : 0.45;

    if (focus) {
        // `out` is the distance from the box to the middle of the ring's stroke. The rectangle
        // grows by another half ring because fillRounded moves its path in by that much. With a
        // gap of 2 and a ring of 2, `out` is 3, the rectangle grows by 4 and the stroke covers 2
        // to 4 outside the box. Adding `out` to the radius keeps the corners parallel.
        const qreal out = s.ringGap + s.ring / 2;
        fillRounded(
            p,
            box.adjusted(-out - s.ring / 2, -out - s.ring / 2, out + s.ring / 2, out + s.ring / 2),
            s.radius + out, {}, theme.color(ColorRole::PrimaryInk), s.ring);
    }
    QColor border = theme.color(ticked || hover ? ColorRole::PrimaryInk : ColorRole::ControlBorder);
    QColor fill = theme.color(ticked ? ColorRole::Primary : ColorRole::InputFill);
    // The fade multiplies the alpha a colour already has, so a role that is see-through in the
    // theme stays so in proportion.
    border.setAlphaF(border.alphaF() * float(fade));
    fill.setAlphaF(fill.alphaF() * float(fade));
    fillRounded(p, box, s.radius, fill, border, s.border);
    if (!ticked)
        return;

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QColor mark = theme.color(ColorRole::OnPrimary);
    mark.setAlphaF(mark.alphaF() * float(fade));
    p->setPen(QPen(mark, s.tick, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The mark is placed in fractions of the box, so it scales with the theme's box size. In a box
    // of 18 the dash runs from about 5 to 13, and the tick turns at about 7.6 across and 12.6
    // down.
    const qreal w = box.width();
    const qreal h = box.height();
    if (opt->state & QStyle::State_NoChange) {
        p->drawLine(QPointF(box.left() + 0.28 * w, box.center().y()),
                    QPointF(box.left() + 0.72 * w, box.center().y()));
    } else {
        const QPointF tick[] = {{box.left() + 0.24 * w, box.top() + 0.52 * h},
                                {box.left() + 0.42 * w, box.top() + 0.70 * h},
                                {box.left() + 0.77 * w, box.top() + 0.31 * h}};
        p->drawPolyline(tick, 3);
    }
    p->restore();
}

} // namespace

// The proxy takes ownership of the Fusion style it is given; the overrides below fall back to it.
TorvStyle::TorvStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void TorvStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // WA_Hover makes Qt repaint the widget when the pointer enters or leaves; without it the hover
    // looks would not appear or clear on their own.
    if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QScrollBar*>(widget))
        widget->setAttribute(Qt::WA_Hover);
    // Polishing a widget again does no harm here: Qt keeps a single entry for a filter that is
    // installed twice, so one press still gives one click.
    if (pressedByEnter(widget))
        widget->installEventFilter(this);
    // Qt's tooltip label is a private class, so it can only be recognised by its class name.
    if (widget->inherits("QTipLabel")) {
        // Rounded corners need a see-through window behind them.
        widget->setAttribute(Qt::WA_TranslucentBackground);
        widget->setFont(makeFont(currentTheme().styles().tooltip.textSize, 400));
    }
    // Inputs take the theme's text size unless their owner chose a font.
    if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && !edit->testAttribute(Qt::WA_SetFont))
        edit->setFont(makeFont(currentTheme().styles().input.hintSize, 400));
}

void TorvStyle::unpolish(QWidget* widget)
{
    // Undoes the filter set in polish(). Qt ignores the call for widgets that never had it.
    widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

bool TorvStyle::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QProxyStyle::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Return is the main key and Enter the one on the keypad; Qt reports them as different keys.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    // The keypad's Enter carries KeypadModifier, so that one is let through. With any other
    // modifier, such as Ctrl, the key goes on unchanged, as it does when the button lacks the
    // focus.
    if (!enter || !button || (key->modifiers() & ~Qt::KeypadModifier) || !button->hasFocus())
        return QProxyStyle::eventFilter(watched, event);
    // Taken here, so neither the button's own Enter handling (an auto-default button in a
    // dialog) nor the dialog's default action sees it as well: one press, one click. A held
    // key does not repeat the click.
    if (!key->isAutoRepeat() && button->isEnabled())
        button->click();
    // Also reached for a repeat of a held key, so the press is swallowed even when it causes no
    // click.
    return true;
}

void TorvStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const
{
    // Has to stand before the first currentTheme() call and live to the end of the method, so that
    // the fallback to Fusion also runs in the widget's own theme.
    const PaintingTheme painting(widget);
    const TorvTheme& theme = currentTheme();
    switch (element) {
    case PE_PanelLineEdit: {
        // A date field's text sits on the field's own panel (drawn as a combo box below).
        if (widget && qobject_cast<const QDateTimeEdit*>(widget->parentWidget()))
            return;
        const InputStyle& s = theme.styles().input;
        const bool error = widget && widget->property(kErrorProperty).toBool();
        const bool focus = option->state & State_HasFocus;
        QColor border = theme.color(ColorRole::Outline);
        qreal width = 1.0;
        // An error outranks focus: a focused input with an error keeps the error border.
        if (error) {
            border = theme.color(ColorRole::ErrorInk);
            width = s.errorBorder;
        } else if (focus) {
            border = theme.color(ColorRole::PrimaryInk);
            width = s.focusedBorder;
        }
        fillRounded(painter, option->rect, s.radius, theme.color(ColorRole::InputFill), border,
                    width);
        return;
    }
    case PE_FrameLineEdit: return; // drawn with the panel
    case PE_PanelTipLabel: {
        const TooltipStyle& s = theme.styles().tooltip;
        // Source mode replaces the pixels, alpha included; blending a transparent colour over them
        // would change nothing. The corners outside the rounded panel are thereby left clear. The
        // mode must go back to SourceOver before the panel is drawn.
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->fillRect(option->rect, Qt::transparent);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        fillRounded(painter, option->rect, s.radius, theme.color(ColorRole::TooltipBackground),
                    theme.color(ColorRole::TooltipBorder), 1);
        return;
    }
    case PE_FrameFocusRect:
        // Only buttons with a variant skip Qt's focus rectangle; others still get Fusion's.
        if (variantOf(widget))
            return; // buttons show focus with a tint
        if (qobject_cast<const QCheckBox*>(widget))
            return; // a ring around the box, drawn with it
        break;
    case PE_IndicatorCheckBox: drawCheckbox(option, painter); return;
    default: break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TorvStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const
{
    const PaintingTheme painting(widget);
    if (element == CE_ProgressBar) {
        const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
        // An empty range, such as 0 to 0 for a bar without a known end, goes on to Fusion, which
        // also keeps the division below from dividing by zero.
        if (bar && bar->maximum > bar->minimum) {
            // A flat track in the outline colour with the done part in amber.
            const TorvTheme& theme = currentTheme();
            const QRectF track = option->rect;
            const bool horizontal = bar->state & State_Horizontal;
            const qreal radius = (horizontal ? track.height() : track.width()) / 2;
            fillRounded(painter, track, radius, theme.color(ColorRole::Outline));
            // Clamped because progress can lie outside the range: a reset QProgressBar reports one
            // below its minimum. For a range of 0 to 200, a progress of 50 gives 0.25.
            const qreal done = qBound(
                0.0, qreal(bar->progress - bar->minimum) / (bar->maximum - bar->minimum), 1.0);
            if (done > 0) {
                // The done part is never shorter than the track is thick, so its round ends keep
                // their shape: on a track of 200 by 8, one percent would be 2 wide and is drawn 8
                // wide. A vertical bar fills from the bottom up.
                QRectF fill = track;
                if (horizontal)
                    fill.setWidth(std::max(2 * radius, track.width() * done));
                else
                    fill.setTop(track.bottom() - std::max(2 * radius, track.height() * done));
                fillRounded(painter, fill, radius, theme.color(ColorRole::Primary));
            }
            return;
        }
    }
    if (element == CE_PushButton) {
        // Drawing the whole control here replaces Qt's separate steps for bevel, label and focus.
        // The widget is known to be non-null once there is a variant.
        const auto variant = variantOf(widget);
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (variant && button) {
            drawButton(button, painter, *variant, accentOf(widget),
                       widget->property(kBusyProperty).toBool());
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void TorvStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget) const
{
    const PaintingTheme painting(widget);
    if (control == CC_ScrollBar) {
        const ScrollbarStyle& s = currentTheme().styles().scrollbar;
        // Only the slider is painted; groove and page areas show whatever lies behind the bar. The
        // rectangle comes from the override below, so the thumb sits where the mouse finds it.
        const QRect slider = subControlRect(control, option, SC_ScrollBarSlider, widget);
        if (slider.isValid() && !slider.isEmpty()) {
            // Under the pointer the thumb gets 1.6 times its opacity: 0.5 becomes 0.8.
            QColor thumb =
                withOpacity(currentTheme().color(ColorRole::Muted),
                            s.thumbOpacity * ((option->state & State_MouseOver) ? 1.6 : 1.0));
            // The radius is capped at half the thickness, where the ends are already half circles.
            fillRounded(painter, slider, qMin<qreal>(s.radius, s.thickness / 2.0), thumb);
        }
        return;
    }
    // A QDateTimeEdit with a calendar popup paints itself as a combo box, which is why it is
    // caught here. The line edit inside it skips its own panel in drawPrimitive().
    if (control == CC_ComboBox && qobject_cast<const QDateTimeEdit*>(widget)) {
        // A date field with its calendar: an input's panel with a calendar glyph at its end,
        // where the platform would draw a separate drop-down button.
        const TorvTheme& theme = currentTheme();
        const InputStyle& s = theme.styles().input;
        const bool focus = option->state & State_HasFocus;
        const bool enabled = option->state & State_Enabled;
        fillRounded(painter, option->rect, s.radius, theme.color(ColorRole::InputFill),
                    theme.color(focus ? ColorRole::PrimaryInk : ColorRole::Outline),
                    focus ? s.focusedBorder : 1.0);
        const QRect arrow = subControlRect(control, option, SC_ComboBoxArrow, widget);
        const qreal glyph = 15;
        // The + 0.5 turns the centre pixel's index into its middle: an arrow area 21 wide starting
        // at 0 has its centre at 10, so the glyph spans 3 to 18.
        const QRectF box(arrow.center().x() - glyph / 2 + 0.5, arrow.center().y() - glyph / 2 + 0.5,
                         glyph, glyph);
        QColor ink = theme.color(ColorRole::Muted);
        if (!enabled)
            ink = withOpacity(ink, 0.5);
        MaterialIcons::paint(*painter, box, QStringLiteral("calendar_today"), ink);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// Qt uses these rectangles both for drawing and for finding what the mouse hit. Scrollbars get a
// layout of their own, without arrow buttons, so the slider may travel the full length.
QRect TorvStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                SubControl sub, const QWidget* widget) const
{
    if (control == CC_ScrollBar) {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!bar)
            return {};
        const QRect r = bar->rect;
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const int length = horizontal ? r.width() : r.height();
        switch (sub) {
        case SC_ScrollBarAddLine:
        case SC_ScrollBarSubLine: return {};
        case SC_ScrollBarGroove: return r;
        case SC_ScrollBarSlider:
        case SC_ScrollBarAddPage:
        case SC_ScrollBarSubPage: {
            // The slider's share of the bar is the page's share of the whole content. With a
            // length of 300, a range of 0 to 200 and a page of 100 it is 300 * 100 / 300 = 100
            // long, and at position 50 it starts at 50. With no range it fills the bar. The 64-bit
            // product keeps large page steps from overflowing.
            const int range = bar->maximum - bar->minimum;
            const int minLen = pixelMetric(PM_ScrollBarSliderMin, option, widget);
            int sliderLen = length;
            if (range > 0)
                sliderLen =
                    qMax(minLen, int(qint64(length) * bar->pageStep / (range + bar->pageStep)));
            // On a bar shorter than the minimum slider length, the slider is cut to the bar, so
            // the travel passed on below cannot turn negative.
            sliderLen = qMin(sliderLen, length);
            const int pos = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                    length - sliderLen, bar->upsideDown);
            QRect slider = horizontal ? QRect(r.x() + pos, r.y(), sliderLen, r.height())
                                      : QRect(r.x(), r.y() + pos, r.width(), sliderLen);
            if (sub == SC_ScrollBarSlider)
                return slider;
            if (sub == SC_ScrollBarSubPage)
                return horizontal ? QRect(r.x(), r.y(), pos, r.height())
                                  : QRect(r.x(), r.y(), r.width(), pos);
            // QRect::right() and bottom() name the last pixel inside, hence the + 1. The two page
            // areas and the slider cover the bar without gap or overlap: with the slider at 50 to
            // 149 in a bar of 300, this page starts at 150 and is 150 long.
            return horizontal
                       ? QRect(slider.right() + 1, r.y(), r.right() - slider.right(), r.height())
                       : QRect(r.x(), slider.bottom() + 1, r.width(), r.bottom() - slider.bottom());
        }
        default: return {};
        }
    }
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

QRect TorvStyle::subElementRect(SubElement element, const QStyleOption* option,
                                const QWidget* widget) const
{
    // Keeps the text off the border at both sides; sizeFromContents() adds the same padding to the
    // width.
    if (element == SE_LineEditContents) {
        const qreal pad = currentTheme().styles().input.paddingH;
        return option->rect.adjusted(int(pad), 0, -int(pad), 0);
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

int TorvStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                           const QWidget* widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent: return currentTheme().styles().scrollbar.thickness;
    case PM_ScrollBarSliderMin: return 28;
    // The indicator holds the box plus gap and ring on both sides, rounded up so that the ring is
    // not cut off: a box of 18 with a gap of 2 and a ring of 2 needs 26.
    case PM_IndicatorWidth:
    case PM_IndicatorHeight: {
        const CheckboxStyle& s = currentTheme().styles().checkbox;
        return int(std::ceil(s.box + 2 * (s.ringGap + s.ring)));
    }
    // The theme measures the label gap from the box, but the indicator already includes the ring's
    // room on that side. With a label gap of 12, a gap of 2 and a ring of 2, the spacing is 8, and
    // 4 + 8 makes 12 again.
    case PM_CheckBoxLabelSpacing: {
        const CheckboxStyle& s = currentTheme().styles().checkbox;
        return s.labelGap - int(std::ceil(s.ringGap + s.ring));
    }
    case PM_ToolTipLabelFrameWidth: return 5;
    // Line edits draw their border in their own panel and take their padding from the contents
    // rectangle, so a frame width would add space twice.
    case PM_DefaultFrameWidth:
        if (qobject_cast<const QLineEdit*>(widget))
            return 0;
        break;
    default: break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize TorvStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const
{
    if (type == CT_PushButton) {
        if (const auto variant = variantOf(widget)) {
            const ButtonStyle& s = buttonStyle(*variant);
            const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            const QFontMetrics fm(widget->font());
            // Measured anew from the widget's font, which setButtonVariant() set; the size passed
            // in is not used. A label of 60, an icon of 18, the gap of 8 and a side padding of 16
            // make 118. The height follows the font and padding alone, not the icon.
            int w = fm.horizontalAdvance(button ? button->text : QString());
            if (button && !button->icon.isNull())
                w += button->iconSize.width() + (button->text.isEmpty() ? 0 : kButtonIconGap);
            const int h = fm.height() + int(2 * s.paddingV);
            return {w + int(2 * s.paddingH), h};
        }
    }
    if (type == CT_LineEdit) {
        const InputStyle& s = currentTheme().styles().input;
        // Without a widget the option's font stands in.
        const QFontMetrics fm = widget ? QFontMetrics(widget->font()) : option->fontMetrics;
        return {size.width() + int(2 * s.paddingH), fm.height() + int(2 * s.paddingV)};
    }
    if ((type == CT_SpinBox || type == CT_ComboBox) && qobject_cast<const QDateTimeEdit*>(widget)) {
        // As tall as the inputs beside it; the calendar glyph takes the drop-down's place.
        const InputStyle& s = currentTheme().styles().input;
        const QFontMetrics fm(widget->font());
        // Only the width is Fusion's; the height uses the same sum as the line edits above.
        const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
        return {base.width(), fm.height() + int(2 * s.paddingV)};
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int TorvStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* data) const
{
    // The label window is fully opaque as a whole; its clear corners come from the translucent
    // background set in polish().
    if (hint == SH_ToolTipLabel_Opacity)
        return 255;
    if (hint == SH_LineEdit_PasswordCharacter)
        return 0x2022; // "•": hidden passwords show bullets, not the platform's large dots
    return QProxyStyle::styleHint(hint, option, widget, data);
}

void setButtonVariant(QPushButton* button, ButtonVariant variant)
{
    button->setProperty(kVariantProperty, static_cast<int>(variant));
    const ButtonStyle& s = buttonStyle(variant);
    button->setFont(makeFont(s.labelSize, s.labelWeight));
    button->setCursor(Qt::PointingHandCursor);
    button->setAttribute(Qt::WA_Hover);
    button->setFlat(variant == ButtonVariant::Text);
    // The size depends on the variant's font and padding, so layouts must ask for it again;
    // update() alone would only repaint.
    button->updateGeometry();
    button->update();
}

// An accent changes colours only, so a repaint is enough. It is stored as the role, not the
// colour, so the button follows a theme switch.
void setButtonAccent(QPushButton* button, ColorRole accent)
{
    button->setProperty(kAccentProperty, static_cast<int>(accent));
    button->update();
}

// Sets the look alone: disabling the button while it is busy, and enabling it again, is left to
// the caller.
void setButtonBusy(QPushButton* button, bool busy)
{
    button->setProperty(kBusyProperty, busy);
    button->update();
}

void setInputError(QLineEdit* input, bool error)
{
    // A dynamic property causes no repaint by itself, hence the update().
    input->setProperty(kErrorProperty, error);
    input->update();
}

} // namespace torv
