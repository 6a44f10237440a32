/*
 * Builds the settings page and keeps its rows in step with the controllers behind them. The
 * constructor adds the sections from top to bottom, leaves out those whose services it was not
 * given, then connects signals and fills in the first values. showEmail() and showThemeMode() copy
 * the controllers' state into the widgets, at the start and on every change. The update check and
 * the sign-out run as coroutines that the page may not live to see finish, so they hold it through
 * a QPointer.
 */
#include "features/settings/settings_screen.h"

#include "features/voice/hands_free_controller.h"
#include "features/voice/voice_texts.h"

#include "branding/torvane_mark.h"
#include "core/theme/material_icons.h"
#include "core/theme/text_styles.h"
#include "core/theme/theme_runtime.h"
#include "core/theme/torv_style.h"
#include "features/gate/gate_controller.h"
#include "features/settings/coach_about.h"
#include "features/settings/offline_storage_row.h"
#include "features/settings/theme_mode_notifier.h"
#include "features/update/update_checks.h"
#include "ui/common/accessible_role.h"
#include "ui/common/buttons.h"
#include "ui/common/floating_notice.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/model_badge.h"
#include "ui/common/round_icon_button.h"
#include "ui/common/section_title.h"
#include "ui/common/themed_label.h"
#include "ui/common/toggle_switch.h"
#include "ui/common/torv_card.h"
#include "ui/navigation/navigator.h"

#include <QCoro/QCoroTask>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace torv {
namespace {

// The platform this build runs on, as the version line names it.
QString platformName()
{
#ifdef Q_OS_MACOS
    // Settled when the program is built; whatever is not macOS is named Linux.
    return QStringLiteral("Mac");
#else
    return QStringLiteral("Linux");
#endif
}

struct SettingsStyle {
    int maxWidth = 640;
    int paddingH = 48;
    int paddingV = 36;
    int sectionGap = 28;
    int titleToCard = 10;
    int headerGap = 12;
    RoundIconButton::Style back{.icon = 20};
    qreal rowIcon = 18;
    int rowIconGap = 12;
    int rowGap = 16; // between a row's label and its value
    qreal mark = 36;
    int markGap = 16;
    int aboutLineGap = 4;
    int badgeGap = 10;
    int buttonGap = 12;
};
constexpr SettingsStyle kStyle{};

// The box has no parent yet. It gets one when the caller adds it to the page's layout, and is
// deleted with the page.
QWidget* section(const QString& title, QWidget* content)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kStyle.titleToCard);
    column->addWidget(new SectionTitle(title));
    column->addWidget(new TorvCard(content));
    return box;
}

// An icon in `iconRole`, the gap and the label: the start of every row of the page.
QHBoxLayout* rowStart(QWidget* row, GlyphIcon* icon, const QString& label)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    layout->addSpacing(kStyle.rowIconGap);
    layout->addWidget(new ThemedLabel(label, TextStyle::BodyMedium), 0, Qt::AlignVCenter);
    // The stretch and the gap go in before the caller adds its value, which pushes the value to
    // the right edge and at least rowGap away from the label.
    layout->addStretch(1);
    layout->addSpacing(kStyle.rowGap);
    return layout;
}

} // namespace

