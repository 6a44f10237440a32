/*
 * Lays out the page a user works a guide on and ties its parts to one TeardownController. The
 * constructor creates the controllers, then the header, the stage stack, the navigation bar and
 * the chat panel, and finally listens for keys. The step buttons and step keys only call the
 * controller; its `changed` signal brings the new state to sync, which updates counter, progress,
 * stage, focus and the next button together. Keys arrive through a filter on the whole
 * application, which tries push-to-talk first, then Esc and the step keys.
 */
#include "features/teardown/teardown_screen.h"

#include "core/theme/text_styles.h"
#include "data/repositories/session_repository.h"
#include "features/teardown/coach_chat_controller.h"
#include "features/teardown/coach_chat_panel.h"
#include "features/teardown/done_view.h"
#include "features/teardown/intro_view.h"
#include "features/teardown/keep_offline_button.h"
#include "features/teardown/photo_viewer.h"
#include "features/teardown/progress_track.h"
#include "features/teardown/step_list.h"
#include "features/teardown/step_outbox.h"
#include "features/teardown/step_view.h"
#include "features/teardown/surface_panel.h"
#include "features/teardown/teardown_controller.h"
#include "features/teardown/teardown_offline.h"
#include "features/teardown/teardown_texts.h"
#include "features/voice/hands_free_controller.h"
#include "features/voice/hands_free_strip.h"
#include "ui/common/buttons.h"
#include "ui/common/difficulty_badge.h"
#include "ui/common/divider.h"
#include "ui/common/fade_in.h"
#include "ui/common/image_cache.h"
#include "ui/common/round_icon_button.h"
#include "ui/common/step_counter.h"
#include "ui/common/themed_label.h"
#include "ui/common/tier_badge.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace torv {

namespace {

constexpr int kStageFadeMs = 250;

// The title on one line, elided to the width it gets.
class ElidedTitle : public ThemedLabel {
public:
    explicit ElidedTitle(const QString& text)
        : ThemedLabel(text, TextStyle::HeadlineSmall)
        , m_full(text)
    {
        setObjectName(QStringLiteral("guideTitle"));
        // Ignored drops the text's own width from the layout, so a long title can't widen the
        // page; the header's stretch gives it the room that is left.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(text);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        ThemedLabel::resizeEvent(event);
        // Cut from the full text, not from the one shown, so that a title shortened in a narrow
        // window comes back when the window widens.
        const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, width());
        if (shown != text())
            setPlainText(shown);
    }

private:
    QString m_full;
};

// Whether `widget` is a field the user types into, where keys edit text.
bool takesTyping(const QWidget* widget)
{
    if (!widget)
        return false;
    // A read-only field takes no typing, so the page's keys go on working while it has the focus.
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

} // namespace

// The members are initialized in the order the header declares them: the writer is looked up by
// session.id before the session is moved into the controller, and the chat is handed the finished
// controller. Reordering them in the header could read a moved-from session.
TeardownScreen::TeardownScreen(const TeardownDeps& deps, Guide guide, ChatSessionModel session,
                               TeardownScreenOptions options, QWidget* parent)
    : QWidget(parent)
    , m_images(options.images ? *options.images : ImageCache::shared())
    , m_writer(&deps.steps.writerFor(session.id))
    , m_controller(new TeardownController(std::move(guide), std::move(session), *m_writer, this))
    , m_chat(new CoachChatController(deps.api, deps.sessions, *m_controller, this))
{
    setObjectName(QStringLiteral("teardownScreen"));
    setFocusPolicy(Qt::StrongFocus);
    // Must come before buildHeader, which asks m_offline for its photos.
    m_offline = new TeardownOfflineKeeper(deps, *m_controller, *m_chat, *m_writer, m_images, this);
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(buildHeader());
    m_stages = new QStackedWidget;
    m_intro = new IntroView(*m_controller, m_images);
    m_steps = new StepView(*m_controller, m_images);
    m_done = new DoneView(*m_controller);
    // Added in the order of TeardownStage (Intro 0, Steps 1, Done 2), because sync uses the
    // stage's number as the index in the stack.
    m_stages->addWidget(m_intro);
    m_stages->addWidget(m_steps);
    m_stages->addWidget(m_done);
    left->addWidget(m_stages, 1);
    m_handsFree = options.handsFree ? options.handsFree(*m_controller, *m_chat)
                                    : HandsFreeController::createDefault(*m_controller, *m_chat,
                                                                         deps.preferences);
    m_handsFree->setParent(this);
    m_handsFreeStrip = new HandsFreeStrip(*m_handsFree);
    left->addWidget(m_handsFreeStrip);
    left->addWidget(buildNavBar());
    page->addLayout(left, 1);
    page->addWidget(new Divider(Qt::Vertical));
    m_chatPanel = new CoachChatPanel(*m_chat, options.thinkingStepMs);
    page->addWidget(m_chatPanel);

    connect(m_controller, &TeardownController::changed, this, &TeardownScreen::sync);
    connect(m_steps, &StepView::photoOpened, this, &TeardownScreen::openPhoto);
    connect(m_done, &DoneView::homeRequested, this, &TeardownScreen::close);
    // The signal is connected only now, so the starting state is applied by hand. sync touches the
    // counter, the stages and the navigation bar, so all of them must exist by this point.
    sync(m_controller->state());
    m_chat->loadMessages();
    // Installed last, since talkKey uses m_handsFree for keys that arrive from then on.
    qApp->installEventFilter(this);
}

