/*
 * Turns the catalogue's example models into pill-shaped buttons that wrap over several rows when
 * space is short. A chip holds its model as the button text and both measures and paints itself
 * from it. The container forwards a click as its own signal with that model, and what follows is
 * up to the receiver.
 */
#include "features/home/example_chips.h"

#include "core/theme/theme_runtime.h"
#include "features/home/home_catalog.h"
#include "ui/common/flow_layout.h"
#include "ui/common/paint_helpers.h"

#include <QAbstractButton>
#include <QPainter>

#include <cmath>

namespace torv {
namespace {

struct ChipStyle {
    int gap = 8;
    qreal textSize = 12.5;
    int paddingH = 14;
    int height = 32;
};

class ExampleChip : public QAbstractButton {
public:
    explicit ExampleChip(const QString& model)
    {
        setText(model);
        setObjectName(QStringLiteral("exampleChip"));
        setCursor(Qt::PointingHandCursor);
        // Reachable with the Tab key, but a click does not take the focus, so a chip does not stay
        // lit after the pointer leaves.
        setFocusPolicy(Qt::TabFocus);
        // Makes Qt repaint the chip when the pointer enters or leaves; the paint code reads that
        // state.
        setAttribute(Qt::WA_Hover);
        setFont(makeFont(ChipStyle{}.textSize, 500));
    }
    QSize sizeHint() const override
    {
        const ChipStyle s;
        return {int(std::ceil(textWidth(font(), text()) + 2 * s.paddingH)), s.height};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const TorvTheme& theme = currentTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor amber = theme.color(ColorRole::Primary);
        const bool lit = underMouse() || hasFocus();
        // A radius of half the height, 16 at the standard 32, makes the ends full half circles.
        paintRoundedBox(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0,
                        lit ? withOpacity(amber, 0.12) : theme.color(ColorRole::Surface),
                        lit ? withOpacity(amber, 0.6) : theme.color(ColorRole::Outline), 1);
        p.setFont(font());
        p.setPen(theme.color(ColorRole::Text));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

ExampleChips::ExampleChips(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("exampleChips"));
    auto* flow = new FlowLayout(this, ChipStyle{}.gap, ChipStyle{}.gap);
    for (const QString& model : exampleModels()) {
        auto* chip = new ExampleChip(model);
        // The model is captured by value, since the loop's reference is gone by the time of a
        // click.
        connect(chip, &QAbstractButton::clicked, this,
                [this, model] { Q_EMIT exampleChosen(model); });
        flow->addWidget(chip);
    }
}

} // namespace torv
