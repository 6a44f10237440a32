#pragma once

#include "core/app_export.h"
#include "data/models/chat_session_model.h"
#include "data/models/guide.h"
#include "features/teardown/teardown_state.h"

#include <QObject>

namespace torv {

class StepWriter;

// Owns the page's state for one guide and session: the stage, the shown step, the selected
// photo and the safety box. Every step change is handed to the StepWriter after the state
// has changed; the page never waits for it.
class TORV_APP_EXPORT TeardownController : public QObject {
    Q_OBJECT
public:
    TeardownController(Guide guide, ChatSessionModel session, StepWriter& writer,
                       QObject* parent = nullptr);

    const Guide& guide() const { return m_guide; }
    const ChatSessionModel& session() const { return m_session; }
    const TeardownState& state() const { return m_state; }
    int totalSteps() const { return int(m_guide.content.steps.size()); }
    bool isLastStep() const { return m_state.stepIndex + 1 >= totalSteps(); }
    // The shown step, when a step is shown.
    const GuideStep* currentStep() const;

    void setSafetyConfirmed(bool confirmed);
    void start();
    void next();
    void back();
    void review();
    // Shows the step at `index` (from 0) from any stage, as the step list does; from the
    // introduction only once the safety box is ticked. Stored like a step change.
    void goToStep(int index);
    void selectPhoto(int index);

Q_SIGNALS:
    void changed(const torv::TeardownState& state);

private:
    void publish(TeardownState state);
    void persistStep(bool done);

    Guide m_guide;
    ChatSessionModel m_session;
    StepWriter& m_writer;
    TeardownState m_state;
};

} // namespace torv
