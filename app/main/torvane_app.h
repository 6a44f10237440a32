#pragma once

#include "core/app_export.h"
#include "core/theme/theme_transition.h"

#include <QWidget>

namespace torv {

class AppState;
class Navigator;
class TitleBar;

// The root of the window: the title bar (46 px) above the navigator, which takes the rest
// and starts with the app shell. Follows the theme mode holder: a change switches the theme
// live with a cross-fade.
class TORV_APP_EXPORT TorvaneApp : public QWidget {
    Q_OBJECT
public:
    explicit TorvaneApp(AppState& state, QWidget* parent = nullptr);
    ~TorvaneApp() override;

    Navigator& navigator() const { return *m_navigator; }
    TitleBar& titleBar() const { return *m_titleBar; }

Q_SIGNALS:
    // Once, after the first paint of the window.
    void firstFramePainted();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Navigator* m_navigator = nullptr;
    TitleBar* m_titleBar = nullptr;
    bool m_painted = false;
    ThemeCrossFade m_themeFade;
};

} // namespace torv
