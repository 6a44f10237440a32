#include "features/shell/app_shell.h"

#include "branding/torvane_wordmark.h"
#include "features/auth/auth_screen.h"
#include "features/auth/choose_password_screen.h"
#include "features/home/home_screen.h"
#include "features/shell/offline_screen.h"
#include "features/shell/pulsing_mark.h"
#include "ui/common/fade_in.h"
#include "ui/common/themed_label.h"

#include <QStackedLayout>
#include <QVBoxLayout>

namespace torv {
namespace {

struct SplashStyle {
    PulsingMark::Style mark{.size = 72, .periodMs = 1200};
    int markToName = 26;
    qreal nameSize = 20;
    int nameToTagline = 10;
    FadeInStyle fade{.durationMs = 400};
};

// The booting stage: the pulsing mark, the name and the tag line, fading in as a whole.
// No time-out: it stays until the first evaluation decides.
class SplashView : public QWidget {
public:
    explicit SplashView(const SplashStyle& style = {})
    {
        setObjectName(QStringLiteral("splash"));
        auto* column = new QVBoxLayout(this);
        column->addStretch(1);
        column->addWidget(new PulsingMark(style.mark), 0, Qt::AlignHCenter);
        column->addSpacing(style.markToName);
        column->addWidget(new TorvaneWordmark(0, style.nameSize), 0, Qt::AlignHCenter);
        column->addSpacing(style.nameToTagline);
        column->addWidget(new ThemedLabel(QStringLiteral("Device disassembly made simple."),
                                          TextStyle::BodyMedium),
                          0, Qt::AlignHCenter);
        column->addStretch(1);
        fadeIn(this, style.fade);
    }
};

} // namespace

AppShell::AppShell(ShellDeps deps, QWidget* parent)
    : QWidget(parent)
    , m_deps(std::move(deps))
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("appShell"));
    GateController& gate = m_deps.gate;
    m_shown = gate.state().gate;
    m_current = build(m_shown);
    m_stack->addWidget(m_current);
    takeFocus();
    connect(&gate, &GateController::changed, this, &AppShell::follow);
}

void AppShell::takeFocus()
{
    // The shell itself holds the keyboard (it reacts to no key), so focus never falls on
    // whichever button comes first in the new screen: Space there could sign the user out.
    // A screen with a main control moves the focus there itself once it is shown.
    setFocus(Qt::OtherFocusReason);
}

QWidget* AppShell::build(Gate stage)
{
    switch (stage) {
    case Gate::Booting: return new SplashView;
    case Gate::SignedOut: return new AuthScreen(m_deps.auth);
    case Gate::Ready: return new HomeScreen(m_deps.home());
    case Gate::Offline: return new OfflineScreen(m_deps.gate);
    case Gate::ChoosingPassword: return new ChoosePasswordScreen(m_deps.auth, m_deps.gate);
    }
    return new QWidget;
}

void AppShell::follow(const GateState& state)
{
    if (state.gate == m_shown && m_current)
        return;
    m_shown = state.gate;
    // Before the new screen shows: showing it may move the focus to its main control (the
    // home search field), which must not be taken back afterwards.
    takeFocus();
    QWidget* next = build(m_shown);
    m_stack->addWidget(next);
    m_stack->setCurrentWidget(next);
    if (m_current) {
        m_stack->removeWidget(m_current);
        // Later: the old screen may be the sender of what led here.
        m_current->deleteLater();
    }
    m_current = next;
}

} // namespace torv
