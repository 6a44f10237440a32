/*
 * Keeps one page in a stacked layout, the app's widget or an update screen, and picks it from the
 * UpdateState given to setState(). The buttons and the dialog call back through UpdateActions;
 * with a controller attached these reach its methods, and the resulting state change comes back
 * through stateChanged as the next setState(). The dialog is started from the event loop by
 * offer(), which uses the state stored at that time, not the one that queued it.
 */
#include "features/update/update_gate.h"

#include "branding/torvane_mark.h"
#include "features/update/optional_update_dialog.h"
#include "features/update/update_controller.h"
#include "features/update/update_progress_bar.h"
#include "ui/common/buttons.h"
#include "ui/common/centred.h"
#include "ui/common/spinner.h"
#include "ui/common/themed_label.h"

#include <QCoro/QCoroTask>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace torv {
namespace {

// The spacings follow the column from top to bottom: mark, 22, title, 10, text, 24, control. While
// downloading, the control is the bar, 8, then the percentage.
struct ScreenStyle {
    int maxWidth = 460;
    int padding = 36;
    qreal mark = 64;
    int markToTitle = 22;
    int titleToText = 10;
    int textToControl = 24;
    int barToPercent = 8;
    int betweenButtons = 10;
    Spinner::Style spinner{.size = 26};
};
constexpr ScreenStyle kStyle{};

struct ScreenTexts {
    QString title;
    QString text;
};

// Idle and Optional have no update screen and give two empty strings. The switch has no default,
// so a compiler that warns about unhandled enumerators points here when a phase is added.
ScreenTexts textsFor(const UpdateState& state)
{
    switch (state.phase) {
    case UpdatePhase::Mandatory:
        return {QStringLiteral("A required update is available"),
                QStringLiteral("You need the latest version to keep using Torvane AI. The update "
                               "will install automatically.")};
    case UpdatePhase::Downloading:
        return {state.mandatory() ? QStringLiteral("A required update is downloading")
                                  : QStringLiteral("Downloading the update…"),
                QStringLiteral("Getting ") +
                    (state.info ? state.info->releaseTitle : QStringLiteral("the latest version")) +
                    QStringLiteral(" — this only takes a moment.")};
    case UpdatePhase::Installing:
        return {QStringLiteral("Installing the update…"),
                QStringLiteral("Torvane AI will restart in a moment. Please wait.")};
    case UpdatePhase::Error:
        // The controller sets a message with its failures; the fallback serves an Error state that
        // carries none.
        return {QStringLiteral("Update didn't complete"),
                state.error.value_or(QStringLiteral("Something went wrong. Please try again."))};
    case UpdatePhase::RelocateRequired:
#if defined(__APPLE__)
        return {QStringLiteral("Move Torvane AI to your Applications folder"),
                QStringLiteral("Torvane AI needs to live in /Applications before it can install "
                               "updates. We'll move it for you and relaunch.")};
#else
        // Where the Linux host moves the app folder.
        return {QStringLiteral("Move Torvane AI to your home folder"),
                QStringLiteral("Torvane AI needs to live in ~/.local/opt before it can install "
                               "updates. We'll move it for you and relaunch.")};
#endif
    case UpdatePhase::Idle:
    case UpdatePhase::Optional: break;
    }
    return {};
}

// The full page shown while an update blocks the app: mark, title, text and the phase's
// control. Progress moves the bar in place; any other change builds a new screen.
class UpdateScreen : public QWidget {
public:
    // The labels and controls are created without a parent. The layout hands them to this screen,
    // which then deletes them with itself.
    UpdateScreen(const UpdateState& state, const UpdateActions& actions)
        : m_phase(state.phase)
        , m_mandatory(state.mandatory())
    {
        setObjectName(QStringLiteral("updateScreen"));
        QVBoxLayout* content = centredColumn(*this, kStyle.maxWidth, kStyle.padding);
        content->addWidget(new TorvaneMark(kStyle.mark), 0, Qt::AlignHCenter);
        content->addSpacing(kStyle.markToTitle);
        const ScreenTexts texts = textsFor(state);
        auto* title = new ThemedLabel(texts.title, TextStyle::HeadlineSmall);
        title->setObjectName(QStringLiteral("updateScreenTitle"));
        title->setAlignment(Qt::AlignHCenter);
        title->setWordWrap(true);
        content->addWidget(title);
        content->addSpacing(kStyle.titleToText);
        m_text = new ThemedLabel(texts.text, TextStyle::BodyMedium);
        m_text->setObjectName(QStringLiteral("updateScreenText"));
        m_text->setAlignment(Qt::AlignHCenter);
        m_text->setWordWrap(true);
        content->addWidget(m_text);
        content->addSpacing(kStyle.textToControl);
        addControl(*content, state, actions);
    }

