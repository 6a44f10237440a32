/*
 * Shows one photo over a whole page and turns keys, buttons, wheel, mouse and pinches into zooms
 * and pans. The scale and offset live in m_zoom; input handlers change it and then go through
 * changed(), which refreshes the label, buttons and cursor, repaints and emits zoomChanged.
 * layoutArea() gives m_zoom the image size and the area, so it runs again on a resize and once the
 * image arrives. The viewer ends through dismiss(), which also deletes it.
 */
#include "features/teardown/photo_viewer.h"

#include "core/theme/material_icons.h"
#include "core/theme/text_styles.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/branded_photo.h"
#include "ui/common/image_cache.h"
#include "ui/common/round_icon_button.h"

#include <QGestureEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QWheelEvent>

#include <cmath>

namespace torv {

namespace {
constexpr qreal kDragSlop = 4; // a press that moves less than this is a click
constexpr int kButtonGap = 8;
} // namespace

// `page` must not be null: its rectangle is read and an event filter is put on it. Construction
// alone opens the viewer and takes the focus.
PhotoViewer::PhotoViewer(const QUrl& url, ImageCache& cache, QWidget* page)
    : QWidget(page)
    , m_url(url)
    , m_close(new RoundIconButton(QStringLiteral("close"), QStringLiteral("Close photo"), {}, this))
    , m_zoomOut(
          new RoundIconButton(QStringLiteral("zoom_out"), QStringLiteral("Zoom out"), {}, this))
    , m_zoomIn(new RoundIconButton(QStringLiteral("zoom_in"), QStringLiteral("Zoom in"), {}, this))
    , m_fit(new RoundIconButton(QStringLiteral("crop_square"), QStringLiteral("Fit to screen"), {},
                                this))
    , m_scaleLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("photoViewer"));
    setAccessibleName(QStringLiteral("Step photo"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
    m_close->setObjectName(QStringLiteral("closePhoto"));
    m_zoomOut->setObjectName(QStringLiteral("zoomOut"));
    m_zoomIn->setObjectName(QStringLiteral("zoomIn"));
    m_fit->setObjectName(QStringLiteral("zoomFit"));
    m_scaleLabel->setObjectName(QStringLiteral("zoomScale"));
    m_scaleLabel->setAlignment(Qt::AlignCenter);
    m_scaleLabel->setFont(makeFont(TextStyle::LabelLarge));
    m_scaleLabel->setFixedWidth(56);
    QPalette palette = m_scaleLabel->palette();
    palette.setColor(QPalette::WindowText, currentTheme().color(ColorRole::TextOnDark));
    m_scaleLabel->setPalette(palette);
    connect(m_close, &QAbstractButton::clicked, this, &PhotoViewer::dismiss);
    connect(m_zoomOut, &QAbstractButton::clicked, this, &PhotoViewer::zoomOut);
    connect(m_zoomIn, &QAbstractButton::clicked, this, &PhotoViewer::zoomIn);
    connect(m_fit, &QAbstractButton::clicked, this, &PhotoViewer::fit);
    setGeometry(page->rect());
    page->installEventFilter(this);
    // The label and buttons exist by now, which the callback needs for layoutArea() and changed().
    // An empty result leaves m_image null, so the placeholder icon stays and the zoom buttons stay
    // disabled.
    cache.load(url, this, [this](std::optional<QImage> image) {
        if (image) {
            m_image = *image;
            layoutArea();
            changed();
        }
    });
    // A widget that is still hidden gets its resize event only when shown, so the first layout is
    // done by hand.
    layoutArea();
    changed();
    raise();
    show();
    setFocus(Qt::OtherFocusReason);
}

bool PhotoViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return false;
}

void PhotoViewer::resizeEvent(QResizeEvent*) { layoutArea(); }

