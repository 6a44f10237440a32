#pragma once

#include "core/app_export.h"

#include <QPixmap>
#include <QWidget>

namespace torv {

// The square brand image at `size` pixels, white or amber, smoothly scaled.
class TORV_APP_EXPORT TorvaneMark : public QWidget {
    Q_OBJECT
public:
    explicit TorvaneMark(qreal size, bool white = false, QWidget* parent = nullptr);

    qreal markSize() const { return m_size; }
    bool isWhite() const { return m_white; }
    QSize sizeHint() const override;

    // The shipped image ("assets/branding/glyph.png" or "mark_white.png").
    static const QPixmap& image(bool white);
    static void paint(QPainter& painter, const QRectF& box, bool white);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_size;
    bool m_white;
};

} // namespace torv
