/*
 * Paints a toolbar strip and builds a page heading on it, with back arrow, glyph and title in one
 * row.
 */
#include "ui/common/page_strip.h"

#include "core/theme/text_styles.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/icon_button.h"
#include "ui/common/themed_label.h"

#include <QHBoxLayout>
#include <QPainter>

namespace torv {

PageStrip::PageStrip(QWidget* parent)
    : QWidget(parent)
{
}

void PageStrip::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = currentTheme();
    QPainter p(this);
    p.fillRect(rect(), theme.color(ColorRole::Surface));
    // Drawn after the surface, which would otherwise cover it; it takes the strip's last pixel
    // row.
    p.fillRect(QRect(0, height() - 1, width(), 1), theme.color(ColorRole::Outline));
}

PageHead makePageHead(const QString& glyph, const QString& title, std::function<void()> back)
{
    // Created without a parent, so the caller must place it in a layout or give it one. The
    // widgets added to `row` become the strip's children.
    auto* strip = new PageStrip;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(18, 10, 18, 11);
    row->setSpacing(10);
    auto* arrow = new IconButton(QStringLiteral("arrow_back"), QStringLiteral("Back"),
                                 ColorRole::Text, IconButtonStyle{19, 18, false});
    arrow->setObjectName(QStringLiteral("back"));
    // With the strip as context, the connection ends when the strip goes. `back` may be empty, and
    // calling an empty std::function would throw.
    QObject::connect(arrow, &QAbstractButton::clicked, strip, [back = std::move(back)] {
        if (back)
            back();
    });
    row->addWidget(arrow, 0, Qt::AlignVCenter);
    row->addWidget(new GlyphIcon(glyph, 19, ColorRole::PrimaryInk), 0, Qt::AlignVCenter);
    auto* label = new ThemedLabel(title, makeFont(textStyleSpec(TextStyle::TitleMedium).size, 700),
                                  ColorRole::Text);
    row->addWidget(label, 0, Qt::AlignVCenter);
    return {strip, row, label};
}

} // namespace torv