// Places everything for the current size. On a 1000 × 800 page the area runs from 32 to 968 across
// and from 32 to 712 down, as the margin and the 56-pixel toolbar come off the bottom. A 4000 ×
// 3000 photo then fits at about 907 × 680.
void PhotoViewer::layoutArea()
{
    const QRectF area =
        QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin - kToolbarHeight);
    // The scale is kept across a resize; only the offset is clamped to the new area.
    m_zoom.setGeometry(m_image.isNull() ? QSizeF() : QSizeF(m_image.size()), area);
    const QSize button = m_zoomIn->sizeHint();
    m_close->setGeometry(width() - kMargin / 2 - button.width(), kMargin / 2, button.width(),
                         button.height());
    // The zoom buttons in a row under the photo, the scale between − and +.
    const int rowWidth = 3 * button.width() + m_scaleLabel->width() + 3 * kButtonGap;
    int x = (width() - rowWidth) / 2;
    // The row is centred in the strip below the area: at height 800 its middle is at 756, halfway
    // between 712 and 800.
    const int y = height() - kMargin / 2 - kToolbarHeight / 2 - button.height() / 2;
    for (QWidget* w : {static_cast<QWidget*>(m_zoomOut), static_cast<QWidget*>(m_scaleLabel),
                       static_cast<QWidget*>(m_zoomIn), static_cast<QWidget*>(m_fit)}) {
        const int w_width = w == m_scaleLabel ? m_scaleLabel->width() : button.width();
        w->setGeometry(x, y, w_width, button.height());
        x += w_width + kButtonGap;
    }
    update();
}

// The anchor is the photo's own centre, so a panned photo keeps its offset as far as the clamping
// allows. From scale 1 the steps give 1.25, 1.5625 and so on; the tenth would pass 9.3 and stops
// at 8.
void PhotoViewer::zoomIn() { zoomAround(PhotoZoom::kStep, m_zoom.target().center()); }
void PhotoViewer::zoomOut() { zoomAround(1 / PhotoZoom::kStep, m_zoom.target().center()); }

void PhotoViewer::fit()
{
    m_zoom.reset();
    changed();
}

void PhotoViewer::zoomAround(qreal factor, const QPointF& anchor)
{
    if (m_image.isNull())
        return;
    m_zoom.zoomBy(factor, anchor);
    changed();
}

// Has to follow a change to m_zoom or m_pressed, since the label, buttons and cursor are not tied
// to them. It emits zoomChanged on pans and presses too, so a listener can receive the same scale
// several times.
void PhotoViewer::changed()
{
    const qreal scale = m_zoom.scale();
    m_scaleLabel->setText(QStringLiteral("%1 %").arg(std::lround(scale * 100)));
    m_scaleLabel->setAccessibleName(QStringLiteral("Zoom %1 %").arg(std::lround(scale * 100)));
    m_zoomOut->setEnabled(hasImage() && m_zoom.isZoomed());
    m_fit->setEnabled(hasImage() && m_zoom.isZoomed());
    m_zoomIn->setEnabled(hasImage() && scale < PhotoZoom::kMaxScale - 1e-6);
    setCursor(m_zoom.isZoomed() ? (m_pressed ? Qt::ClosedHandCursor : Qt::OpenHandCursor)
                                : Qt::ArrowCursor);
    update();
    Q_EMIT zoomChanged(scale);
}

bool PhotoViewer::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::NativeGesture: {
        // Touchpad pinches (macOS, and libinput under Wayland/X11 with Qt's support).
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // value() is the change since the previous event: 0.05 gives a factor of 1.05.
            // zoomBy() ignores a factor that is not positive.
            zoomAround(1 + gesture->value(), gesture->position());
            return true;
        }
        if (gesture->gestureType() == Qt::SmartZoomNativeGesture) {
            if (m_zoom.isZoomed())
                fit();
            else
                zoomAround(PhotoZoom::kDoubleClick, gesture->position());
            return true;
        }
        break;
    }
    case QEvent::Gesture: {
        // Touch-screen pinches, through Qt's gesture recogniser.
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
            if (pinch->state() == Qt::GestureStarted)
                m_pinchScale = 1.0;
            // totalScaleFactor() counts from the start of the pinch, so it is divided by the part
            // already applied: after 1.2, a total of 1.5 zooms by 1.25.
            const qreal total = pinch->totalScaleFactor();
            if (total > 0 && m_pinchScale > 0)
                zoomAround(total / m_pinchScale, mapFromGlobal(pinch->centerPoint()));
            m_pinchScale = total;
            gestures->accept(pinch);
            return true;
        }
        break;
    }
    default: break;
    }
    return QWidget::event(event);
}

