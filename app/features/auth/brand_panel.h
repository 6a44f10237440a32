#pragma once

#include <QWidget>

namespace torv {

// The left side of the sign-in page: always dark, on a diagonal gradient, with the pitch
// and three feature lines. Slides in from the left while it fades in over `fadeMs`.
class AuthBrandPanel : public QWidget {
    Q_OBJECT
public:
    explicit AuthBrandPanel(int fadeMs, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace torv
