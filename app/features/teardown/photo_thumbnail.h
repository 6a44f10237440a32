#pragma once

#include "core/app_export.h"

#include <QAbstractButton>
#include <QImage>
#include <QUrl>

namespace torv {

class ImageCache;

// A 72 × 54 step photo from the image cache; the selected one has a 2-pixel amber border,
// the others a 1-pixel outline border.
class TORV_APP_EXPORT PhotoThumbnail : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr QSize kSize{72, 54};
    static constexpr qreal kRadius = 8;

    PhotoThumbnail(const QUrl& url, ImageCache& cache, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QUrl url() const { return m_url; }
    QSize sizeHint() const override { return kSize; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QUrl m_url;
    QImage m_image;
    bool m_selected = false;
};

} // namespace torv
