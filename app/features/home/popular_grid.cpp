/*
 * Shows the popular categories as painted cards in a grid that changes its column count with its
 * width. The constructor makes the cards once; arrange() then only moves them between cells. On a
 * resize the grid picks the column count, rearranges if it has changed, and fixes the minimum
 * height that its rows need. Each card runs its own hover animation, whose value from 0 to 1
 * drives the painting, and a tap comes out of the grid as a search request.
 */
#include "features/home/popular_grid.h"

#include "core/theme/material_icons.h"
#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"
#include "features/home/home_catalog.h"
#include "ui/common/paint_helpers.h"
#include "ui/common/tap_surface.h"

#include <QGridLayout>
#include <QPainter>
#include <QVariantAnimation>

namespace torv {
namespace {

struct PopularStyle {
    int cardHeight = 74;
    int gap = 12;
    qreal radius = 14;
    int padding = 14;
    int tile = 38;
    qreal tileGlyph = 20;
    qreal tileRadius = 10;
    qreal tileTint = 0.14;
    int tileGap = 12;
    qreal labelSize = 14.5;
    qreal subtitleSize = 12;
    qreal arrow = 18;
    int hoverMs = 150;
    qreal hoverBorder = 0.5;
    qreal glowOpacity = 0.10;
    int glow = 6;
};

} // namespace

// A category card: tile, label and subtitle; while hovered it lifts to the surface-variant
// colour with an amber border and glow, and an arrow fades in at its end.
class PopularCard : public TapSurface {
public:
    PopularCard(const PopularCategory& category, std::function<void()> onTap)
        : TapSurface(std::move(onTap))
        , m_category(category)
        , m_hoverAnimation(new QVariantAnimation(this))
    {
        const PopularStyle s;
        setObjectName(QStringLiteral("popularCard"));
        setProperty("label", category.label);
        setAccessibleName(category.label);
        setFixedHeight(s.cardHeight);
        setMinimumWidth(160);
        setFocusPolicy(Qt::TabFocus);
        m_hoverAnimation->setDuration(s.hoverMs);
        connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& v) {
                    m_hover = v.toReal();
                    update();
                });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const PopularStyle s;
        const TorvTheme& theme = currentTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor amber = theme.color(ColorRole::Primary);
        // Keyboard focus counts as full hover, so a focused card looks the same as one under the
        // pointer. Focus takes effect at once, without the fade.
        const qreal h = std::max(m_hover, hasFocus() ? 1.0 : 0.0);
        // The half-pixel inset puts the centre of the 1-pixel border in the middle of a pixel, so
        // the line is crisp and stays inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = theme.color(ColorRole::Surface);
        const QColor lifted = theme.color(ColorRole::SurfaceVariant);
        // Each channel moves in a straight line between the two colours: with red at 0.2 and 0.4,
        // h = 0.5 gives 0.3. The result is opaque, whatever alpha the theme colours have.
        fill = QColor::fromRgbF(fill.redF() + (lifted.redF() - fill.redF()) * h,
                                fill.greenF() + (lifted.greenF() - fill.greenF()) * h,
                                fill.blueF() + (lifted.blueF() - fill.blueF()) * h);
        const QColor outline = theme.color(ColorRole::Outline);
        const QColor border =
            h > 0 ? withOpacity(amber, s.hoverBorder * h + (1 - h) * 0.0) : outline;
        // The glow is a wider line painted first, so that the card's fill and border lie over it.
        if (h > 0)
            paintRoundedBox(p, box, s.radius, {}, withOpacity(amber, s.glowOpacity * h), 3);
        paintRoundedBox(p, box, s.radius, fill, h > 0 ? border : outline, 1);

        const QRectF tile(s.padding, (height() - s.tile) / 2.0, s.tile, s.tile);
        paintRoundedBox(p, tile, s.tileRadius, withOpacity(amber, s.tileTint));
        const qreal g = s.tileGlyph;
        MaterialIcons::paint(p, QRectF(tile.center().x() - g / 2, tile.center().y() - g / 2, g, g),
                             m_category.icon, theme.color(ColorRole::PrimaryInk));

