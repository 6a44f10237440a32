/*
 * Moves one page between introduction, steps and done. Each command changes a copy of the state
 * and gives it to publish(), which stores it and emits only when something differs. Commands that
 * save progress call persistStep() afterwards, and it reads the state just published, so that
 * order matters.
 */
#include "features/teardown/teardown_controller.h"

#include "features/teardown/step_writer.h"

#include <algorithm>

namespace torv {

// m_state is worked out from the members, as the arguments have been moved from by then. It must
// stay declared after m_guide and m_session, because members are initialised in declaration order.
TeardownController::TeardownController(Guide guide, ChatSessionModel session, StepWriter& writer,
                                       QObject* parent)
    : QObject(parent)
    , m_guide(std::move(guide))
    , m_session(std::move(session))
    , m_writer(writer)
    , m_state(resumeState(m_session, totalSteps()))
{
}

const GuideStep* TeardownController::currentStep() const
{
    if (m_state.stage != TeardownStage::Steps || m_state.stepIndex < 0 ||
        m_state.stepIndex >= totalSteps())
        return nullptr;
    return &m_guide.content.steps.at(m_state.stepIndex);
}

void TeardownController::setSafetyConfirmed(bool confirmed)
{
    TeardownState next = m_state;
    next.safetyConfirmed = confirmed;
    publish(next);
}

void TeardownController::start()
{
    if (!m_state.safetyConfirmed || m_state.stage != TeardownStage::Intro)
        return;
    TeardownState next = m_state;
    next.stage = TeardownStage::Steps;
    next.stepIndex = 0;
    next.selectedPhoto = 0;
    publish(next);
    persistStep(false);
}

void TeardownController::next()
{
    if (m_state.stage != TeardownStage::Steps)
        return;
    TeardownState next = m_state;
    // Never lowers the count: with 4 steps done, next() on index 1 gives max(4, 2) = 4.
    next.stepsDone = std::max(m_state.stepsDone, m_state.stepIndex + 1);
    if (m_state.stepIndex + 1 < totalSteps()) {
        next.stepIndex += 1;
        next.selectedPhoto = 0;
        publish(next);
        persistStep(false);
    } else {
        next.stage = TeardownStage::Done;
        publish(next);
        persistStep(true);
    }
}

void TeardownController::back()
{
    TeardownState next = m_state;
    switch (m_state.stage) {
    case TeardownStage::Intro: return;
    case TeardownStage::Done:
        // next() left stepIndex on the last step, so that step shows again. Nothing is written
        // here.
        next.stage = TeardownStage::Steps;
        publish(next);
        return;
    case TeardownStage::Steps:
        if (m_state.stepIndex > 0) {
            next.stepIndex -= 1;
            next.selectedPhoto = 0;
            publish(next);
            persistStep(false);
        } else {
            next.stage = TeardownStage::Intro;
            publish(next);
        }
        return;
    }
}

void TeardownController::review()
{
    if (m_state.stage != TeardownStage::Done)
        return;
    TeardownState next = m_state;
    next.stage = TeardownStage::Steps;
    next.stepIndex = 0; // the selected photo stays; the step view clamps it
    publish(next);
}

void TeardownController::goToStep(int index)
{
    if (index < 0 || index >= totalSteps())
        return;
    if (m_state.stage == TeardownStage::Intro && !m_state.safetyConfirmed)
        return;
    // Choosing the step already shown would only repeat its write. From Done the same index goes
    // through, since the stage changes.
    if (m_state.stage == TeardownStage::Steps && m_state.stepIndex == index)
        return;
    TeardownState next = m_state;
    next.stage = TeardownStage::Steps;
    next.stepIndex = index;
    next.selectedPhoto = 0;
    publish(next);
    persistStep(false);
}

void TeardownController::selectPhoto(int index)
{
    TeardownState next = m_state;
    next.selectedPhoto = index;
    publish(next);
}

void TeardownController::publish(TeardownState state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT changed(m_state);
}

// Stored steps count from 1, so index 2 is written as 3. In a guide of 5 steps both the last step
// and completion write 5, and only `done` tells them apart.
void TeardownController::persistStep(bool done)
{
    m_writer.write(done ? totalSteps() : m_state.stepIndex + 1, done);
}

} // namespace torv
