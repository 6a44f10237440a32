/*
 * Builds and paints the dark pitch column of the sign-in page. The constructor lays out the whole
 * content once, top to bottom, between two equal stretches that keep the block centred when the
 * panel is taller than its text. Sizes come from one constant style table, which the slide
 * animation reads again while it runs. The fade and the slide share a duration and an easing
 * curve, so they end together. The slide moves the column's margins rather than the widget, so the
 * gradient behind the content stays still.
 */
#include "features/auth/brand_panel.h"

#include "branding/torvane_mark.h"
#include "core/theme/material_icons.h"
#include "core/theme/motion.h"
#include "core/theme/spacing.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/fade_in.h"
#include "ui/common/model_badge.h"
#include "ui/common/paint_helpers.h"
#include "ui/common/themed_label.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace torv {
namespace {

// The slide fraction and the tint are fractions of one, not pixels. The vertical gaps are inserted
// as explicit spacings, because the column's own spacing is set to zero; a new row therefore needs
// its own gap.
struct BrandPanelStyle {
    int padding = 56;
    qreal slideFraction = 0.04; // of the width, slid in from the left while fading in
    qreal mark = 56;
    int markToBadge = 22;
    int badgeGap = 10; // between the badge and its caption
    int badgeToHeading = 20;
    int headingToPitch = Spacing::lg;
    int pitchToFeatures = 28;
    int betweenFeatures = 14;
    int featureTile = 34;
    qreal featureRadius = 9;
    qreal featureIcon = 17;
    qreal featureTint = 0.20;
    int featureGap = 14; // between the tile and its text
    qreal featureText = 14;
};
constexpr BrandPanelStyle kStyle{};

// The tile is painted rather than built from child widgets, and it asks the theme for its colour
// on each paint, so a repaint is enough to pick up a changed theme.
class FeatureTile : public QWidget {
public:
    explicit FeatureTile(QString glyph)
        : m_glyph(std::move(glyph))
    {
        setFixedSize(kStyle.featureTile, kStyle.featureTile);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const BrandPanelStyle& s = kStyle;
        const QColor amber = currentTheme().color(ColorRole::Primary);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintRoundedBox(p, QRectF(rect()), s.featureRadius, withOpacity(amber, s.featureTint));
        // Centres the icon: (34 - 17) / 2 = 8.5 on both axes. The icon size is a qreal, so the
        // half pixel survives the division.
        const qreal offset = (s.featureTile - s.featureIcon) / 2;
        MaterialIcons::paint(p, QRectF(offset, offset, s.featureIcon, s.featureIcon), m_glyph,
                             amber);
    }

private:
    QString m_glyph;
};

QWidget* featureLine(const QString& glyph, const QString& text)
{
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kStyle.featureGap);
    row->addWidget(new FeatureTile(glyph));
    // The last two words are held together (hyphens inside them too), so a narrow column
    // never leaves one word, or half of one, alone on the last line.
    QString held = text;
    // A text without a space gives -1 and stays as it is. Once the last space is non-breaking, the
    // second search finds the space before it, so the tail starts at the second-last word. In "…
    // even brand-new ones" that is the "b" of "brand-new", and both its hyphen and the space
    // before "ones" stop being break points. With two words the second search gives -1, and the
    // tail starts at 0.
    if (const qsizetype lastSpace = held.lastIndexOf(QLatin1Char(' ')); lastSpace > 0) {
        held[lastSpace] = QChar::Nbsp;
        const qsizetype tail = held.lastIndexOf(QLatin1Char(' ')) + 1;
        for (qsizetype i = tail; i < held.size(); ++i) {
            if (held[i] == QLatin1Char('-'))
                held[i] = QChar(0x2011); // non-breaking hyphen
        }
    }
    auto* label = new ThemedLabel(held, makeFont(kStyle.featureText, 400), ColorRole::MutedOnDark);
    label->setWordWrap(true);
    // The stretch hands the label all the width the fixed-size tile leaves over, which is the
    // width its text wraps to.
    row->addWidget(label, 1);
    return line;
}

} // namespace

