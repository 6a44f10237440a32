#include "features/auth/brand_panel.h"

#include "branding/torvane_mark.h"
#include "core/theme/material_icons.h"
#include "core/theme/motion.h"
#include "core/theme/torv_colors.h"
#include "core/theme/torv_theme.h"
#include "ui/common/model_badge.h"
#include "ui/common/paint_helpers.h"
#include "ui/common/themed_label.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace torv {
namespace {

constexpr qreal kSlideFraction = 0.04;
constexpr int kFeatureTile = 34;
constexpr qreal kFeatureRadius = 9;
constexpr qreal kFeatureIcon = 17;
constexpr qreal kFeatureText = 14;

// The panel keeps its dark look in both themes: its colours come from the dark table.
const TorvTheme& panelTheme()
{
    static const TorvTheme dark = TorvTheme::dark();
    return dark;
}

class FeatureTile : public QWidget {
public:
    explicit FeatureTile(QString glyph)
        : m_glyph(std::move(glyph))
    {
        setFixedSize(kFeatureTile, kFeatureTile);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintRoundedBox(p, QRectF(rect()), kFeatureRadius, TorvColors::amberTint20());
        const qreal offset = (kFeatureTile - kFeatureIcon) / 2;
        MaterialIcons::paint(p, QRectF(offset, offset, kFeatureIcon, kFeatureIcon), m_glyph,
                             TorvColors::amber());
    }

private:
    QString m_glyph;
};

QWidget* featureLine(const QString& glyph, const QString& text)
{
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new FeatureTile(glyph));
    auto* label = new ThemedLabel(text, makeFont(kFeatureText, 400), ColorRole::Muted);
    label->setFixedColor(panelTheme().color(ColorRole::Muted));
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return line;
}

} // namespace

AuthBrandPanel::AuthBrandPanel(int fadeMs, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("brandPanel"));
    const QColor text = panelTheme().color(ColorRole::Text);
    const QColor muted = panelTheme().color(ColorRole::Muted);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(new TorvaneMark(56), 0, Qt::AlignLeft);
    column->addSpacing(22);

    auto* badgeRow = new QHBoxLayout;
    badgeRow->setSpacing(10);
    badgeRow->addWidget(new ModelBadge(true, true));
    auto* badgeText =
        new ThemedLabel(QStringLiteral("Our in-house repair AI"), TextStyle::BodySmall);
    badgeText->setFixedColor(muted);
    badgeRow->addWidget(badgeText);
    badgeRow->addStretch(1);
    column->addLayout(badgeRow);
    column->addSpacing(20);

    auto* heading = new ThemedLabel(QStringLiteral("Open any device.\nWithout the fear."),
                                    TextStyle::DisplaySmall);
    heading->setFixedColor(text);
    column->addWidget(heading);
    column->addSpacing(16);

    auto* pitch = new ThemedLabel(
        QStringLiteral("Torvane AI guides you screw by screw — verified teardown steps, the "
                       "exact tools, and Velka 1.1, a coach that answers while your hands "
                       "are busy."),
        TextStyle::BodyLarge);
    pitch->setFixedColor(muted);
    pitch->setWordWrap(true);
    column->addWidget(pitch);
    column->addSpacing(28);

    column->addWidget(featureLine(QStringLiteral("checklist"),
                                  QStringLiteral("1,700+ verified teardown guides with photos")));
    column->addSpacing(14);
    column->addWidget(featureLine(
        QStringLiteral("auto_awesome"),
        QStringLiteral("Velka 1.1 builds a guide for any device — even brand-new ones")));
    column->addSpacing(14);
    column->addWidget(featureLine(QStringLiteral("handyman"),
                                  QStringLiteral("Pairs with the Torvane AI Tool Box")));
    column->addStretch(1);

    // Fade in while sliding in from the left by 4 % of the width.
    auto* opacity = new QGraphicsOpacityEffect(this);
    opacity->setOpacity(0);
    setGraphicsEffect(opacity);
    auto* fade = new QPropertyAnimation(opacity, "opacity", this);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(fadeMs);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    auto* slide = new QVariantAnimation(this);
    slide->setStartValue(1.0);
    slide->setEndValue(0.0);
    slide->setDuration(fadeMs);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(slide, &QVariantAnimation::valueChanged, this, [this, column](const QVariant& value) {
        const int shift = qRound(value.toReal() * kSlideFraction * width());
        column->setContentsMargins(kPadding - shift, kPadding, kPadding + shift, kPadding);
    });
    connect(fade, &QAbstractAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    motion::start(fade);
    motion::start(slide);
}

void AuthBrandPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, panelTheme().color(ColorRole::SurfaceVariant));
    gradient.setColorAt(1, panelTheme().color(ColorRole::Background));
    p.fillRect(rect(), gradient);
}

} // namespace torv
