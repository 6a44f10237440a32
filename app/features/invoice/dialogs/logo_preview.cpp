/*
 * Shows a logo thumbnail whose look is derived from three pieces of state: the path, the decoded
 * image and the busy flag. setLogo() and setBusy() change that state and schedule a repaint;
 * paintEvent() asks shows() which case applies and draws it. While busy, the animation feeds
 * m_angle and repaints for each step.
 */
#include "features/invoice/dialogs/logo_preview.h"

#include "core/theme/material_icons.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/spinner.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace torv {
namespace {

constexpr int kBox = 72;
constexpr qreal kRadius = 10;

} // namespace

LogoPreview::LogoPreview(QWidget* parent)
    : QWidget(parent)
    , m_turn(makeTurn(this, 1000, [this](qreal angle) {
        m_angle = angle;
        update();
    }))
{
    setFixedSize(kBox, kBox);
    setObjectName(QStringLiteral("logoPreview"));
}

void LogoPreview::setLogo(const std::optional<QString>& path)
{
    m_path = path;
    // Cleared first, so a path that fails to decode leaves a null image, which shows() reports as
    // Broken.
    m_image = {};
    if (path && !path->trimmed().isEmpty()) {
        QImageReader reader(*path);
        reader.setAutoTransform(true);
        // Decoded at about the thumbnail's size in device pixels, not the photo's.
        const QSize full = reader.size();
        // At a pixel ratio of 2 the side is 144, and a 4000 by 3000 photo is decoded at 192 by
        // 144: the shorter side still fills the box, so little detail is lost. The scaled size has
        // to be set before read().
        const int side = qRound(kBox * devicePixelRatioF());
        if (full.isValid() && (full.width() > side || full.height() > side))
            reader.setScaledSize(full.scaled(side, side, Qt::KeepAspectRatioByExpanding));
        m_image = reader.read();
    }
    update();
}

void LogoPreview::setBusy(bool busy)
{
    m_busy = busy;
    if (busy)
        m_turn->start();
    else
        m_turn->stop();
    update();
}

// The order matters: busy hides whatever logo is loaded, and a missing or blank path is told apart
// from a path whose image did not decode.
LogoPreview::Shows LogoPreview::shows() const
{
    if (m_busy)
        return Shows::Spinner;
    if (!m_path || m_path->trimmed().isEmpty())
        return Shows::NoLogo;
    return m_image.isNull() ? Shows::Broken : Shows::Image;
}

QSize LogoPreview::sizeHint() const { return {kBox, kBox}; }

void LogoPreview::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = currentTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on the pixel grid, which keeps it crisp
    // and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath rounded;
    rounded.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(rounded, theme.color(ColorRole::SurfaceVariant));

    const QColor muted = theme.color(ColorRole::Muted);
    const QRectF centre(QPointF(0, 0), QSizeF(28, 28));
    switch (shows()) {
    case Shows::Spinner: {
        QRectF spin(QPointF(0, 0), QSizeF(18, 18));
        spin.moveCenter(box.center());
        paintSpinnerArc(painter, spin, m_angle, theme.color(ColorRole::PrimaryInk), 2);
        break;
    }
    case Shows::NoLogo:
    case Shows::Broken: {
        QRectF icon = centre;
        icon.moveCenter(box.center());
        MaterialIcons::paint(painter, icon,
                             shows() == Shows::NoLogo ? QStringLiteral("image")
                                                      : QStringLiteral("broken_image"),
                             muted);
        break;
    }
    case Shows::Image: {
        // The whole logo, centred: a logo is not cropped.
        painter.save();
        painter.setClipPath(rounded);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The box is 71 wide after the inset, so the logo fits into 63 by 63 with at least 4 free
        // on each side; a 2:1 logo is drawn 63 by 31.5.
        const QSizeF fitted =
            QSizeF(m_image.size()).scaled(box.size() - QSizeF(8, 8), Qt::KeepAspectRatio);
        QRectF target(QPointF(0, 0), fitted);
        target.moveCenter(box.center());
        painter.drawImage(target, m_image);
        // Drops the clip again, which would otherwise cut off the outer half of the outline drawn
        // below.
        painter.restore();
        break;
    }
    }
    // Drawn last so that the outline lies over the fill and the image in each case.
    painter.setPen(QPen(theme.color(ColorRole::Outline), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rounded);
}

} // namespace torv
