/*
 * Lays out an icon and a wrapping label in a row and paints the box behind them. The children draw
 * themselves over what paintEvent puts down, and colours are looked up at each paint, so a theme
 * change shows at the next repaint.
 */
#include "ui/common/warning_banner.h"

#include "core/theme/theme_runtime.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/paint_helpers.h"
#include "ui/common/themed_label.h"

#include <QHBoxLayout>
#include <QPainter>

namespace torv {

WarningBanner::WarningBanner(const QString& text, const Style& style, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
    , m_label(
          new ThemedLabel(text, makeFont(style.textSize, 400), ColorRole::Text, style.lineHeight))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Installing the layout on this widget makes addWidget reparent the icon and m_label, which
    // were created without a parent, so the banner deletes them.
    auto* row = new QHBoxLayout(this);
    const int pad = int(style.padding);
    row->setContentsMargins(pad, pad, pad, pad);
    row->setSpacing(int(style.gap));
    row->addWidget(new GlyphIcon(QStringLiteral("warning_amber"), style.icon, ColorRole::Warning),
                   0, Qt::AlignTop);
    m_label->setWordWrap(true);
    row->addWidget(m_label, 1, Qt::AlignTop);
}

QString WarningBanner::text() const { return m_label->plainText(); }

void WarningBanner::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = currentTheme();
    QPainter p(this);
    paintRoundedBox(p, rect(), m_style.radius, theme.color(ColorRole::WarningFill),
                    withOpacity(theme.color(ColorRole::Warning), m_style.borderOpacity), 1);
}

} // namespace torv