TeardownScreen::~TeardownScreen() = default;

QWidget* TeardownScreen::buildHeader()
{
    const Guide& guide = m_controller->guide();
    auto* header = new SurfacePanel(ColorRole::SurfaceVariant, 1, Qt::BottomEdge);
    header->setObjectName(QStringLiteral("teardownHeader"));
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(20, 14, 24, 16);
    column->setSpacing(12);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* back = new RoundIconButton(QStringLiteral("arrow_back"), teardowntext::kBackToHome);
    back->setObjectName(QStringLiteral("backToHome"));
    connect(back, &QAbstractButton::clicked, this, &TeardownScreen::close);
    m_backArrow = back;
    top->addWidget(back);
    top->addWidget(new ElidedTitle(guide.title), 1);
    top->addWidget(new KeepOfflineButton(m_offline->photos()));
    top->addWidget(new DifficultyBadge(guide.difficulty));
    auto* tier = new TierBadge(guide.content.confidenceTier, TierBadge::sourceOf(guide.source));
    tier->setObjectName(QStringLiteral("tierBadge"));
    top->addWidget(tier);
    column->addLayout(top);

    auto* second = new QHBoxLayout;
    second->setSpacing(14);
    m_counter = new StepCounter(0, m_controller->totalSteps());
    m_counter->setObjectName(QStringLiteral("stepCounter"));
    auto* stepList =
        new RoundIconButton(QStringLiteral("format_list_numbered"), teardowntext::kStepListButton);
    stepList->setObjectName(QStringLiteral("openStepList"));
    connect(stepList, &QAbstractButton::clicked, this,
            [this] { StepList::open(this, *m_controller); });
    second->addWidget(stepList);
    second->addWidget(m_counter);
    m_progress = new ProgressTrack;
    m_progress->setObjectName(QStringLiteral("progress"));
    second->addWidget(m_progress, 1, Qt::AlignVCenter);
    column->addLayout(second);
    return header;
}

