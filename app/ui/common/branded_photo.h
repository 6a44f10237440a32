#pragma once

#include "core/app_export.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

class QPainter;

namespace torv {

class ImageCache;
class Spinner;

struct BrandedPhotoWatermarkStyle {
    qreal textSize = 13;
    qreal letterSpacing = 1.2;
    qreal angle = -0.5; // radians
    qreal stepX = 155;
    qreal stepY = 86;
};

struct BrandedPhotoTagStyle {
    qreal inset = 8;
    qreal boxOpacity = 0.82;
    qreal borderOpacity = 0.10;
    qreal radius = 8;
    qreal paddingH = 8;
    qreal paddingV = 5;
    qreal mark = 14;
    qreal gap = 5;
    qreal textSize = 10;
    qreal textOpacity = 0.92;
    qreal letterSpacing = 0.2;
};

// A guide photo from the network with the watermark over it and the brand tag in the
// lower right corner. While loading: a spinner; when it fails: a crossed-out image icon.
class TORV_APP_EXPORT BrandedPhoto : public QWidget {
    Q_OBJECT
public:
    enum class State { Loading, Loaded, Failed };

    using WatermarkStyle = BrandedPhotoWatermarkStyle;
    using TagStyle = BrandedPhotoTagStyle;
    static constexpr WatermarkStyle kWatermark{};
    static constexpr TagStyle kTag{};
    static constexpr qreal kSpinnerSize = 22;
    static constexpr qreal kFailedIconSize = 30;

    explicit BrandedPhoto(const QUrl& url, QWidget* parent = nullptr);
    BrandedPhoto(const QUrl& url, ImageCache& cache, QWidget* parent = nullptr);

    State state() const { return m_state; }
    QUrl url() const { return m_url; }

    // The watermark over a box of `size`, as the photo paints it.
    static void paintWatermark(QPainter& painter, const QSizeF& size);
    // The brand tag's box inside a photo of `size`.
    static QRectF tagRect(const QSizeF& size);

Q_SIGNALS:
    void stateChanged(torv::BrandedPhoto::State state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setState(State state);
    void paintTag(QPainter& painter) const;

    QUrl m_url;
    State m_state = State::Loading;
    QImage m_image;
    Spinner* m_spinner;
};

} // namespace torv
