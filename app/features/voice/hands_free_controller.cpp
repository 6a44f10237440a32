/*
 * Connects speech, microphone, recognizer, chat and the teardown page. Incoming samples go to
 * m_held while the talk key is down, or to the detector in always-listening mode; both routes meet
 * in utterance(), which passes the audio to the recognizer. The text returns through heard(), is
 * parsed, and act() carries it out on the page. In the other direction, a move on the page reaches
 * pageChanged(), which ends the old reading and may begin the next. A spoken question goes to the
 * chat, and chatChanged() reads the reply.
 */
#include "features/voice/hands_free_controller.h"

#include "core/prefs/preferences_store.h"
#include "features/teardown/coach_chat_controller.h"
#include "features/teardown/teardown_controller.h"
#include "features/teardown/teardown_texts.h"
#include "features/voice/audio_input.h"
#include "features/voice/espeak_speech_output.h"
#include "features/voice/speech_recognizer.h"
#include "features/voice/utterance_detector.h"
#include "features/voice/voice_texts.h"

namespace torv {

HandsFreeController::HandsFreeController(TeardownController& teardown, CoachChatController& chat,
                                         PreferencesStore& preferences, SpeechOutput* speech,
                                         AudioInput* input, SpeechRecognizer* recognizer,
                                         QObject* parent)
    : QObject(parent)
    , m_teardown(teardown)
    , m_chat(chat)
    , m_preferences(preferences)
    , m_speech(speech)
    , m_input(input)
    , m_recognizer(recognizer)
    , m_detector(new UtteranceDetector(this))
    , m_readAloud(readAloudSetting(preferences))
{
    // `speech` is used without a null test here and below, so it must exist; the other two engines
    // may be missing.
    m_speech->setParent(this);
    connect(m_speech, &SpeechOutput::stateChanged, this, &HandsFreeController::changed);
    connect(m_speech, &SpeechOutput::failed, this, &HandsFreeController::setNotice);
    if (m_input) {
        m_input->setParent(this);
        connect(m_input, &AudioInput::samples, this, [this](const QByteArray& pcm) {
            // The held key takes precedence over always-listening, so the same words are not both
            // held and fed to the detector.
            if (m_talking)
                m_held += pcm;
            else if (m_always && m_speech->state() != SpeechOutput::State::Speaking)
                m_detector->feed(pcm); // not while speaking: it would hear itself
        });
        // A file fed in for push-to-talk ends by itself: that is the key's release.
        connect(m_input, &AudioInput::ended, this, [this] {
            if (m_talking)
                endTalk();
            else
                m_detector->flush();
        });
        connect(m_input, &AudioInput::failed, this, [this](const QString& reason) {
            // Both modes end here, as no sound is coming in any more; listening has to be switched
            // on again by the user.
            m_talking = false;
            m_always = false;
            setHearing(Hearing::Off);
            setNotice(reason);
        });
    }
    if (m_recognizer) {
        m_recognizer->setParent(this);
        connect(m_recognizer, &SpeechRecognizer::recognized, this, &HandsFreeController::heard);
        connect(m_recognizer, &SpeechRecognizer::failed, this, [this](const QString& reason) {
            setHearing(m_always ? Hearing::Listening : Hearing::Off);
            setNotice(reason);
        });
    }
    connect(m_detector, &UtteranceDetector::utterance, this, &HandsFreeController::utterance);
    connect(&m_teardown, &TeardownController::changed, this, &HandsFreeController::pageChanged);
    connect(&m_chat, &CoachChatController::messagesChanged, this,
            &HandsFreeController::chatChanged);
    // Starting from the page's present position keeps the first `changed` without a move from
    // counting as one. The constructor itself reads nothing, even with reading aloud switched on.
    m_stage = int(m_teardown.state().stage);
    m_step = m_teardown.state().stepIndex;
}

HandsFreeController::~HandsFreeController()
{
    // Nothing may go on sounding or recording after the page is gone.
    m_speech->disconnect(this);
    m_speech->stop();
    if (m_input) {
        // Disconnected before the stop, because the microphone emits its last samples while
        // stopping and they would reach a half-destroyed controller.
        m_input->disconnect(this);
        m_input->stop();
    }
}

HandsFreeController* HandsFreeController::createDefault(TeardownController& teardown,
                                                        CoachChatController& chat,
                                                        PreferencesStore& preferences,
                                                        QObject* parent)
{
    const QString program = WhisperRecognizer::installedProgram();
    const QString model = WhisperRecognizer::installedModel();
    // Both parts are needed. With either one missing, input and recognizer are both null and
    // canListen() is false, while reading aloud still works.
    const bool recognition = !program.isEmpty() && !model.isEmpty();
    // The journey test speaks to the real program through a file, as no microphone is there.
    const QString file = qEnvironmentVariable("TORV_VOICE_INPUT_FILE");
    AudioInput* input = nullptr;
    if (recognition)
        input =
            file.isEmpty() ? static_cast<AudioInput*>(new MicrophoneInput) : new WavFileInput(file);
    return new HandsFreeController(teardown, chat, preferences, new EspeakSpeechOutput, input,
                                   recognition ? new WhisperRecognizer(program, model) : nullptr,
                                   parent);
}

bool HandsFreeController::readAloudSetting(const PreferencesStore& preferences)
{
    // Only the exact value "on" counts, so a setting that was never stored reads as off.
    return preferences.value(kReadAloudKey).value_or(QString()) == QLatin1String("on");
}

bool HandsFreeController::setReadAloudSetting(PreferencesStore& preferences, bool on)
{
    return preferences.setValue(kReadAloudKey, on ? QStringLiteral("on") : QStringLiteral("off"));
}

void HandsFreeController::setReadAloud(bool on)
{
    if (on == m_readAloud)
        return;
    m_readAloud = on;
    // A failed write keeps the choice for this page; the setting reads as before next time.
    setReadAloudSetting(m_preferences, on);
    // Switching on reads the shown page at once. Switching off silences whatever is being spoken,
    // a coach's answer included.
    if (on)
        repeat();
    else
        m_speech->stop();
    Q_EMIT changed();
}

// Collects parts and joins them with spaces, closing each with a full stop if it lacks end
// punctuation, so sentences do not run together. On the first of 5 steps, the text "Remove the
// screws" and the warning "Sharp edges" give "Step 1 of 5. Remove the screws. Warning: Sharp
// edges."
QString HandsFreeController::speechFor(const TeardownController& teardown)
{
    const TeardownState& state = teardown.state();
    const Guide& guide = teardown.guide();
    QStringList parts;
    const auto warnings = [&] {
        for (const QString& warning : guide.content.warnings)
            parts << QStringLiteral("Warning: ") + warning;
    };
    switch (state.stage) {
    case TeardownStage::Intro:
        parts << guide.title;
        if (!guide.content.goal.isEmpty())
            parts << guide.content.goal;
        warnings();
        break;
    case TeardownStage::Steps:
        // Without a current step the result is empty, and say() then speaks nothing.
        if (const GuideStep* step = teardown.currentStep()) {
            parts << QStringLiteral("Step %1 of %2.")
                         .arg(state.stepIndex + 1)
                         .arg(teardown.totalSteps());
            parts << step->text;
            if (state.stepIndex == 0)
                warnings();
        }
        break;
    case TeardownStage::Done: parts << teardowntext::kDoneTitle; break;
    }
    for (QString& part : parts) {
        part = part.trimmed();
        if (!part.isEmpty() && !part.back().isPunct())
            part += QLatin1Char('.');
    }
    return parts.join(QLatin1Char(' '));
}

void HandsFreeController::say(const QString& text)
{
    // An empty text is dropped here and does not interrupt what is already being spoken.
    if (!text.isEmpty())
        m_speech->speak(text);
}

void HandsFreeController::repeat() { say(speechFor(m_teardown)); }

void HandsFreeController::toggleSpeaking()
{
    switch (m_speech->state()) {
    case SpeechOutput::State::Speaking: m_speech->pause(); break;
    case SpeechOutput::State::Paused: m_speech->resume(); break;
    case SpeechOutput::State::Idle: repeat(); break;
    }
}

void HandsFreeController::stopReading() { m_speech->stop(); }

void HandsFreeController::pageChanged(const TeardownState& state)
{
    // The signal carries the whole state, so it is compared with the last position: step 2 to step
    // 2 leaves the reading alone, step 2 to step 3 cuts it off.
    const bool moved = int(state.stage) != m_stage || state.stepIndex != m_step;
    m_stage = int(state.stage);
    m_step = state.stepIndex;
    if (!moved)
        return;
    // What was being read belongs to the step that was left.
    m_speech->stop();
    if (m_readAloud)
        repeat();
}

void HandsFreeController::setAlwaysListening(bool on)
{
    // Switching on is refused without an input and a recognizer. m_always can therefore only be
    // true when both exist, which is why the code below uses them untested.
    if (on == m_always || (on && !canListen()))
        return;
    m_always = on;
    m_detector->reset();
    if (on) {
        m_input->start();
        setHearing(Hearing::Listening);
    } else {
        // A talk in progress still needs the input; endTalk() stops it later, since m_always is
        // false by then.
        if (!m_talking)
            m_input->stop();
        setHearing(m_recognizer->isBusy() ? Hearing::Recognizing : Hearing::Off);
    }
    Q_EMIT changed();
}

void HandsFreeController::beginTalk()
{
    if (!canListen()) {
        setNotice(voicetext::kNoRecognizerHelp);
        return;
    }
    if (m_talking)
        return;
    // Set, and the old audio cleared, before the input starts, so the first samples already land
    // in an empty m_held.
    m_talking = true;
    m_held.clear();
    // The user is about to speak: the reading would drown them out.
    if (m_speech->state() == SpeechOutput::State::Speaking)
        m_speech->pause();
    m_detector->reset();
    // In always-listening mode the input is already running and is simply shared.
    if (!m_input->isRunning())
        m_input->start();
    setHearing(Hearing::Listening);
}

void HandsFreeController::endTalk()
{
    // The talk may already be over when the key is released, because a file ran out or the input
    // failed; the release then does nothing.
    if (!m_talking)
        return;
    m_talking = false;
    // Always-listening goes on using the input after the key is up.
    if (!m_always)
        m_input->stop();
    utterance(std::exchange(m_held, {}));
}

void HandsFreeController::utterance(const QByteArray& pcm)
{
    // Shorter than a fifth of a second is a click of the key, not a word.
    if (pcm.size() < 16000 * 2 / 5) {
        setHearing(m_always ? Hearing::Listening : Hearing::Off);
        return;
    }
    // lastLatencyMs() counts from here, so it covers recognition, parsing and the action.
    m_sinceSpeechEnd.start();
    setHearing(Hearing::Recognizing);
    m_recognizer->recognize(pcm);
}

void HandsFreeController::heard(const QString& text)
{
    // While the recognizer still has work, the display is left as it is.
    if (!m_recognizer->isBusy())
        setHearing(m_always ? Hearing::Listening : (m_talking ? Hearing::Listening : Hearing::Off));
    m_lastHeard = text;
    const VoiceCommand command = parseVoiceCommand(text);
    m_lastCommand = command;
    if (command.kind == VoiceCommand::Kind::None) {
        m_lastLatencyMs = -1;
        // An empty result clears the notice; only words that were heard but match no command are
        // shown as not understood.
        setNotice(text.isEmpty() ? QString() : voicetext::kNotUnderstood + text);
        // beginTalk() paused the reading to let the user speak. As no command came of it, the
        // reading goes on.
        if (m_speech->state() == SpeechOutput::State::Paused)
            m_speech->resume();
    } else {
        setNotice(voicetext::heard(text));
        act(command);
        // Read after act(), so the time includes the action; -1 stands for no measurement.
        m_lastLatencyMs = m_sinceSpeechEnd.isValid() ? m_sinceSpeechEnd.elapsed() : -1;
    }
    // Emitted last, when the text, command and latency are all stored, so slots can query them.
    Q_EMIT commandHandled(command, text);
    Q_EMIT changed();
}

void HandsFreeController::act(const VoiceCommand& command)
{
    using Kind = VoiceCommand::Kind;
    const TeardownState& state = m_teardown.state();
    switch (command.kind) {
    case Kind::None: return;
    case Kind::Next:
        // Hands-free has no other way past the safety check: "next" on the introduction is
        // the start, but only once the device was confirmed off and unplugged.
        if (state.stage == TeardownStage::Intro && !state.safetyConfirmed)
            say(voicetext::kConfirmSafetyFirst); // the check is ticked by hand, on purpose
        else if (state.stage == TeardownStage::Intro)
            m_teardown.start();
        else
            m_teardown.next();
        return;
    case Kind::Back: m_teardown.back(); return;
    case Kind::Repeat: repeat(); return;
    case Kind::GoToStep:
        // Spoken steps count from 1 and goToStep() from 0: of 8 steps, "step 8" becomes index 7
        // and "step 9" gets a spoken answer instead. The parser only yields GoToStep for numbers
        // above zero, so the lower end is not tested here.
        if (command.step > m_teardown.totalSteps()) {
            say(voicetext::noSuchStep(command.step, m_teardown.totalSteps()));
            return;
        }
        m_teardown.goToStep(command.step - 1);
        return;
    case Kind::WhatTools: {
        const GuideStep* step = m_teardown.currentStep();
        // The step's own tools come first; without a step, or with none listed for it, the guide's
        // whole list is used. Two entries are spoken as "You need: Spudger, Tweezers."
        const QStringList tools =
            step && !step->tools.isEmpty() ? step->tools : m_teardown.guide().content.toolsNeeded;
        say(tools.isEmpty() ? voicetext::kWhatToolsNone
                            : QStringLiteral("You need: ") + tools.join(QStringLiteral(", ")) +
                                  QLatin1Char('.'));
        return;
    }
    case Kind::StopReading: m_speech->stop(); return;
    case Kind::Ask:
        // Noted before send(), so the mark is in place even if messages arrive during that call.
        // If the question is refused, -1 takes it back, and a later answer to a typed question is
        // not read out.
        m_answersBefore = m_chat.messages().size();
        if (!m_chat.send(command.question))
            m_answersBefore = -1;
        return;
    }
}

void HandsFreeController::chatChanged()
{
    // The coach's answer to a spoken question is spoken too; typed questions stay silent.
    if (m_answersBefore < 0)
        return;
    const QList<ChatMessageModel>& messages = m_chat.messages();
    // Looks for the first message from the coach at or after the mark. With a mark of 4, a
    // question at index 4 is skipped and the reply at 5 is spoken. Until a reply appears the mark
    // stays, and the next signal searches again.
    for (qsizetype i = m_answersBefore; i < messages.size(); ++i) {
        if (!messages[i].isUser()) {
            // Cleared before speaking, so one spoken question gets one spoken answer.
            m_answersBefore = -1;
            say(messages[i].content);
            return;
        }
    }
}

void HandsFreeController::setHearing(Hearing hearing)
{
    if (hearing == m_hearing)
        return;
    m_hearing = hearing;
    Q_EMIT changed();
}

void HandsFreeController::setNotice(const QString& notice)
{
    // Unlike setHearing(), this emits `changed` even for the same text; an empty notice removes
    // the shown one.
    m_notice = notice;
    Q_EMIT changed();
}

} // namespace torv