    // Whether this screen can stay up for `state`. Title, text and buttons are built once from the
    // phase and the mandatory flag, so a difference in either needs a new screen, while
    // Downloading at 0.2 and at 0.6 share one.
    bool shows(const UpdateState& state) const
    {
        return state.phase == m_phase && state.mandatory() == m_mandatory;
    }
    void setProgress(double progress)
    {
        // Screens of other phases have no bar and ignore progress. The bar and the percentage are
        // created together, so one test covers both.
        if (!m_bar)
            return;
        m_bar->setProgress(progress);
        m_percent->setPlainText(progressPercent(progress));
    }

private:
    void addControl(QVBoxLayout& content, const UpdateState& state, const UpdateActions& actions)
    {
        // Neither Mandatory nor Installing has a fraction to show, hence a spinner instead of the
        // bar.
        switch (state.phase) {
        case UpdatePhase::Mandatory:
        case UpdatePhase::Installing:
            content.addWidget(new Spinner(kStyle.spinner), 0, Qt::AlignHCenter);
            return;
        case UpdatePhase::Downloading:
            m_bar = new UpdateProgressBar;
            m_bar->setObjectName(QStringLiteral("updateProgress"));
            content.addWidget(m_bar);
            content.addSpacing(kStyle.barToPercent);
            m_percent = new ThemedLabel(QString(), TextStyle::BodyMedium);
            m_percent->setObjectName(QStringLiteral("updatePercent"));
            m_percent->setColorRole(ColorRole::Muted);
            m_percent->setAlignment(Qt::AlignHCenter);
            content.addWidget(m_percent);
            // Needs both widgets to exist. A download that starts at 0.0 shows the sweeping bar
            // with "0%" under it.
            setProgress(state.progress);
            return;
        case UpdatePhase::Error: {
            auto* row = new QHBoxLayout;
            row->setSpacing(kStyle.betweenButtons);
            row->addStretch(1);
            auto* retry = makeButton(QStringLiteral("Try again"), ButtonVariant::Filled,
                                     QStringLiteral("refresh"));
            retry->setObjectName(QStringLiteral("updateRetry"));
            // The lambda holds its own copy of the action, so it does not depend on the `actions`
            // reference after construction. With `this` as context the connection ends with the
            // screen.
            connect(retry, &QPushButton::clicked, this, [run = actions.startUpdate] { run(); });
            row->addWidget(retry);
            // Only an optional update can be put off; for a mandatory one, retrying is the sole
            // choice.
            if (!state.mandatory()) {
                auto* later = makeButton(QStringLiteral("Later"), ButtonVariant::Outlined);
                later->setObjectName(QStringLiteral("updateLater"));
                connect(later, &QPushButton::clicked, this,
                        [run = actions.dismissOptional] { run(); });
                row->addWidget(later);
            }
            row->addStretch(1);
            content.addLayout(row);
            // The button joins this screen only when its row is added to the layout, so focus is
            // requested after that.
            retry->setFocus(Qt::OtherFocusReason);
            return;
        }
        case UpdatePhase::RelocateRequired: {
            auto* move = makeButton(QStringLiteral("Move now"), ButtonVariant::Filled,
                                    QStringLiteral("drive_file_move"));
            move->setObjectName(QStringLiteral("updateMove"));
            // A failed move comes back as an Error state, which replaces this screen with the one
            // that offers a retry.
            connect(move, &QPushButton::clicked, this, [run = actions.relocate] { run(); });
            content.addWidget(move, 0, Qt::AlignHCenter);
            move->setFocus(Qt::OtherFocusReason);
            return;
        }
        case UpdatePhase::Idle:
        case UpdatePhase::Optional: return;
        }
    }