QWidget* TeardownScreen::buildNavBar()
{
    auto* bar = new SurfacePanel(ColorRole::SurfaceVariant, 1, Qt::TopEdge);
    bar->setObjectName(QStringLiteral("navBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(24, 14, 24, 14);
    row->setSpacing(12);
    auto* back =
        makeButton(teardowntext::kBack, ButtonVariant::Outlined, QStringLiteral("arrow_back"));
    back->setObjectName(QStringLiteral("back"));
    connect(back, &QPushButton::clicked, m_controller, &TeardownController::back);
    row->addWidget(back);
    row->addStretch(1);
    // Saving is the outbox's business and never interrupts the user: no note here.
    auto* onTrack = new ThemedLabel(teardowntext::kOnTrack, TextStyle::BodySmall);
    onTrack->setAlignment(Qt::AlignCenter);
    row->addWidget(onTrack);
    row->addStretch(1);
    m_next = makeButton(teardowntext::kNext, ButtonVariant::Filled);
    m_next->setObjectName(QStringLiteral("next"));
    connect(m_next, &QPushButton::clicked, m_controller, &TeardownController::next);
    row->addWidget(m_next);
    m_navBar = bar;
    return bar;
}

// Applies a whole state and may run again within the same stage. With 8 steps and stepIndex 2 the
// counter shows 3 and the track 3/8 = 0.375.
void TeardownScreen::sync(const TeardownState& state)
{
    const int total = m_controller->totalSteps();
    m_counter->setSteps(stepCounterValue(state, total), total);
    m_progress->setProgress(progressOf(state, total), state.stage == TeardownStage::Done
                                                          ? ColorRole::Secondary
                                                          : ColorRole::Primary);
    const int stage = int(state.stage);
    // The control that had the keyboard (the step button, the start button, "Review steps")
    // is about to hide: the keyboard goes on to the new stage's main control, not to
    // whatever follows in the focus chain (the coach's question field, which keeps Esc).
    QWidget* focused = QApplication::focusWidget();
    QWidget* leaving = m_stages->currentWidget();
    // Worked out before anything is hidden, because hiding the focused widget makes Qt move the
    // focus and the old place is lost. Focus elsewhere, such as in the chat, is left where it is.
    const bool focusLeaves =
        stage != m_shownStage && focused &&
        (m_navBar->isAncestorOf(focused) || (leaving && leaving->isAncestorOf(focused)));
    // m_shownStage starts at -1, so the first call always selects a page. Later calls within a
    // stage skip this block, so moving from step to step starts no stage fade.
    if (stage != m_shownStage) {
        m_stages->setCurrentIndex(stage);
        fadeIn(m_stages->currentWidget(),
               {.durationMs = kStageFadeMs, .easing = QEasingCurve::OutCubic});
        if (state.stage == TeardownStage::Done) {
            if (m_finishAction)
                m_done->setExtraAction(m_finishAction());
            m_done->replay();
        }
        m_shownStage = stage;
    }
    // Comes before the focus is set: m_next sits in this bar and cannot hold the keyboard while it
    // is hidden.
    m_navBar->setVisible(state.stage == TeardownStage::Steps);
    if (focusLeaves && state.stage == TeardownStage::Done)
        m_done->focusFirstAction();
    else if (focusLeaves && state.stage == TeardownStage::Steps)
        m_next->setFocus(Qt::OtherFocusReason);
    const bool last = m_controller->isLastStep();
    m_next->setText(last ? teardowntext::kFinish : teardowntext::kNext);
    setButtonGlyph(m_next, ButtonVariant::Filled,
                   last ? QStringLiteral("flag") : QStringLiteral("arrow_forward"));
}

void TeardownScreen::openPhoto(const QUrl& url)
{
    // A second photo replaces the first. Deletion waits for the event loop, so a viewer still
    // handling an event is not pulled away; m_viewer is a QPointer and turns null if its viewer is
    // destroyed.
    if (m_viewer)
        m_viewer->deleteLater();
    m_viewer = new PhotoViewer(url, m_images, this);
    connect(m_viewer, &PhotoViewer::closed, this, [this] { setFocus(Qt::OtherFocusReason); });
}

// In the Done stage the source is called right here, because sync asks it only when the stage
// changes. An empty source is not called but passed on as nullopt.
void TeardownScreen::setFinishAction(FinishActionSource source)
{
    m_finishAction = std::move(source);
    // Already finished (a completed session reopened there): offered at once.
    if (m_controller->state().stage == TeardownStage::Done)
        m_done->setExtraAction(m_finishAction ? m_finishAction() : std::nullopt);
}

void TeardownScreen::setBackText(const QString& text)
{
    m_backArrow->setToolTip(text);
    m_backArrow->setAccessibleName(text);
    m_done->setBackText(text);
}

void TeardownScreen::close()
{
    if (m_closed)
        return;
    // Set before the signal, so a slot that calls close again does not emit a second time.
    m_closed = true;
    Q_EMIT closed();
}

bool TeardownScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Seen before the focused control: buttons would otherwise take the arrow keys for
    // focus moves. A text field (the chat's question) keeps every key, and so does the open
    // photo.
    const bool press = event->type() == QEvent::KeyPress;
    // Qt offers a key to the window object as well as to the widget; taking only widgets keeps it
    // from acting twice and makes the cast below valid.
    if ((!press && event->type() != QEvent::KeyRelease) || !watched->isWidgetType())
        return false;
    auto* target = static_cast<QWidget*>(watched);
    // The filter sees the whole application. isAncestorOf stops at window borders, so keys typed
    // in a separate dialog stay with it even when the page is its parent.
    if (target != this && !isAncestorOf(target))
        return false;
    // Comes before the text field test, so Ctrl+Space works while a question is being typed, and
    // before releases are dropped, because a release ends the talk.
    if (talkKey(static_cast<QKeyEvent*>(event)))
        return true;
    if (!press)
        return false;
    if (takesTyping(QApplication::focusWidget()) || (m_viewer && m_viewer->isVisible()))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shortcuts such as Alt+Left pass through untouched. The keypad flag is ignored because macOS
    // sets it on the plain arrow keys.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (key->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return stepKey(key->key());
}

bool TeardownScreen::talkKey(const QKeyEvent* key)
{
    // Ctrl+Space is taken before any control sees it, so holding it presses no button; the
    // key's repeats while held change nothing.
    // Letting go of either key ends it, whichever goes first.
    if (key->type() == QEvent::KeyRelease && m_handsFree->isTalking() && !key->isAutoRepeat() &&
        (key->key() == Qt::Key_Space || key->key() == Qt::Key_Control)) {
        // Some platforms send a release with every repeat of a held key; the isAutoRepeat test
        // keeps those from ending the talk.
        m_handsFree->endTalk();
        return true;
    }
    if (key->key() != Qt::Key_Space || !(key->modifiers() & Qt::ControlModifier))
        return false;
    if (key->isAutoRepeat())
        return true;
    if (key->type() == QEvent::KeyPress)
        m_handsFree->beginTalk();
    return true;
}

// Returns true when the key is used up. That holds at the first and last step too, so an arrow key
// there does not move the focus between buttons. With 8 steps, Right works up to stepIndex 7 and
// Left down to 0.
bool TeardownScreen::stepKey(int key)
{
    if (m_controller->state().stage != TeardownStage::Steps)
        return false;
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        // The last step is finished with the button only, never by a stray key.
        if (!m_controller->isLastStep())
            m_controller->next();
        return true;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        // Leaving the steps for the introduction also takes the button.
        if (m_controller->state().stepIndex > 0)
            m_controller->back();
        return true;
    default: return false;
    }
}

} // namespace torv
