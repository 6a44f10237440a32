#include "main/torvane_app.h"

#include "build_settings.h"
#include "core/theme/theme_runtime.h"
#include "core/version/app_version.h"
#include "features/invoice/panels/studio_controllers.h"
#include "features/invoice/screens/invoice_studio_screen.h"
#include "features/invoice/screens/studio_platform.h"
#include "features/jobs/page/job_guide.h"
#include "features/jobs/page/jobs_screen.h"
#include "features/settings/settings_screen.h"
#include "features/settings/theme_mode_notifier.h"
#include "features/shell/app_shell.h"
#include "features/shell/title_bar.h"
#include "features/update/update_gate.h"
#include "state/app_state.h"
#include "state/screen_deps.h"
#include "ui/common/image_cache.h"
#include "ui/navigation/navigator.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace torv {
namespace {

// Pushes the Invoice Studio page; its Back pops it again.
std::function<void()> pushInvoiceStudio(Navigator& navigator, AppState& state)
{
    QPointer<Navigator> target(&navigator);
    return [target, &state] {
        if (!target)
            return;
        static SystemStudioChoosers choosers; // stateless: the platform's own dialogs
        StudioEnvironment environment{
            StudioControllers{state.invoiceDraft(), state.invoiceSettings()}, choosers, [target] {
                if (target)
                    target->pop();
            }};
        environment.records = &state.invoiceRecords();
        environment.push = [target](QWidget* page) {
            if (target)
                target->push(page);
            else
                delete page;
        };
        target->push(new InvoiceStudioScreen(std::move(environment)));
    };
}

// Pushes the jobs list, once however often the button is pressed; its Back pops it again.
std::function<void()> pushRepairJobs(Navigator& navigator, AppState& state)
{
    QPointer<Navigator> target(&navigator);
    return [target, &state] {
        if (!target || qobject_cast<JobsScreen*>(target->currentPage()))
            return;
        // "Bill this repair" fills the studio's draft, then shows the studio over the list.
        auto* page = new JobsScreen(
            state.repairJobs(),
            [target] {
                if (target)
                    target->pop();
            },
            pushInvoiceStudio(*target, state));
        static SystemStudioChoosers choosers; // stateless: the platform's own print dialog
        page->enablePrinting(choosers, state.invoiceSettings());
        page->enableGuides(guideOpenerDeps(state), state.stepOutbox());
        target->push(page);
    };
}

} // namespace

TorvaneApp::TorvaneApp(AppState& state, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("torvaneApp"));
    ThemeModeNotifier& themeMode = state.themeMode();
    ThemeRuntime::instance().apply(TorvTheme::forMode(themeMode.mode()));
    // Made now, not on first use: the reachability follows every request from the start, and
    // steps and coach messages an earlier run could not deliver go out as soon as the user
    // is signed in.
    state.reachability();
    state.stepOutbox();
    state.chatOutbox();
    connect(&themeMode, &ThemeModeNotifier::changed, this,
            [this](ThemeMode mode) { m_themeFade.apply(window(), TorvTheme::forMode(mode)); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_navigator = new Navigator(this);
    // The title bar lives above the navigator and opens its pages there.
    TitleBarActions actions;
    actions.openInvoiceStudio = pushInvoiceStudio(*m_navigator, state);
    actions.openRepairJobs = pushRepairJobs(*m_navigator, state);
    actions.openSettings = [navigator = QPointer<Navigator>(m_navigator), &state] {
        // One settings page at a time, however often the button is pressed.
        if (!navigator || qobject_cast<SettingsScreen*>(navigator->currentPage()))
            return;
        navigator->push(new SettingsScreen({.gate = state.gate(),
                                            .themeMode = state.themeMode(),
                                            .updates = state.updates(),
                                            .navigator = *navigator,
                                            .webSite = QUrl(QString::fromUtf8(build::webHost)),
                                            .version = appVersion(),
                                            .coach = &state.api(),
                                            .keptGuides = &state.offlineGuides(),
                                            .photos = &ImageCache::shared(),
                                            .preferences = &state.preferences()}));
    };
    // A guide opened for a repair job offers to bill it once it is finished.
    offerBillingOnFinish(
        *m_navigator, [&state]() -> JobsController& { return state.repairJobs(); },
        pushInvoiceStudio(*m_navigator, state));
    m_titleBar = new TitleBar(state.gate(), *this, std::move(actions), this);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_navigator, 1);
    // An update that blocks the app takes the first page instead of the shell.
    m_navigator->setFirstPage(new UpdateGate(state.updateController(),
                                             [&state] { return new AppShell(shellDeps(state)); }));
}

TorvaneApp::~TorvaneApp() = default;

void TorvaneApp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), currentTheme().color(ColorRole::Background));
    // Later repaints only fill the background, so the signal comes once per widget.
    if (!m_painted) {
        m_painted = true;
        Q_EMIT firstFramePainted();
    }
}

} // namespace torv