void PhotoViewer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const TorvTheme& theme = currentTheme();
    p.fillRect(rect(), withOpacity(theme.color(ColorRole::PhotoTagFill), 0.94));
    // Must match the area in layoutArea(), or the clip and the photo's place would disagree.
    const QRectF area =
        QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin - kToolbarHeight);
    if (m_image.isNull()) {
        const qreal side = BrandedPhoto::kFailedIconSize;
        MaterialIcons::paint(
            p, QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side),
            QStringLiteral("image"), theme.color(ColorRole::MutedOnDark));
        return;
    }
    // The zoomed photo is cut to its area, so it never runs under the buttons.
    p.setClipRect(area);
    const QRectF target = m_zoom.target();
    p.drawImage(target, m_image);
    // Set before translate(), because a clip rectangle is read in the painter's current
    // coordinates. The watermark gets the size of the whole zoomed photo, not of the visible part.
    p.setClipRect(target.intersected(area));
    p.translate(target.topLeft());
    BrandedPhoto::paintWatermark(p, target.size());
}

void PhotoViewer::keyPressEvent(QKeyEvent* event)
{
    const qreal pan = kArrowPan;
    switch (event->key()) {
    case Qt::Key_Escape: dismiss(); return;
    case Qt::Key_Plus:
    case Qt::Key_Equal: zoomIn(); break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: zoomOut(); break;
    case Qt::Key_0: fit(); break;
    // An arrow moves the view that way: the photo slides the other.
    case Qt::Key_Left:
        // At scale 1 the offset has no room, so the clamping undoes the pan and the photo stays
        // centred.
        m_zoom.panBy({pan, 0});
        changed();
        break;
    case Qt::Key_Right:
        m_zoom.panBy({-pan, 0});
        changed();
        break;
    case Qt::Key_Up:
        m_zoom.panBy({0, pan});
        changed();
        break;
    case Qt::Key_Down:
        m_zoom.panBy({0, -pan});
        changed();
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: QWidget::keyPressEvent(event); return; // to the buttons
    default: break;
    }
    event->accept(); // the steps behind do not move while the photo is open
}

void PhotoViewer::wheelEvent(QWheelEvent* event)
{
    // A notch is 120; touchpads send smaller steps, which zoom by as much less.
    const qreal notches = event->angleDelta().y() / 120.0;
    // Powers add up: a half notch gives about 1.118, and two of them make one full 1.25 step.
    if (notches != 0)
        zoomAround(std::pow(PhotoZoom::kStep, notches), event->position());
    event->accept();
}

void PhotoViewer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_dragged = false;
    m_pressAt = m_lastDrag = event->position();
    changed();
}

void PhotoViewer::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    // The distance adds both axes: 2 across and 1 down is still a click, 3 and 1 starts a drag.
    // m_lastDrag still holds the press point then, so the first pan includes this distance.
    if (!m_dragged && (event->position() - m_pressAt).manhattanLength() < kDragSlop)
        return;
    m_dragged = true;
    m_zoom.panBy(event->position() - m_lastDrag);
    m_lastDrag = event->position();
    changed();
}

void PhotoViewer::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    const bool click = !m_dragged;
    changed();
    // A click beside the photo closes it; on the photo a click does nothing, so a
    // double-click can zoom and a drag can pan.
    if (click && !m_zoom.target().contains(event->position()))
        dismiss();
}

// Qt sends this in place of the second press, so m_pressed stays false and the release that
// follows is ignored.
void PhotoViewer::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_zoom.target().contains(event->position()))
        return;
    if (m_zoom.isZoomed())
        fit();
    else
        zoomAround(PhotoZoom::kDoubleClick, event->position());
}

// Deletion is deferred because a button's click or one of the viewer's own event handlers is still
// running when this is called.
void PhotoViewer::dismiss()
{
    Q_EMIT closed();
    hide();
    deleteLater();
}

} // namespace torv
