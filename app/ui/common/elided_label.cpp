/*
 * Cuts the text to the content width on resize, from the uncut copy in m_full, so a label that
 * grows gets its words back.
 */
#include "ui/common/elided_label.h"

#include <QFontMetrics>

namespace torv {

ElidedLabel::ElidedLabel(const QString& text, const QFont& font, ColorRole role, QWidget* parent)
    : ThemedLabel(text, font, role, 0, parent)
    , m_full(text)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setToolTip(text);
    setAccessibleName(text);
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    ThemedLabel::resizeEvent(event);
    const int room = contentsRect().width();
    const QString shown = QFontMetrics(font()).elidedText(m_full, Qt::ElideRight, room);
    // Text that comes out the same is not set again.
    if (shown != plainText())
        setPlainText(shown);
}

} // namespace torv
