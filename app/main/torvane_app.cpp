#include "main/torvane_app.h"

#include "core/theme/theme_runtime.h"
#include "core/theme/theme_transition.h"
#include "features/settings/theme_mode_notifier.h"
#include "main/navigator.h"
#include "state/app_state.h"

#include <QPainter>
#include <QVBoxLayout>

namespace torv {

TorvaneApp::TorvaneApp(AppState& state, const RootParts& parts, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("torvaneApp"));
    ThemeModeNotifier& themeMode = state.themeMode();
    ThemeRuntime::instance().apply(TorvTheme::forMode(themeMode.mode()));
    connect(&themeMode, &ThemeModeNotifier::changed, this, [this](ThemeMode mode) {
        applyThemeWithCrossFade(window(), TorvTheme::forMode(mode));
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_navigator = new Navigator(this);
    rootNavigatorKey().attach(m_navigator);

    RootContext context{state, *m_navigator, *this};
    m_titleBar = parts.titleBar ? parts.titleBar(context) : nullptr;
    if (!m_titleBar)
        m_titleBar = new QWidget; // an empty box holds the place
    m_titleBar->setParent(this);
    m_titleBar->setFixedHeight(kTitleBarHeight);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_navigator, 1);
    if (parts.firstPage) {
        if (QWidget* first = parts.firstPage(context))
            m_navigator->setFirstPage(first);
    }
}

TorvaneApp::~TorvaneApp() = default;

void TorvaneApp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), currentTheme().color(ColorRole::Background));
    if (!m_painted) {
        m_painted = true;
        Q_EMIT firstFramePainted();
    }
}

} // namespace torv