// A row's value in body large, cut with an ellipsis when the row is too narrow for it.
class SettingsScreen::AccountValue : public QWidget {
public:
    AccountValue()
    {
        // The text is painted by hand, so without this role and the name set in setText() a screen
        // reader would find nothing to read.
        setAccessibleRole(this, QAccessible::StaticText);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    void setText(const QString& text)
    {
        m_text = text;
        setAccessibleName(text);
        // The size hint depends on the text, so the layout has to ask for it again; update() alone
        // would repaint at the old width.
        updateGeometry();
        update();
    }
    QString text() const { return m_text; }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(makeFont(TextStyle::BodyLarge));
        // Rounded up, because a width of 100.2 cut to 100 would leave the text too little room at
        // its own preferred size and bring the ellipsis.
        return QSize(qCeil(metrics.horizontalAdvance(m_text)), qCeil(metrics.height()));
    }
    QSize minimumSizeHint() const override
    {
        // Room for the ellipsis alone is the least width, which lets the layout squeeze a long
        // address instead of widening the page.
        const QFontMetricsF metrics(makeFont(TextStyle::BodyLarge));
        return QSize(qCeil(metrics.horizontalAdvance(QStringLiteral("…"))),
                     qCeil(metrics.height()));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QFont font = makeFont(TextStyle::BodyLarge);
        p.setFont(font);
        p.setPen(currentTheme().color(ColorRole::Text));
        const QString shown = QFontMetrics(font).elidedText(m_text, Qt::ElideRight, width());
        // The full text is offered as a tool tip just while it is cut. Whether it is cut depends
        // on the width, so this is settled at each paint.
        setToolTip(shown == m_text ? QString() : m_text);
        p.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }

private:
    QString m_text;
};

SettingsScreen::SettingsScreen(Deps deps, QWidget* parent)
    : QWidget(parent)
    , m_gate(&deps.gate)
    , m_themeMode(&deps.themeMode)
    , m_updates(deps.updates)
    , m_navigator(&deps.navigator)
    , m_webSite(deps.webSite)
    , m_version(deps.version)
{
    // Must come before buildAbout(), which adds the coach line only if this controller exists.
    if (deps.coach)
        m_coachAbout = new CoachAboutController(*deps.coach, this);
    const SettingsStyle& s = kStyle;
    setObjectName(QStringLiteral("settings"));
    setAutoFillBackground(true);
    // A click on the empty page gives it the keyboard, so Esc works there, while Tab passes over
    // the page itself.
    setFocusPolicy(Qt::ClickFocus);

    auto* column = new QWidget;
    // The limit is for the content, so the padding is added on both sides: 640 + 2 * 48 = 736.
    column->setMaximumWidth(s.maxWidth + 2 * s.paddingH);
    auto* content = new QVBoxLayout(column);
    content->setContentsMargins(s.paddingH, s.paddingV, s.paddingH, s.paddingV);
    content->setSpacing(s.sectionGap);
    content->addWidget(buildHeader());
    content->addWidget(section(QStringLiteral("Account"), buildAccount()));
    content->addWidget(section(QStringLiteral("Appearance"), buildAppearance()));
    if (deps.preferences)
        content->addWidget(
            section(QStringLiteral("Hands-free"), buildHandsFree(*deps.preferences)));
    // The row adds up both stores and clears both, so one of them alone is not enough to show it.
    if (deps.keptGuides && deps.photos)
        content->addWidget(section(QStringLiteral("Storage"),
                                   new OfflineStorageRow(*deps.keptGuides, *deps.photos)));
    content->addWidget(section(QStringLiteral("About"), buildAbout()));
    content->addWidget(buildActions());
    content->addStretch(1);

    auto* body = new QWidget;
    auto* centring = new QHBoxLayout(body);
    centring->setContentsMargins(0, 0, 0, 0);
    // A widget narrower than its layout cell is centred in it, so the capped column stays in the
    // middle of a wide window.
    centring->addWidget(column);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    // The body follows the viewport's width, so lines wrap and values shorten instead of asking
    // for the sideways scroll bar that is turned off below.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    scroll->setWidget(body);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // From here the whole tree belongs to the page, which findChildren() below relies on. It finds
    // the buttons that exist now; one added later would need the event filter installed by hand to
    // answer Enter.
    outer->addWidget(scroll);

    // Enter activates the focused control, as Space does, on every button of the page.
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        button->installEventFilter(this);
    installEventFilter(this); // Esc while the page itself has the keyboard

    if (m_gate)
        connect(m_gate, &GateController::changed, this, &SettingsScreen::showEmail);
    if (m_themeMode)
        connect(m_themeMode, &ThemeModeNotifier::changed, this, &SettingsScreen::showThemeMode);
    // The signals tell of later changes alone, so the present values are put in by hand. Both
    // calls need the widgets made by the build methods above.
    showEmail();
    showThemeMode();
}

