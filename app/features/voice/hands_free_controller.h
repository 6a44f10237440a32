#pragma once

#include "core/app_export.h"
#include "features/voice/speech_output.h"
#include "features/voice/voice_command.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

namespace torv {

class AudioInput;
class CoachChatController;
class PreferencesStore;
class SpeechRecognizer;
class TeardownController;
class UtteranceDetector;
struct TeardownState;

// The teardown page without hands: reads each step aloud when it opens (when the user wants
// that), and turns spoken commands into the page's own actions. Push-to-talk records while
// the key or the mic button is held; the always-listening mode cuts utterances out of the
// running microphone. The audio stays in memory and is dropped once recognised.
class TORV_APP_EXPORT HandsFreeController : public QObject {
    Q_OBJECT
public:
    enum class Hearing { Off, Listening, Recognizing };
    static inline const QString kReadAloudKey = QStringLiteral("voice/readStepsAloud");

    // `speech`, `input` and `recognizer` become children of this controller; `input` and
    // `recognizer` may be null (no voice commands then).
    HandsFreeController(TeardownController& teardown, CoachChatController& chat,
                        PreferencesStore& preferences, SpeechOutput* speech, AudioInput* input,
                        SpeechRecognizer* recognizer, QObject* parent = nullptr);
    ~HandsFreeController() override;

    // The app's engines: espeak-ng, the microphone and whisper.cpp when it is installed.
    static HandsFreeController* createDefault(TeardownController& teardown,
                                              CoachChatController& chat,
                                              PreferencesStore& preferences,
                                              QObject* parent = nullptr);
    static bool readAloudSetting(const PreferencesStore& preferences);
    static bool setReadAloudSetting(PreferencesStore& preferences, bool on);

    bool readAloud() const { return m_readAloud; }
    void setReadAloud(bool on);
    SpeechOutput::State speaking() const { return m_speech->state(); }
    // The speaker button: reads the shown step, pauses it, or goes on.
    void toggleSpeaking();
    void stopReading();
    void repeat();

    bool canListen() const { return m_input && m_recognizer; }
    Hearing hearing() const { return m_hearing; }
    bool alwaysListening() const { return m_always; }
    void setAlwaysListening(bool on);
    // Push-to-talk: held from begin to end.
    void beginTalk();
    void endTalk();
    bool isTalking() const { return m_talking; }

    // What was heard last, and how long from the end of the speech to the action.
    QString lastHeard() const { return m_lastHeard; }
    VoiceCommand lastCommand() const { return m_lastCommand; }
    qint64 lastLatencyMs() const { return m_lastLatencyMs; }
    QString notice() const { return m_notice; }

    // What is read for the page's state: the step with its number, the guide's warnings with
    // the introduction and the first step (where hands first go into the device).
    static QString speechFor(const TeardownController& teardown);
    void act(const VoiceCommand& command);

Q_SIGNALS:
    void changed();
    void commandHandled(const torv::VoiceCommand& command, const QString& heard);

private:
    void pageChanged(const TeardownState& state);
    void say(const QString& text);
    void heard(const QString& text);
    void utterance(const QByteArray& pcm);
    void setHearing(Hearing hearing);
    void setNotice(const QString& notice);
    void chatChanged();

    TeardownController& m_teardown;
    CoachChatController& m_chat;
    PreferencesStore& m_preferences;
    SpeechOutput* m_speech;
    AudioInput* m_input;
    SpeechRecognizer* m_recognizer;
    UtteranceDetector* m_detector;
    bool m_readAloud = false;
    bool m_always = false;
    bool m_talking = false;
    Hearing m_hearing = Hearing::Off;
    QByteArray m_held;
    QElapsedTimer m_sinceSpeechEnd;
    QString m_lastHeard;
    VoiceCommand m_lastCommand;
    qint64 m_lastLatencyMs = -1;
    QString m_notice;
    int m_stage = -1;
    int m_step = -1;
    qsizetype m_answersBefore = -1; // the chat's length when a spoken question was sent
};

} // namespace torv
