#pragma once

#include <QWidget>

namespace torv {

// The left side of the sign-in page: always dark, on a diagonal gradient, with the pitch
// and three feature lines. Slides in from the left while it fades in.
class AuthBrandPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 56;

    explicit AuthBrandPanel(int fadeMs, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace torv