AuthBrandPanel::AuthBrandPanel(int fadeMs, QWidget* parent)
    : QWidget(parent)
{
    const BrandPanelStyle& s = kStyle;
    setObjectName(QStringLiteral("brandPanel"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(s.padding, s.padding, s.padding, s.padding);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(new TorvaneMark(s.mark), 0, Qt::AlignLeft);
    column->addSpacing(s.markToBadge);

    auto* badgeRow = new QHBoxLayout;
    badgeRow->setSpacing(s.badgeGap);
    badgeRow->addWidget(new ModelBadge(true, ModelBadge::kOnDark));
    // One line without the style's line height, so it sits on the badge's text line.
    auto* badgeText = new ThemedLabel(QStringLiteral("Our in-house repair AI"),
                                      makeFont(TextStyle::BodySmall), ColorRole::MutedOnDark);
    badgeRow->addWidget(badgeText);
    // Takes up the spare width, so the badge and its caption stay packed together at the left.
    badgeRow->addStretch(1);
    column->addLayout(badgeRow);
    column->addSpacing(s.badgeToHeading);

    auto* heading = new ThemedLabel(QStringLiteral("Open any device.\nWithout the fear."),
                                    TextStyle::DisplaySmall);
    heading->setColorRole(ColorRole::TextOnDark);
    column->addWidget(heading);
    column->addSpacing(s.headingToPitch);

    auto* pitch = new ThemedLabel(
        QStringLiteral("Torvane AI guides you screw by screw — verified teardown steps, the "
                       "exact tools, and Velka 1.1, a coach that answers while your hands "
                       "are busy."),
        TextStyle::BodyLarge);
    pitch->setColorRole(ColorRole::MutedOnDark);
    pitch->setWordWrap(true);
    column->addWidget(pitch);
    column->addSpacing(s.pitchToFeatures);

    column->addWidget(featureLine(QStringLiteral("checklist"),
                                  QStringLiteral("1,700+ verified teardown guides with photos")));
    column->addSpacing(s.betweenFeatures);
    column->addWidget(featureLine(
        QStringLiteral("auto_awesome"),
        QStringLiteral("Velka 1.1 builds a guide for any device — even brand-new ones")));
    column->addSpacing(s.betweenFeatures);
    column->addWidget(featureLine(QStringLiteral("handyman"),
                                  QStringLiteral("Pairs with the Torvane AI Tool Box")));
    column->addStretch(1);

    // Fade in while sliding in from the left.
    const QEasingCurve easing(QEasingCurve::OutCubic);
    // The fade runs over the same time and curve as the slide below; changing one alone would let
    // the two drift apart.
    fadeIn(this, {.durationMs = fadeMs, .easing = easing});
    auto* slide = new QVariantAnimation(this);
    slide->setStartValue(1.0);
    slide->setEndValue(0.0);
    slide->setDuration(fadeMs);
    slide->setEasingCurve(easing);
    // The value runs from 1 to 0, so the content starts shifted left and ends at the plain
    // padding. At a width of 600 the first shift is 0.04 * 600 = 24, giving margins of 32 and 80.
    // Their sum stays 112 throughout, so the text keeps its width and does not wrap anew during
    // the slide. The width is read on each step, so a resize during the animation is taken into
    // account.
    connect(slide, &QVariantAnimation::valueChanged, this, [this, column](const QVariant& value) {
        const int pad = kStyle.padding;
        const int shift = qRound(value.toReal() * kStyle.slideFraction * width());
        column->setContentsMargins(pad - shift, pad, pad + shift, pad);
    });
    motion::start(slide);
}

void AuthBrandPanel::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = currentTheme();
    QPainter p(this);
    // The gradient is rebuilt from the current rectangle on each paint, so it runs from corner to
    // corner at whatever size the panel has.
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, theme.color(ColorRole::BrandPanelTop));
    gradient.setColorAt(1, theme.color(ColorRole::BrandPanelBottom));
    p.fillRect(rect(), gradient);
}

} // namespace torv