        const qreal textX = tile.right() + s.tileGap;
        const qreal arrowRoom = s.arrow + s.padding;
        // The arrow's room is kept free even while the arrow is hidden, so the text does not shift
        // or get cut differently on hover. In a card 300 wide the tile ends at 52, the text starts
        // at 64, and 300 - 64 - 32 leaves 204 for it.
        const int textW = int(width() - textX - arrowRoom);
        const QFont labelFont = makeFont(s.labelSize, 600);
        const QFont subFont = makeFont(s.subtitleSize, 400);
        const QFontMetricsF lm(labelFont);
        const QFontMetricsF sm(subFont);
        // Label and subtitle are centred as one block, with 2 pixels between them.
        const qreal blockH = lm.height() + 2 + sm.height();
        const qreal top = (height() - blockH) / 2;
        p.setFont(labelFont);
        p.setPen(theme.color(ColorRole::Text));
        p.drawText(QRectF(textX, top, textW, lm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   lm.elidedText(m_category.label, Qt::ElideRight, textW));
        p.setFont(subFont);
        p.setPen(theme.color(ColorRole::Muted));
        p.drawText(QRectF(textX, top + lm.height() + 2, textW, sm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   sm.elidedText(m_category.subtitle, Qt::ElideRight, textW));
        // The arrow is painted last because the opacity set here applies to everything painted
        // after it.
        if (h > 0) {
            p.setOpacity(h);
            MaterialIcons::paint(
                p,
                QRectF(width() - s.padding - s.arrow, (height() - s.arrow) / 2, s.arrow, s.arrow),
                QStringLiteral("arrow_forward"), theme.color(ColorRole::PrimaryInk));
        }
    }
    void enterEvent(QEnterEvent*) override { animateHover(1); }
    void leaveEvent(QEvent*) override { animateHover(0); }
    // Focus changes h in paintEvent() without running the animation, so a repaint has to be asked
    // for.
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }

private:
    void animateHover(qreal to)
    {
        // Starts from the value now on screen, so a pointer that leaves halfway through the fade
        // turns it back without a jump.
        m_hoverAnimation->stop();
        m_hoverAnimation->setStartValue(m_hover);
        m_hoverAnimation->setEndValue(to);
        motion::start(m_hoverAnimation);
    }

    PopularCategory m_category;
    QVariantAnimation* m_hoverAnimation;
    qreal m_hover = 0;
};

PopularGrid::PopularGrid(QWidget* parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
{
    const PopularStyle s;
    setObjectName(QStringLiteral("popularGrid"));
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(s.gap);
    for (const PopularCategory& category : popularCategories()) {
        // The handler outlives this loop, so it holds its own copy of the term.
        const QString term = category.searchTerm;
        m_cards.append(new PopularCard(category, [this, term] { Q_EMIT searchRequested(term); }));
    }
    // The cards have no parent until this first call adds them to the grid's layout. The column
    // count starts at 0, so the call does not return early.
    arrange(popularColumnsFor(width()));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int PopularGrid::heightForWidth(int width) const
{
    const PopularStyle s;
    const int columns = popularColumnsFor(width);
    // Rounds up, so a part-filled last row counts as a row. For 8 cards in 3 columns, (8 + 2) / 3
    // gives 3 rows, and the height is 3 * 74 + 2 * 12 = 246.
    const int rows = int((m_cards.size() + columns - 1) / columns);
    return rows * s.cardHeight + (rows - 1) * s.gap;
}

void PopularGrid::arrange(int columns)
{
    if (columns == m_columns)
        return;
    m_columns = columns;
    setProperty("columns", columns);
    // This takes the cards out of the layout but does not delete them; without it they would keep
    // their old cells as well.
    for (PopularCard* card : m_cards)
        m_grid->removeWidget(card);
    // Columns no longer in use get stretch 0. Otherwise, going from 3 columns to 2 would leave an
    // empty third one still taking its share of the width.
    for (int c = 0; c < 3; ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
    // Fills row by row: with 3 columns, the card at index 4 goes to row 1, column 1.
    for (int i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards[i], i / columns, i % columns);
}

void PopularGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(popularColumnsFor(width()));
    // The scrolling page does not ask for height-for-width: hold the rows' height ourselves.
    setMinimumHeight(heightForWidth(width()));
}

} // namespace torv
