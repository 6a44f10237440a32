#pragma once

#include "core/app_export.h"

#include <QWidget>

#include <functional>

namespace torv {

class AppState;
class Navigator;

// What the root is built around, handed to the builders of its parts.
struct RootContext {
    AppState& state;
    Navigator& navigator;
    QWidget& window;
};

// Builders of the two parts the root places: the title bar above the navigator and the
// navigator's first page. See root_parts.cpp for the ones the app uses.
struct RootParts {
    std::function<QWidget*(RootContext&)> titleBar;
    std::function<QWidget*(RootContext&)> firstPage;
};

// The root of the window: the title bar (46 px) above the navigator, which takes the rest.
// Follows the theme mode holder: a change switches the theme live with a cross-fade.
class TORV_APP_EXPORT TorvaneApp : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTitleBarHeight = 46;

    TorvaneApp(AppState& state, const RootParts& parts, QWidget* parent = nullptr);
    ~TorvaneApp() override;

    Navigator& navigator() const { return *m_navigator; }
    QWidget* titleBar() const { return m_titleBar; }

Q_SIGNALS:
    // Once, after the first paint of the window.
    void firstFramePainted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Navigator* m_navigator = nullptr;
    QWidget* m_titleBar = nullptr;
    bool m_painted = false;
};

} // namespace torv
