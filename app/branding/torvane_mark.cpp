#include "branding/torvane_mark.h"

#include "core/theme/app_fonts.h"

#include <QPainter>
#include <cmath>

namespace torv {

TorvaneMark::TorvaneMark(qreal size, bool white, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
    , m_white(white)
{
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize TorvaneMark::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return {side, side};
}

const QPixmap& TorvaneMark::image(bool white)
{
    loadAppFonts(); // also makes sure the asset resources are registered
    static const QPixmap glyph(QStringLiteral(":/assets/branding/glyph.png"));
    static const QPixmap markWhite(QStringLiteral(":/assets/branding/mark_white.png"));
    return white ? markWhite : glyph;
}

void TorvaneMark::paint(QPainter& painter, const QRectF& box, bool white)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPixmap& pm = image(white);
    painter.drawPixmap(box, pm, QRectF(pm.rect()));
    painter.restore();
}

void TorvaneMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(0, 0, m_size, m_size), m_white);
}

} // namespace torv
