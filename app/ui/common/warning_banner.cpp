#include "ui/common/warning_banner.h"

#include "core/theme/torv_colors.h"
#include "core/theme/torv_theme.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/paint_helpers.h"
#include "ui/common/themed_label.h"

#include <QHBoxLayout>
#include <QPainter>

namespace torv {

WarningBanner::WarningBanner(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_label(
          new ThemedLabel(text, makeFont(kStyle.textSize, 400), ColorRole::Text, kStyle.lineHeight))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    const int pad = int(kStyle.padding);
    row->setContentsMargins(pad, pad, pad, pad);
    row->setSpacing(int(kStyle.gap));
    row->addWidget(
        new GlyphIcon(QStringLiteral("warning_amber"), kStyle.icon, TorvColors::warning()), 0,
        Qt::AlignTop);
    m_label->setWordWrap(true);
    row->addWidget(m_label, 1, Qt::AlignTop);
}

QString WarningBanner::text() const { return m_label->plainText(); }

void WarningBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintRoundedBox(p, rect(), kStyle.radius, TorvColors::warningFill(),
                    withOpacity(TorvColors::warning(), kStyle.borderOpacity), 1);
}

} // namespace torv
