#pragma once

#include "core/app_export.h"

#include <QWidget>

namespace torv {

// A 1-pixel line in the outline colour, horizontal unless told otherwise.
class TORV_APP_EXPORT Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation m_orientation;
};

} // namespace torv
