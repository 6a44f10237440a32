/*
 * Lays out a headed panel of device tiles and paints its rounded, see-through background. The
 * constructor puts a header row above a wrapping layout, then makes one tile for each catalogue
 * entry and starts its fade, so the order of the catalogue sets both place and timing. A tile
 * draws its box, icon and label itself, and its size hint has to add up the same pieces that its
 * painting places.
 */
#include "features/home/device_showcase.h"

#include "core/theme/material_icons.h"
#include "core/theme/theme_runtime.h"
#include "features/home/home_catalog.h"
#include "ui/common/fade_in.h"
#include "ui/common/flow_layout.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/paint_helpers.h"
#include "ui/common/themed_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace torv {
namespace {

// Measuring and painting each create this with its defaults, so a size changed here reaches both.
// The opacity is a fraction of one, and the last two values are milliseconds.
struct ShowcaseStyle {
    qreal radius = 18;
    int padding = 20;
    qreal surfaceOpacity = 0.6;
    qreal headerIcon = 16;
    qreal headerSize = 11;
    qreal headerSpacing = 1.4;
    qreal noteSize = 12;
    int headerGap = 14;
    int tileGap = 10;
    qreal tileIcon = 16;
    qreal tileTextSize = 12.5;
    int tilePaddingH = 12;
    int tileHeight = 34;
    int tileIconGap = 8;
    qreal tileRadius = 10;
    int fadeMs = 300;
    int staggerMs = 40;
};

// One kind of device: an amber icon and its label in a small rounded box.
class ShowcaseTile : public QWidget {
public:
    ShowcaseTile(const QString& label, const QString& icon)
        : m_label(label)
        , m_icon(icon)
    {
        setObjectName(QStringLiteral("showcaseTile"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The label is painted, not held by a child widget, so assistive technology can read it
        // only through this name.
        setAccessibleName(label);
    }
    QSize sizeHint() const override
    {
        const ShowcaseStyle s;
        // The font must match the one in paintEvent in size and weight, or the measured width
        // would not fit the drawn text.
        const qreal text = textWidth(makeFont(s.tileTextSize, 500), m_label);
        // Two paddings, the icon and the gap make 24 + 16 + 8 = 48. A label 60.3 wide gives 108.3,
        // rounded up to 109, because rounding down could clip the last letter.
        return {int(std::ceil(2 * s.tilePaddingH + s.tileIcon + s.tileIconGap + text)),
                s.tileHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ShowcaseStyle s;
        const TorvTheme& theme = currentTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the one-pixel outline, which is drawn centred on the edge,
        // wholly inside the widget.
        paintRoundedBox(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), s.tileRadius,
                        theme.color(ColorRole::SurfaceVariant), theme.color(ColorRole::Outline), 1);
        MaterialIcons::paint(
            p, QRectF(s.tilePaddingH, (height() - s.tileIcon) / 2, s.tileIcon, s.tileIcon), m_icon,
            theme.color(ColorRole::PrimaryInk));
        // The text starts at 12 + 16 + 8 = 36, the left part of the sum in sizeHint; the right
        // padding is what remains.
        drawTextCentredY(p, s.tilePaddingH + s.tileIcon + s.tileIconGap, height() / 2.0,
                         makeFont(s.tileTextSize, 500), theme.color(ColorRole::Text), m_label);
    }

private:
    QString m_label;
    QString m_icon;
};

} // namespace

DeviceShowcase::DeviceShowcase(QWidget* parent)
    : QWidget(parent)
{
    const ShowcaseStyle s;
    setObjectName(QStringLiteral("deviceShowcase"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(s.padding, s.padding, s.padding, s.padding);
    column->setSpacing(s.headerGap);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(
        new GlyphIcon(QStringLiteral("auto_awesome"), s.headerIcon, ColorRole::SecondaryInk));
    header->addWidget(new ThemedLabel(QStringLiteral("WORKS WITH EVERY DEVICE"),
                                      makeFont(s.headerSize, 700, s.headerSpacing),
                                      ColorRole::SecondaryInk));
    auto* note =
        new ThemedLabel(QStringLiteral("1,700+ verified guides · Velka 1.1 for anything else"),
                        makeFont(s.noteSize, 400), ColorRole::Muted);
    // Wraps only when the panel is narrow; its width never sets the page's minimum.
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The stretch gives the note the width left beside the title, and its right alignment pushes
    // the text to the panel's edge.
    header->addWidget(note, 1);
    column->addLayout(header);
    // Created without a parent because it is nested in the column below; the panel already has the
    // column as its own layout.
    auto* tiles = new FlowLayout(nullptr, s.tileGap, s.tileGap);
    int index = 0;
    for (const ShowcaseDevice& device : showcaseDevices()) {
        auto* tile = new ShowcaseTile(device.label, device.icon);
        tiles->addWidget(tile);
        // The first tile starts at once and the fourth after 3 * 40 = 120 ms, so the fades overlap
        // as a wave.
        fadeIn(tile, {.durationMs = s.fadeMs, .delayMs = s.staggerMs * index++});
    }
    column->addLayout(tiles);
}

void DeviceShowcase::paintEvent(QPaintEvent*)
{
    const ShowcaseStyle s;
    const TorvTheme& theme = currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Only the fill is made translucent; the outline keeps the theme's full colour.
    paintRoundedBox(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), s.radius,
                    withOpacity(theme.color(ColorRole::Surface), s.surfaceOpacity),
                    theme.color(ColorRole::Outline), 1);
}

} // namespace torv