QWidget* SettingsScreen::buildHeader()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kStyle.headerGap);
    auto* back =
        new RoundIconButton(QStringLiteral("arrow_back"), QStringLiteral("Back"), kStyle.back);
    back->setObjectName(QStringLiteral("back"));
    back->setFocusPolicy(Qt::StrongFocus);
    connect(back, &QAbstractButton::clicked, this, &SettingsScreen::closePage);
    row->addWidget(back, 0, Qt::AlignVCenter);
    row->addWidget(new ThemedLabel(kTitle, TextStyle::HeadlineMedium), 0, Qt::AlignVCenter);
    row->addStretch(1);
    return header;
}

QWidget* SettingsScreen::buildAccount()
{
    auto* row = new QWidget;
    QHBoxLayout* layout =
        rowStart(row, new GlyphIcon(QStringLiteral("mail"), kStyle.rowIcon, ColorRole::Muted),
                 QStringLiteral("Email"));
    m_email = new AccountValue;
    m_email->setObjectName(QStringLiteral("email"));
    layout->addWidget(m_email, 1, Qt::AlignVCenter);
    return row;
}

QWidget* SettingsScreen::buildAppearance()
{
    auto* row = new QWidget;
    m_themeIcon = new GlyphIcon(QStringLiteral("dark_mode"), kStyle.rowIcon, ColorRole::PrimaryInk);
    m_themeIcon->setObjectName(QStringLiteral("themeIcon"));
    QHBoxLayout* layout = rowStart(row, m_themeIcon, QStringLiteral("Dark mode"));
    m_themeSwitch = new ToggleSwitch;
    m_themeSwitch->setObjectName(QStringLiteral("darkMode"));
    m_themeSwitch->setFocusPolicy(Qt::StrongFocus);
    m_themeSwitch->setAccessibleName(QStringLiteral("Dark mode"));
    // A click, the keyboard or a screen reader's toggle (which does not click) flips the
    // mode; the mode moves the switch back, so setting it to the mode it shows changes nothing.
    connect(m_themeSwitch, &QAbstractButton::toggled, this, [this](bool dark) {
        // With the mode light, switching on gives dark = true against false, so the mode is
        // toggled. When showThemeMode() then sets the switch, the two already agree and the mode
        // is left alone, which ends the round.
        if (m_themeMode && dark != (m_themeMode->mode() == ThemeMode::Dark))
            m_themeMode->toggle();
        // Called whether or not the mode changed, so the switch falls back to the real mode if
        // toggling had no effect, or to dark if there is no notifier.
        showThemeMode();
    });
    layout->addWidget(m_themeSwitch, 0, Qt::AlignVCenter);
    return row;
}

QWidget* SettingsScreen::buildHandsFree(PreferencesStore& preferences)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kStyle.rowGap);
    auto* row = new QWidget;
    QHBoxLayout* layout = rowStart(
        row, new GlyphIcon(QStringLiteral("record_voice_over"), kStyle.rowIcon, ColorRole::Muted),
        voicetext::kReadStepsAloud);
    m_readAloud = new ToggleSwitch;
    m_readAloud->setObjectName(QStringLiteral("readStepsAloud"));
    m_readAloud->setFocusPolicy(Qt::StrongFocus);
    m_readAloud->setAccessibleName(voicetext::kReadStepsAloud);
    // Set before the signal is connected, so showing the stored choice does not write it back to
    // the store.
    m_readAloud->setChecked(HandsFreeController::readAloudSetting(preferences));
    // The handler keeps a reference to the preferences, which therefore must outlive the switch.
    connect(m_readAloud, &QAbstractButton::toggled, this, [this, &preferences](bool on) {
        // A store that cannot be written shows the switch as it still is.
        if (!HandsFreeController::setReadAloudSetting(preferences, on)) {
            // Without the blocker, putting the switch back would emit toggled() again and start
            // another attempt to save.
            const QSignalBlocker quiet(m_readAloud);
            m_readAloud->setChecked(!on);
        }
    });
    layout->addWidget(m_readAloud, 0, Qt::AlignVCenter);
    column->addWidget(row);
    auto* privacy = new ThemedLabel(voicetext::kPrivacy, TextStyle::BodySmall);
    privacy->setObjectName(QStringLiteral("voicePrivacy"));
    privacy->setColorRole(ColorRole::Muted);
    privacy->setWordWrap(true);
    column->addWidget(privacy);
    return box;
}

