/*
 * Styles inputs to match boxes drawn elsewhere. makeBareInput() gives a widget one shared style
 * and clears its background, so the owner's box shows through, while StudioPicker paints a whole
 * combo box itself: field box, text and chevron.
 */
#include "features/invoice/panels/studio_inputs.h"

#include "core/theme/material_icons.h"
#include "core/theme/theme_runtime.h"
#include "features/invoice/panels/invoice_field_kit.h"
#include "ui/common/paint_helpers.h"

#include <QCoreApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>

namespace torv {
namespace {

// Wraps Fusion and drops only the line edit's panel and frame and the focus rectangle; other
// primitives are drawn as Fusion draws them.
class BareInputStyle final : public QProxyStyle {
public:
    BareInputStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_PanelLineEdit || element == PE_FrameLineEdit ||
            element == PE_FrameFocusRect)
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        // Without this, room would still be kept for a frame that is not drawn.
        if (metric == PM_DefaultFrameWidth)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

QStyle* bareInputStyle()
{
    static QStyle* style = [] {
        auto* s = new BareInputStyle;
        // QWidget::setStyle() does not take ownership, so the application object owns the shared
        // style. It must therefore exist before the first call.
        s->setParent(QCoreApplication::instance());
        return s;
    }();
    return style;
}

void makeBareInput(QWidget* input)
{
    input->setStyle(bareInputStyle());
    input->setAttribute(Qt::WA_TranslucentBackground);
    input->setAutoFillBackground(false);
    QPalette palette = input->palette();
    // Base is the role a line edit fills its background with.
    palette.setColor(QPalette::Base, Qt::transparent);
    input->setPalette(palette);
}

StudioPicker::StudioPicker(QWidget* parent)
    : QComboBox(parent)
{
    setFont(makeFont(FieldKitStyle{}.textSize, 400));
    setCursor(Qt::PointingHandCursor);
    setMaxVisibleItems(14);
}

QSize StudioPicker::sizeHint() const { return {QComboBox::sizeHint().width(), 36}; }

// The base class is not called, so the style's own combo box frame and arrow do not appear.
void StudioPicker::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = currentTheme();
    QPainter p(this);
    paintFieldBox(p, rect(), hasFocus());
    const FieldKitStyle s;
    const qreal chevron = 18;
    // Keeps the chevron's 18 pixels and a gap of 4 free on the right, so a long entry is elided
    // before it reaches the chevron.
    const QRectF textBox = QRectF(rect()).adjusted(s.padding, 0, -(s.padding + chevron + 4), 0);
    p.setFont(font());
    p.setPen(theme.color(ColorRole::Text));
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(font()).elidedText(currentText(), Qt::ElideRight, textBox.width()));
    MaterialIcons::paint(
        p, QRectF(width() - s.padding - chevron, (height() - chevron) / 2, chevron, chevron),
        QStringLiteral("expand_more"), theme.color(ColorRole::Muted));
}

} // namespace torv