    // The phase and flag this screen was built for, compared by shows() and not changed
    // afterwards.
    UpdatePhase m_phase;
    bool m_mandatory;
    ThemedLabel* m_text = nullptr;
    // Null except on a Downloading screen, as is m_percent.
    UpdateProgressBar* m_bar = nullptr;
    ThemedLabel* m_percent = nullptr;
};

// Binds the actions to a controller. They are copied into the gate and its buttons, which may
// outlive the controller, so they hold a QPointer and do nothing once it is gone. The tasks
// returned by startUpdate() and relocate() are dropped; the coroutines run on without them.
UpdateActions actionsOf(UpdateController& controller)
{
    const QPointer<UpdateController> c(&controller);
    return {.startUpdate =
                [c] {
                    if (c)
                        c->startUpdate();
                },
            .dismissOptional =
                [c] {
                    if (c)
                        c->dismissOptional();
                },
            .relocate =
                [c] {
                    if (c)
                        c->relocate();
                }};
}

} // namespace

UpdateGate::UpdateGate(UpdateController& controller, std::function<QWidget*()> makeApp,
                       QWidget* parent)
    : UpdateGate(controller.state(), actionsOf(controller), std::move(makeApp), parent)
{
    // The delegated constructor has already shown the controller's present state; the signal
    // brings the later ones.
    connect(&controller, &UpdateController::stateChanged, this, &UpdateGate::setState);
}

UpdateGate::UpdateGate(const UpdateState& state, UpdateActions actions,
                       std::function<QWidget*()> makeApp, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_makeApp(std::move(makeApp))
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("updateGate"));
    // Builds the first page, so m_actions, m_makeApp and m_stack must be set before this call.
    setState(state);
}

bool UpdateGate::showsUpdateScreen() const
{
    // UpdateScreen has no Q_OBJECT, which qobject_cast would need. With no page the cast gets null
    // and the answer is false.
    return dynamic_cast<UpdateScreen*>(m_current.data()) != nullptr;
}

// Leaves the page alone, moves the bar on the present screen, or swaps in a new page. `next` stays
// null in the first two cases. The state is stored first because offer() reads it later.
void UpdateGate::setState(const UpdateState& state)
{
    m_state = state;
    auto* screen = dynamic_cast<UpdateScreen*>(m_current.data());
    QWidget* next = nullptr;
    if (state.blocking()) {
        if (screen && screen->shows(state))
            screen->setProgress(state.progress);
        else
            next = new UpdateScreen(state, m_actions);
    } else if (!m_current || screen) {
        // Runs when there is no page yet or an update screen is up. An app already on show is
        // kept, while one replaced by a screen was deleted and is built anew here.
        next = m_makeApp();
    }
    if (next) {
        QWidget* previous = m_current;
        m_current = next;
        m_stack->addWidget(next);
        // The new page becomes current before the old one leaves, so the stack is not empty in
        // between.
        m_stack->setCurrentWidget(next);
        if (previous) {
            m_stack->removeWidget(previous);
            // Not a plain delete: "Later" calls dismissOptional(), whose state change arrives here
            // while the clicked signal of a button on the old screen is still being delivered.
            previous->deleteLater();
        }
    }
    if (state.phase == UpdatePhase::Optional) {
        // After the current frame, so the dialog opens over a settled window.
        QTimer::singleShot(0, this, &UpdateGate::offer);
    }
}

void UpdateGate::offer()
{
    // Repeated Optional states queue several calls, and the state may have moved on since, for
    // example to Mandatory. Only a call that finds no dialog open and the offer still standing
    // goes on.
    if (m_offerShowing || m_state.phase != UpdatePhase::Optional)
        return;
    m_offerShowing = true;
    // Pointer and info are parameters, not captures: parameters are copied into the coroutine
    // frame, while captures would sit in the temporary lambda, which is gone once the coroutine
    // first suspends.
    [](QPointer<UpdateGate> self, std::optional<UpdateInfo> info) -> QCoro::Task<void> {
        const bool update = co_await OptionalUpdateDialog::ask(self, std::move(info));
        if (!self)
            co_return;
        // Cleared before the action runs, so a new Optional state that follows from it can be
        // offered again.
        self->m_offerShowing = false;
        const std::function<void()>& act =
            update ? self->m_actions.startUpdate : self->m_actions.dismissOptional;
        if (act)
            act();
    }(this, m_state.info);
}

} // namespace torv