QWidget* SettingsScreen::buildAbout()
{
    const SettingsStyle& s = kStyle;
    auto* about = new QWidget;
    auto* row = new QHBoxLayout(about);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(s.markGap);
    row->addWidget(new TorvaneMark(s.mark), 0, Qt::AlignTop);

    auto* lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(s.aboutLineGap);
    auto* version = new ThemedLabel(QStringLiteral("Torvane AI for ") + platformName() +
                                        QStringLiteral(" — v") + m_version,
                                    TextStyle::TitleMedium);
    version->setObjectName(QStringLiteral("version"));
    lines->addWidget(version);
    lines->addWidget(
        new ThemedLabel(QStringLiteral("Device disassembly made simple."), TextStyle::BodySmall));
    // The layout already puts 4 between lines, so 10 - 4 = 6 more bring the gap above the badge to
    // 10.
    lines->addSpacing(s.badgeGap - s.aboutLineGap);
    lines->addWidget(new ModelBadge(false), 0, Qt::AlignLeft);
    if (m_coachAbout) {
        // Starts with the controller's present value, which is "checking" until the first reply;
        // showEvent() is what asks the server.
        m_coachLine = new ThemedLabel(coachAboutText(m_coachAbout->value()), TextStyle::BodySmall);
        m_coachLine->setObjectName(QStringLiteral("coachModel"));
        m_coachLine->setWordWrap(true);
        m_coachLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The label is the connection's context object, so the handler is dropped together with
        // the label it writes to.
        connect(m_coachAbout, &CoachAboutController::changed, m_coachLine,
                [label = m_coachLine](const CoachAbout& value) {
                    label->setPlainText(coachAboutText(value));
                });
        lines->addWidget(m_coachLine);
    }
    auto* link = makeButton(m_webSite.host(), ButtonVariant::Text, QStringLiteral("public"));
    link->setObjectName(QStringLiteral("webSite"));
    link->setCursor(Qt::PointingHandCursor);
    // A copy for the handler, which then needs nothing from the page. The button shows just the
    // host, but the click opens the full address.
    const QUrl site = m_webSite;
    connect(link, &QAbstractButton::clicked, this, [site] { QDesktopServices::openUrl(site); });
    lines->addWidget(link, 0, Qt::AlignLeft);
    row->addLayout(lines, 1);
    return about;
}

QWidget* SettingsScreen::buildActions()
{
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kStyle.buttonGap);
    auto* check = makeButton(QStringLiteral("Check for updates"), ButtonVariant::Outlined,
                             QStringLiteral("update"));
    check->setObjectName(QStringLiteral("checkForUpdates"));
    connect(check, &QAbstractButton::clicked, this, &SettingsScreen::checkForUpdates);
    row->addWidget(check);
    auto* signOutButton =
        makeButton(QStringLiteral("Sign out"), ButtonVariant::Outlined, QStringLiteral("logout"));
    signOutButton->setObjectName(QStringLiteral("signOut"));
    setButtonAccent(signOutButton, ColorRole::Error);
    // Replaces the icon given to makeButton() with the same glyph in the error ink, to go with the
    // accent set above.
    signOutButton->setIcon(MaterialIcons::icon(QStringLiteral("logout"), ColorRole::ErrorInk));
    connect(signOutButton, &QAbstractButton::clicked, this, &SettingsScreen::signOut);
    row->addWidget(signOutButton);
    row->addStretch(1);
    return actions;
}

