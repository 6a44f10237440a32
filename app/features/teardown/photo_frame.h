#pragma once

#include "core/app_export.h"

#include <QUrl>
#include <QWidget>

namespace torv {

class BrandedPhoto;
class ImageCache;

// A branded photo cropped to fill a box with rounded corners: a fixed height, or a 4:3 box
// whose height follows its width. Clicking it emits `clicked`.
class TORV_APP_EXPORT PhotoFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kRadius = 14;

    // `fixedHeight` 0: 4:3.
    PhotoFrame(const QUrl& url, ImageCache& cache, int fixedHeight = 0, QWidget* parent = nullptr);

    BrandedPhoto* photo() const { return m_photo; }
    QUrl url() const;

    bool hasHeightForWidth() const override { return m_fixedHeight == 0; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BrandedPhoto* m_photo;
    int m_fixedHeight;
};

} // namespace torv
