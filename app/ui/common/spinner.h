#pragma once

#include "core/app_export.h"

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace torv {

// The theme's progress indicator: an amber arc turning without end.
class TORV_APP_EXPORT Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(qreal size = 22, qreal stroke = 2, QWidget* parent = nullptr);
    void setColor(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    qreal m_size;
    qreal m_stroke;
    QColor m_colour;
    qreal m_angle = 0;
    QVariantAnimation* m_turn;
};

} // namespace torv
