/*
 * Wraps a branded photo in a box with rounded corners and turns a left click on it into a signal.
 * A fixed height of 0 selects the 4:3 mode, in which each resize derives the height from the
 * width. The photo is a child that fills the frame, so its mouse events reach the frame through an
 * event filter.
 */
#include "features/teardown/photo_frame.h"

#include "ui/common/branded_photo.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QRegion>

namespace torv {

PhotoFrame::PhotoFrame(const QUrl& url, ImageCache& cache, int fixedHeight, QWidget* parent)
    : QWidget(parent)
    , m_photo(new BrandedPhoto(url, cache, this))
    , m_fixedHeight(fixedHeight)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(fixedHeight == 0);
    setSizePolicy(policy);
    // In 4:3 mode the frame starts with the height for a width of 480, which is 360, until the
    // first resize gives the real width.
    setFixedHeight(fixedHeight > 0 ? fixedHeight : heightForWidth(480));
    m_photo->installEventFilter(this);
}

QUrl PhotoFrame::url() const { return m_photo->url(); }

// Integer arithmetic rounds down: a width of 481 gives 1443 / 4 = 360.
int PhotoFrame::heightForWidth(int width) const
{
    return m_fixedHeight > 0 ? m_fixedHeight : width * 3 / 4;
}

QSize PhotoFrame::sizeHint() const { return {480, heightForWidth(480)}; }

void PhotoFrame::resizeEvent(QResizeEvent*)
{
    // Nested box layouts do not carry height-for-width through: keep 4:3 by fixing the
    // height to the width this frame was given.
    if (m_fixedHeight == 0 && height() != heightForWidth(width()))
        setFixedHeight(heightForWidth(width()));
    // Placed after the height fix so that rect() has the final size. Setting the height can cause
    // another resize, which ends there because the height then matches.
    m_photo->setGeometry(rect());
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

bool PhotoFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_photo && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        Q_EMIT clicked();
    // The release still goes on to the photo, so a receiver of clicked must not delete the frame
    // directly.
    return false;
}

} // namespace torv
