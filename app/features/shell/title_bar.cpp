/*
 * Builds the app's title bar as one row of widgets and keeps two parts of it in step with the
 * outside: the account buttons with the gate's state, the middle window button with the window's
 * maximised state. Clicks go out through the stored actions or straight to the window. The
 * window's state comes back through an event filter, so the button also follows changes made
 * outside the bar. m_maximized holds what setMaximized was last told, and the toggle takes its
 * direction from it.
 */
#include "features/shell/title_bar.h"

#include "branding/torvane_wordmark.h"
#include "core/theme/spacing.h"
#include "core/theme/theme_runtime.h"
#include "features/gate/gate_controller.h"
#include "features/shell/title_bar_parts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>

namespace torv {
namespace {

// These names are also keys: paintWindowGlyph in title_bar_parts.cpp compares against them, and a
// name it doesn't know is left to the icon font.
const QString kMaximizeGlyph = QStringLiteral("crop_square");
const QString kRestoreGlyph = QStringLiteral("filter_none");

constexpr int kLeftInset = 14; // before the wordmark
constexpr qreal kMarkSize = 20;
constexpr qreal kNameSize = 14;
constexpr int kButtonGap = Spacing::sm; // after the Invoice Studio pill and the gear

} // namespace

TitleBar::TitleBar(GateController& gate, QWidget& window, TitleBarActions actions, QWidget* parent)
    : QWidget(parent)
    , m_window(&window)
    , m_actions(std::move(actions))
    , m_jobs(new TitleGlyphButton(QStringLiteral("build"), QStringLiteral("Repair jobs"),
                                  TitleGlyphButton::kSettings))
    , m_studio(new InvoiceStudioPill)
    , m_settings(new TitleGlyphButton(QStringLiteral("settings"), QStringLiteral("Settings"),
                                      TitleGlyphButton::kSettings))
    , m_maximize(new TitleGlyphButton(kMaximizeGlyph, QStringLiteral("Maximize")))
{
    setObjectName(QStringLiteral("titleBar"));
    setFixedHeight(kHeight);
    m_settings->setObjectName(QStringLiteral("settings"));
    m_jobs->setObjectName(QStringLiteral("repairJobs"));
    m_maximize->setObjectName(QStringLiteral("maximize"));

    // The row is installed on the bar, so the widgets made without a parent get one as they are
    // added, and are deleted along with the bar.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kLeftInset, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new TorvaneWordmark(kMarkSize, kNameSize), 0, Qt::AlignVCenter);
    auto* drag = new TitleDragArea;
    // The one item with a stretch factor: it takes the spare width, pushes the buttons to the
    // right and grows when the account buttons are hidden.
    row->addWidget(drag, 1);
    row->addWidget(m_jobs, 0, Qt::AlignVCenter);
    row->addSpacing(kButtonGap);
    row->addWidget(m_studio, 0, Qt::AlignVCenter);
    row->addSpacing(kButtonGap);
    row->addWidget(m_settings, 0, Qt::AlignVCenter);
    row->addSpacing(kButtonGap);

    auto* windowButtons = new QWidget;
    // 138 by 46 px holds three default 46 px buttons side by side without spacing.
    windowButtons->setFixedSize(kWindowButtonsWidth, kHeight);
    auto* buttons = new QHBoxLayout(windowButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    auto* minimize = new TitleGlyphButton(QStringLiteral("minimize"), QStringLiteral("Minimize"));
    minimize->setObjectName(QStringLiteral("minimize"));
    auto* close = new TitleGlyphButton(QStringLiteral("close"), QStringLiteral("Close"),
                                       TitleGlyphButton::kClose);
    close->setObjectName(QStringLiteral("close"));
    buttons->addWidget(minimize);
    buttons->addWidget(m_maximize);
    buttons->addWidget(close);
    row->addWidget(windowButtons);

    connect(drag, &TitleDragArea::doubleClicked, this, &TitleBar::toggleMaximized);
    connect(minimize, &QAbstractButton::clicked, this, [this] {
        if (m_window)
            m_window->showMinimized();
    });
    connect(m_maximize, &QAbstractButton::clicked, this, &TitleBar::toggleMaximized);
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (m_window)
            m_window->close();
    });
    // m_studio is kept as a plain QWidget, which has no clicked signal, hence the cast.
    connect(qobject_cast<QAbstractButton*>(m_studio), &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so an action that was not set leaves the click
        // without effect.
        if (m_actions.openInvoiceStudio)
            m_actions.openInvoiceStudio();
    });
    connect(m_jobs, &QAbstractButton::clicked, this, [this] {
        if (m_actions.openRepairJobs)
            m_actions.openRepairJobs();
    });
    connect(m_settings, &QAbstractButton::clicked, this, [this] {
        if (m_actions.openSettings)
            m_actions.openSettings();
    });

    // The signal covers later changes; the direct call sets the buttons for the state the gate
    // already has.
    connect(&gate, &GateController::changed, this, &TitleBar::follow);
    follow(gate.state());

    // Listen to the window's state changes; the first answer arrives from the event loop
    // and is dropped if the bar is gone by then (the timer belongs to the bar).
    window.installEventFilter(this);
    QTimer::singleShot(0, this, [this] {
        if (m_window)
            setMaximized(m_window->isMaximized());
    });
    connect(&ThemeRuntime::instance(), &ThemeRuntime::changed, this, qOverload<>(&QWidget::update));
}

TitleBar::~TitleBar()
{
    // The QPointer turns null when the window is destroyed, so a bar that outlives it skips this.
    if (m_window)
        m_window->removeEventFilter(this);
}

bool TitleBar::showsAccountButtons() const
{
    // isHidden reports what setVisible asked for, so the answer holds even before the window is on
    // screen, where isVisible would be false.
    return !m_studio->isHidden() && !m_settings->isHidden();
}

void TitleBar::follow(const GateState& state)
{
    const bool show = state.gate == Gate::Ready && state.profile.has_value();
    m_jobs->setVisible(show);
    m_studio->setVisible(show);
    m_settings->setVisible(show);
}

// Shows a state the window already has and doesn't change the window. The glyph and tip name what
// a click would do next: with true, filter_none and "Restore".
void TitleBar::setMaximized(bool maximized)
{
    m_maximized = maximized;
    m_maximize->setGlyph(maximized ? kRestoreGlyph : kMaximizeGlyph);
    m_maximize->setToolTip(maximized ? QStringLiteral("Restore") : QStringLiteral("Maximize"));
    m_maximize->setAccessibleName(m_maximize->toolTip());
}

// Leaves m_maximized alone: the window's state change comes back through eventFilter, which
// updates the flag and the button.
void TitleBar::toggleMaximized()
{
    if (!m_window)
        return;
    if (m_maximized)
        m_window->showNormal();
    else
        m_window->showMaximized();
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event)
{
    // The same event comes for minimising and full screen, so the window is asked instead of
    // flipping the flag.
    if (watched == m_window && event->type() == QEvent::WindowStateChange)
        setMaximized(m_window->isMaximized());
    return QWidget::eventFilter(watched, event);
}

void TitleBar::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = currentTheme();
    QPainter p(this);
    p.fillRect(rect(), theme.color(ColorRole::TitleBarBackground));
    // Drawn after the background, on the last pixel row: y = 45 at a height of 46.
    p.fillRect(QRect(0, height() - 1, width(), 1), theme.color(ColorRole::Outline));
}

} // namespace torv
