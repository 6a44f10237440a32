#pragma once

#include "core/app_export.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

namespace torv {

class ImageCache;

// A step photo at full size over the whole page, fitted to it on a dark backdrop, with the
// watermark over the photo. Esc or a click closes it.
class TORV_APP_EXPORT PhotoViewer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 32;

    PhotoViewer(const QUrl& url, ImageCache& cache, QWidget* page);

    QUrl url() const { return m_url; }
    bool hasImage() const { return !m_image.isNull(); }

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dismiss();

    QUrl m_url;
    QImage m_image;
};

} // namespace torv
