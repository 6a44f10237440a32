#pragma once

#include "core/app_export.h"

#include <QWidget>

namespace torv {

// Stands in for the title bar until the shell provides it: the wordmark, a drag area
// (double click maximises or restores) and a close button.
class TORV_APP_EXPORT PlaceholderTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderTitleBar(QWidget& window, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QWidget& m_window;
};

} // namespace torv
