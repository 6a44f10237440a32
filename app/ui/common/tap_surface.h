#pragma once

#include "core/app_export.h"

#include <QWidget>

#include <functional>

namespace torv {

// A widget that acts as one button: a left click released inside it, or Enter or Space while
// it has the focus, runs its action. It shows the pointing hand and gets hover events; what
// it looks like is up to the subclass.
class TORV_APP_EXPORT TapSurface : public QWidget {
public:
    explicit TapSurface(std::function<void()> onTap, QWidget* parent = nullptr);

    void tap() { m_onTap(); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> m_onTap;
};

} // namespace torv
