#pragma once

#include "core/app_export.h"
#include "data/models/chat_session_model.h"
#include "data/models/guide.h"
#include "features/teardown/chat_bubble.h"
#include "features/teardown/done_view.h"
#include "features/teardown/photo_viewer.h"
#include "features/teardown/step_writer.h"
#include "features/teardown/teardown_deps.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QKeyEvent;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace torv {

class CoachChatController;
class CoachChatPanel;
class DoneView;
class HandsFreeController;
class HandsFreeStrip;
class ImageCache;
class IntroView;
class ProgressTrack;
class StepCounter;
class StepView;
class TeardownController;
class TeardownOfflineKeeper;
struct TeardownState;

// The seams of the page: where time and images come from. The app uses the defaults.
struct TeardownScreenOptions {
    ImageCache* images = nullptr; // the shared cache when null
    int thinkingStepMs = ThinkingBubble::kStepMs;
    // Builds the hands-free part (speech, microphone, recognizer); the app's engines when unset.
    std::function<HandsFreeController*(TeardownController&, CoachChatController&)> handsFree = {};
};

// The page on which the user works through one guide, with the coach beside the steps.
// It resumes where the session left off, hands every step change to the app's step outbox
// (which delivers it however long the server is away) without waiting,
// and emits `closed` when the user leaves it (the opener then refreshes the recent list).
// Unless a text field has the keyboard: Left and Right (and Page Up and Down) move between
// the steps, Esc leaves the page. Ctrl+Space held anywhere on the page is push-to-talk.
class TORV_APP_EXPORT TeardownScreen : public QWidget {
    Q_OBJECT
public:
    TeardownScreen(const TeardownDeps& deps, Guide guide, ChatSessionModel session,
                   TeardownScreenOptions options = {}, QWidget* parent = nullptr);
    ~TeardownScreen() override;

    TeardownController& controller() const { return *m_controller; }
    CoachChatController& chat() const { return *m_chat; }
    CoachChatPanel* chatPanel() const { return m_chatPanel; }
    StepWriter* stepWriter() const { return m_writer; }
    ProgressTrack* progressTrack() const { return m_progress; }
    PhotoViewer* photoViewer() const { return m_viewer; }
    TeardownOfflineKeeper* offlineKeeper() const { return m_offline; }
    HandsFreeController& handsFree() const { return *m_handsFree; }
    HandsFreeStrip* handsFreeStrip() const { return m_handsFreeStrip; }

    // Closes the page: the back arrow, "Back to home" and Esc.
    void close();
    // Names the way back after the page the user returns to (the opener sets it from the
    // page under this one); "Back to home" until then.
    void setBackText(const QString& text);

    // What the finish view offers beside its own ways on, asked each time it is shown (so it
    // follows what the session belongs to then); empty or nullopt: nothing more.
    using FinishActionSource = std::function<std::optional<TeardownFinishAction>()>;
    void setFinishAction(FinishActionSource source);

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildNavBar();
    void sync(const TeardownState& state);
    void openPhoto(const QUrl& url);
    bool stepKey(int key);
    bool talkKey(const QKeyEvent* key);

    ImageCache& m_images;
    QPointer<StepWriter> m_writer;
    TeardownController* m_controller;
    CoachChatController* m_chat;
    TeardownOfflineKeeper* m_offline = nullptr;
    HandsFreeController* m_handsFree = nullptr;
    HandsFreeStrip* m_handsFreeStrip = nullptr;
    StepCounter* m_counter = nullptr;
    ProgressTrack* m_progress = nullptr;
    QStackedWidget* m_stages = nullptr;
    IntroView* m_intro = nullptr;
    StepView* m_steps = nullptr;
    DoneView* m_done = nullptr;
    QWidget* m_navBar = nullptr;
    QPushButton* m_next = nullptr;
    CoachChatPanel* m_chatPanel = nullptr;
    QAbstractButton* m_backArrow = nullptr;
    QPointer<PhotoViewer> m_viewer;
    FinishActionSource m_finishAction;
    int m_shownStage = -1;
    bool m_closed = false;
};

} // namespace torv