QString SettingsScreen::shownEmail() const { return m_email->text(); }

void SettingsScreen::showEmail()
{
    std::optional<QString> email;
    if (m_gate && m_gate->state().profile)
        email = m_gate->state().profile->email;
    // No gate, no profile and an empty address all end in the same placeholder text.
    m_email->setText(email && !email->isEmpty() ? *email : kNoEmail);
}

void SettingsScreen::showThemeMode()
{
    // Without a notifier the page shows dark. The switch emits toggled() only when its state
    // really changes, so calling this from that signal's handler comes to rest.
    const bool dark = !m_themeMode || m_themeMode->mode() == ThemeMode::Dark;
    m_themeIcon->setGlyph(dark ? QStringLiteral("dark_mode") : QStringLiteral("light_mode"));
    m_themeSwitch->setChecked(dark);
}

void SettingsScreen::closePage()
{
    // Pops just while this page is on top; otherwise the call would close whichever page lies
    // above it.
    if (m_navigator && m_navigator->currentPage() == this)
        m_navigator->pop();
}

void SettingsScreen::checkForUpdates()
{
    FloatingNotice::show(this, kChecking);
    // The page is held weakly and tested after the wait, since it may be closed meanwhile. The
    // update checks are held by reference and must outlive the request.
    [](QPointer<SettingsScreen> self, UpdateChecks& updates) -> QCoro::Task<void> {
        // The outcome is read from the phase after the wait. Idle with an answer means up to date,
        // Idle without one shows the failure notice, and Error shows its own text if it has any.
        // Other phases leave the page silent.
        co_await updates.check();
        if (!self)
            co_return;
        // An update found is the update gate's to show; this page says nothing more.
        // "Up to date" only when the endpoint said so; silence is not an answer.
        if (updates.phase() == UpdatePhase::Idle)
            FloatingNotice::show(self, updates.lastCheckAnswered() ? kUpToDate : kCheckFailed,
                                 updates.lastCheckAnswered() ? FloatingNotice::Kind::Info
                                                             : FloatingNotice::Kind::Error);
        else if (updates.phase() == UpdatePhase::Error && !updates.error().isEmpty())
            FloatingNotice::show(self, updates.error());
    }(this, m_updates);
}

void SettingsScreen::signOut()
{
    // Both objects may go away independently: the gate is tested before the request starts, the
    // page and its navigator after it.
    [](QPointer<SettingsScreen> self, QPointer<GateController> gate) -> QCoro::Task<void> {
        if (!gate)
            co_return;
        try {
            co_await gate->signOut();
        } catch (...) {
            // The gate shows the sign-in screen once the local session is gone; the page
            // stays above it and says nothing.
            co_return;
        }
        // Reached only when signing out succeeded; it drops the pages stacked over the first one,
        // this page included.
        if (self && self->m_navigator)
            self->m_navigator->popToFirst();
    }(this, m_gate);
}

bool SettingsScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // Covers both the main Enter key and the one on the keypad. Returning true keeps the press
        // from the button itself, so it acts once.
        if (button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            button->click();
            return true;
        }
        // Applies to the page and to its buttons alike, since the filter sits on both; a button
        // holding the keyboard does not keep Esc from closing the page.
        if (key == Qt::Key_Escape) {
            closePage();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString SettingsScreen::shownCoach() const
{
    // The line is missing when the page was given no coach service, and an empty text stands for
    // that.
    return m_coachLine ? m_coachLine->plainText() : QString();
}

void SettingsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // those do not ask the server again, while opening the page does.
    if (m_coachAbout && !event->spontaneous())
        m_coachAbout->refresh();
    // The page takes the keyboard, so Esc and Tab work at once.
    QWidget* focused = focusWidget();
    // A control inside the page that is already its focus widget is left alone, so showing the
    // page again does not take the keyboard from it.
    if (!focused || !isAncestorOf(focused))
        setFocus(Qt::OtherFocusReason);
}

} // namespace torv
