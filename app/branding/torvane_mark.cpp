#include "branding/torvane_mark.h"

#include "core/theme/app_fonts.h"

#include <QPainter>
#include <QPixmapCache>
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
    // Bilinear drawing of a large image shrunk many times over leaves jagged edges:
    // shrink it once per size with proper filtering and keep the result.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int side = qMax(1, qRound(std::max(box.width(), box.height()) * dpr));
    const QString key = QStringLiteral("torv-mark-%1-%2").arg(white ? 1 : 0).arg(side);
    QPixmap scaled;
    if (!QPixmapCache::find(key, &scaled)) {
        scaled = image(white).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPixmapCache::insert(key, scaled);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(box, scaled, QRectF(scaled.rect()));
    painter.restore();
}

void TorvaneMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(0, 0, m_size, m_size), m_white);
}

} // namespace torv
