#pragma once

#include "core/app_export.h"

#include <QImage>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace torv {

// The shop logo's 72-pixel thumbnail: a spinner while busy, an image icon without a logo,
// otherwise the image clipped to the rounded corners, or a broken-image icon when the file
// cannot be read.
class TORV_APP_EXPORT LogoPreview : public QWidget {
    Q_OBJECT
public:
    enum class Shows { Spinner, NoLogo, Image, Broken };

    explicit LogoPreview(QWidget* parent = nullptr);

    // Reads the file again even for the same path: a new import replaces the file in place.
    void setLogo(const std::optional<QString>& path);
    void setBusy(bool busy);
    Shows shows() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> m_path;
    QImage m_image;
    bool m_busy = false;
    qreal m_angle = 0;
    QVariantAnimation* m_turn;
};

} // namespace torv
