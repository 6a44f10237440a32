// The hands-free teardown: the command parser's phrasings, what is read for each stage (checked
// through espeak-ng's own WAV output), and spoken commands fed from WAV files through the real
// whisper.cpp recognizer into the real page on the local server.
#include "teardown_fixture.h"
#include "test_classes.h"

#include "features/teardown/coach_chat_controller.h"
#include "features/teardown/teardown_controller.h"
#include "features/voice/audio_input.h"
#include "features/voice/espeak_speech_output.h"
#include "features/voice/hands_free_controller.h"
#include "features/voice/hands_free_strip.h"
#include "features/voice/speech_recognizer.h"
#include "features/voice/utterance_detector.h"
#include "features/voice/voice_command.h"
#include "features/voice/wav_format.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace torv;
using Kind = VoiceCommand::Kind;

// Tests hands-free control in layers: the command parser on plain text, the wording and sound of
// what is read, the cutting of utterances from generated noise, and the whole page driven by
// spoken WAV files. page() builds the screen around a SpokenLog and, when recognition is wanted, a
// WavFileInput and a WhisperRecognizer. It leaves m_spoken and m_input pointing at the latest
// pair, so a test uses them after calling it. initTestCase() starts the backend and fetches the
// guide the tests share, and init() signs up before each run. Recognition and coach answers arrive
// later, so tests wait for them with settle().
Q_DECLARE_METATYPE(torv::VoiceCommand::Kind)

namespace {

// Keeps what the page asked to be spoken: this machine has no loudspeaker to hear it on. What
// espeak-ng makes of a text is checked through its file output instead.
class SpokenLog final : public SpeechOutput {
public:
    // A text never ends by itself here: the state stays Speaking until pause() or stop(), so tests
    // can press the buttons without racing the end of the speech. The text is logged before the
    // state changes, so a slot on stateChanged already finds it.
    void speak(const QString& text) override
    {
        texts << text;
        setState(State::Speaking);
    }
    // Ignored unless something is being spoken, so Idle cannot turn into Paused.
    void pause() override
    {
        if (m_state == State::Speaking)
            setState(State::Paused);
    }
    // Continues a paused text without logging it again, which lets tests tell resuming from
    // reading anew.
    void resume() override
    {
        if (m_state == State::Paused)
            setState(State::Speaking);
    }
    void stop() override { setState(State::Idle); }
    State state() const override { return m_state; }

    // One entry for each speak() call, in order: the size counts the readings and the last entry
    // is the newest.
    QStringList texts;

private:
    // Signals real changes only. A second speak() while speaking adds a text but emits nothing.
    // The new state is stored before the signal, so a slot that asks for state() gets it.
    void setState(State state)
    {
        if (state == m_state)
            return;
        m_state = state;
        Q_EMIT stateChanged(state);
    }
    State m_state = State::Idle;
};

// A phrase as espeak-ng says it, at `wpm` words a minute, with `quietMs` of silence either side.
bool sayToFile(const QString& text, const QString& path, int wpm = 160, int quietMs = 0)
{
    QProcess espeak;
    // The arguments go to the program as a list without a shell, so spaces and quotes in the text
    // need no escaping.
    espeak.start(EspeakSpeechOutput::program(),
                 {QStringLiteral("-s"), QString::number(wpm), QStringLiteral("--stdout"), text});
    // waitForFinished() also returns false if the program could not be started, so that case ends
    // here as well.
    if (!espeak.waitForFinished(30000) || espeak.exitCode() != 0)
        return false;
    std::optional<WavAudio> audio = parseWav(espeak.readAllStandardOutput());
    if (!audio)
        return false;
    // Converted before the silence is added, because the padding is counted in 16 kHz mono
    // samples.
    WavAudio mono = toMono16k(*audio);
    // 16 samples a millisecond at 2 bytes each: 200 ms of quiet is 6400 bytes on either side.
    const QByteArray quiet(16 * 2 * quietMs, '\0');
    mono.pcm = quiet + mono.pcm + quiet;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(toWav(mono)) > 0;
}

// Mono 16 kHz samples: `ms` of random noise at `level` (RMS about level / 1.7).
QByteArray noise(int ms, int level, quint32 seed)
{
    // 16 samples a millisecond, 2 bytes each, so 600 ms takes 19200 bytes.
    QByteArray pcm(16 * ms * 2, '\0');
    auto* out = reinterpret_cast<qint16*>(pcm.data());
    quint32 state = seed;
    for (int i = 0; i < 16 * ms; ++i) {
        // A linear congruential step that relies on unsigned wrap-around. The same seed gives the
        // same samples on each run, so the detector tests are repeatable.
        state = state * 1664525u + 1013904223u;
        // Uses the upper half of the state, since the low bits of such a generator repeat after
        // short periods. With level 200 the remainder is 0 to 400, and subtracting 200 gives -200
        // to 200. The level must stay within 32767 to fit a sample.
        out[i] = qint16(int(state >> 16) % (2 * level + 1) - level);
    }
    return pcm;
}

// Both the program and its model are needed, and an empty path stands for one that was not found.
// Tests that need recognition skip when this is false.
bool recognizerInstalled()
{
    return !WhisperRecognizer::installedProgram().isEmpty() &&
           !WhisperRecognizer::installedModel().isEmpty();
}

// Turns the signal-driven recognizer into a blocking call. An unreadable file, a bad WAV, a failed
// recognition and a timeout all give an empty text, so callers cannot tell them apart.
QString recognizeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<WavAudio> audio = parseWav(file.readAll());
    if (!audio)
        return {};
    WhisperRecognizer recognizer(WhisperRecognizer::installedProgram(),
                                 WhisperRecognizer::installedModel());
    QString text;
    // Kept apart from the text, because a recognition may end with nothing heard.
    bool done = false;
    QObject::connect(&recognizer, &SpeechRecognizer::recognized, [&](const QString& heard) {
        text = heard;
        done = true;
    });
    // A failure ends the wait as well; otherwise it would last the full 60 seconds.
    QObject::connect(&recognizer, &SpeechRecognizer::failed, [&] { done = true; });
    // Started after both connections are made, so that no result can be missed.
    recognizer.recognize(toMono16k(*audio).pcm);
    settle([&] { return done; }, 60000);
    return text;
}

} // namespace

class HandsFreeTest : public QObject {
    Q_OBJECT

    TeardownWorld m_world;
    Guide m_tenSteps;
    QTemporaryDir m_dir;
    // Both pointers are set by the factory inside page() and belong to the screen built last.
    // m_input is null when that screen was built without recognition.
    SpokenLog* m_spoken = nullptr;
    WavFileInput* m_input = nullptr;

    // The page with the hands-free part over `m_spoken` and a WAV file for a microphone.
    std::unique_ptr<TeardownScreen> page(const ChatSessionModel& session, bool recognition = true)
    {
        TeardownScreenOptions options;
        // The screen calls this with its own teardown and chat controllers, so the spoken commands
        // act on the same state as the page's buttons.
        options.handsFree = [this, recognition](TeardownController& teardown,
                                                CoachChatController& chat) {
            m_spoken = new SpokenLog;
            // Starts without a file. A test gives it one with setPath() before it begins to
            // listen.
            m_input = recognition ? new WavFileInput(QString()) : nullptr;
            // Without recognition both the input and the recognizer are null, and the tests use
            // buttons or act() instead of sound.
            SpeechRecognizer* recognizer =
                recognition ? new WhisperRecognizer(WhisperRecognizer::installedProgram(),
                                                    WhisperRecognizer::installedModel())
                            : nullptr;
            return new HandsFreeController(teardown, chat, m_world.state().preferences(), m_spoken,
                                           m_input, recognizer);
        };
        return m_world.screen(m_tenSteps, session, options);
    }

    // Renders each mix of phrase, speed and silence once and then reuses the file: "go to step
    // two" at 140 with 200 ms becomes go_to_step_two-140-200.wav. Returns an empty string if
    // espeak-ng could not produce it.
    QString wav(const QString& phrase, int wpm = 160, int quietMs = 0)
    {
        // The phrase is copied first because QString::replace() changes the string it is called
        // on.
        const QString path = m_dir.filePath(QStringLiteral("%1-%2-%3.wav")
                                                .arg(QString(phrase).replace(' ', '_'))
                                                .arg(wpm)
                                                .arg(quietMs));
        if (!QFile::exists(path) && !sayToFile(phrase, path, wpm, quietMs))
            return {};
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Skipping inside initTestCase() skips the whole class, the parser tests included.
        if (!QFile::exists(LocalBackend::binary()))
            QSKIP("torvane-backend is not built");
        QVERIFY2(!EspeakSpeechOutput::program().isEmpty(), "espeak-ng is not installed");
        QVERIFY2(m_world.start(), "the local backend did not start");
        m_tenSteps = m_world.verified(2);
        // The tests below count on ten steps, both in texts such as "Step 3 of 10" and in the
        // request for a step 11 that does not exist.
        QCOMPARE(m_tenSteps.content.steps.size(), 10);
    }

    // Qt Test runs this before each test and again before each data row.
    void init() { QVERIFY(m_world.signUp()); }

    // The step is 0 and the question empty in all rows except those for GoToStep and Ask, so a
    // command must not leave stray values in fields it does not use.
    void parsesPhrasings_data()
    {
        QTest::addColumn<QString>("heard");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("question");
        QTest::newRow("next") << "next" << Kind::Next << 0 << "";
        QTest::newRow("as transcribed") << " Next." << Kind::Next << 0 << "";
        QTest::newRow("with filler") << "Okay, next step please." << Kind::Next << 0 << "";
        QTest::newRow("step done") << "Step done!" << Kind::Next << 0 << "";
        QTest::newRow("back") << "Back." << Kind::Back << 0 << "";
        QTest::newRow("go back") << "go back" << Kind::Back << 0 << "";
        QTest::newRow("previous step") << "Previous step." << Kind::Back << 0 << "";
        QTest::newRow("repeat") << "Repeat." << Kind::Repeat << 0 << "";
        QTest::newRow("say that again") << "Say that again?" << Kind::Repeat << 0 << "";
        QTest::newRow("go to step digits") << "Go to step 3." << Kind::GoToStep << 3 << "";
        QTest::newRow("go to step word") << "go to step seven" << Kind::GoToStep << 7 << "";
        QTest::newRow("step number") << "Step number 10" << Kind::GoToStep << 10 << "";
        // "to" sounds like "two", so after "step" it counts as the number 2.
        QTest::newRow("heard as 'to'") << "Go to step to." << Kind::GoToStep << 2 << "";
        QTest::newRow("step alone") << "Step 4!" << Kind::GoToStep << 4 << "";
        // Steps count from 1, so zero is no command at all. A number that is too high still
        // parses, and the page answers it; see toolsAndQuestionsAreSpoken().
        QTest::newRow("step zero") << "go to step zero" << Kind::None << 0 << "";
        QTest::newRow("step nonsense") << "go to step banana" << Kind::None << 0 << "";
        QTest::newRow("what tools") << "What tools?" << Kind::WhatTools << 0 << "";
        QTest::newRow("what tools do I need")
            << "What tools do I need?" << Kind::WhatTools << 0 << "";
        QTest::newRow("stop reading") << "Stop reading." << Kind::StopReading << 0 << "";
        QTest::newRow("stop") << "Stop!" << Kind::StopReading << 0 << "";
        QTest::newRow("ask") << "Ask how do I lift the battery?" << Kind::Ask << 0
                             << "how do I lift the battery?";
        // The comma after "Ask" is dropped, but the question keeps its own question mark.
        QTest::newRow("ask with comma") << "Ask, is it safe to heat the glass?" << Kind::Ask << 0
                                        << "is it safe to heat the glass?";
        // What follows "Ask" is a question even when it holds another command's words, so this
        // must not become WhatTools. The name after "Ask" is left out of the question.
        QTest::newRow("ask the coach a command's words")
            << "Ask Velka what tools come next" << Kind::Ask << 0 << "what tools come next";
        // The full stop after "Asked" must not cut the question off from its command.
        QTest::newRow("ask heard as asked") << "Asked. How do I remove the battery?" << Kind::Ask
                                            << 0 << "How do I remove the battery?";
        QTest::newRow("go heard as code") << "Code to step 7." << Kind::GoToStep << 7 << "";
        // Only the leading "Ask" is removed; the second one belongs to the question.
        QTest::newRow("a question with ask inside")
            << "Ask whether I should ask twice" << Kind::Ask << 0 << "whether I should ask twice";
        QTest::newRow("ask with nothing after") << "Ask." << Kind::None << 0 << "";
        QTest::newRow("empty") << "" << Kind::None << 0 << "";
        // Commands match whole words, not the beginnings of longer ones.
        QTest::newRow("a word that starts like one") << "Nextdoor" << Kind::None << 0 << "";
        // A command word in the middle of ordinary talk must not move the page.
        QTest::newRow("talk in the room")
            << "I think the next one is harder" << Kind::None << 0 << "";
        QTest::newRow("whisper's noise marker") << "[BLANK_AUDIO]" << Kind::None << 0 << "";
        QTest::newRow("a stray fragment first") << "do. Next." << Kind::Next << 0 << "";
        // Each sentence is tried by itself and the last command wins: "Back." gives way to "Go to
        // step 6."
        QTest::newRow("two commands: the last")
            << "Back. Go to step 6." << Kind::GoToStep << 6 << "";
        QTest::newRow("chatter, then no command") << "Hmm. I think so." << Kind::None << 0 << "";
    }
    void parsesPhrasings()
    {
        QFETCH(QString, heard);
        QFETCH(Kind, kind);
        QFETCH(int, step);
        QFETCH(QString, question);
        const VoiceCommand command = parseVoiceCommand(heard);
        QCOMPARE(command.kind, kind);
        QCOMPARE(command.step, step);
        QCOMPARE(command.question, question);
    }

    // What is read: the step with its number; the guide's warnings after the first step only.
    void readsTheOpenedStep()
    {
        const ChatSessionModel session = m_world.openAt(m_tenSteps, 1, false);
        auto screen = page(session, false);
        HandsFreeController& handsFree = screen->handsFree();
        // speechFor() builds the text without speaking it, so the wording can be checked before
        // anything is read.
        const QString first = HandsFreeController::speechFor(screen->controller());
        QVERIFY2(first.startsWith(QStringLiteral("Step 1 of 10. ") +
                                  m_tenSteps.content.steps[0].text.trimmed()),
                 qPrintable(first));
        for (const QString& warning : m_tenSteps.content.warnings)
            QVERIFY2(first.contains(warning.trimmed()), qPrintable(warning));

        // Off: nothing is read when a step opens.
        QVERIFY(!handsFree.readAloud());
        // Moves to step 2 in silence, so the counts below start from an empty log.
        screen->controller().next();
        QVERIFY(m_spoken->texts.isEmpty());

        // Reads step 2 at once, which makes one entry; moving on to step 3 makes the second.
        handsFree.setReadAloud(true);
        QCOMPARE(m_world.state().preferences().value(HandsFreeController::kReadAloudKey),
                 QStringLiteral("on"));
        QCOMPARE(m_spoken->texts.size(), 1); // switching it on reads the shown step
        screen->controller().next();
        QCOMPARE(m_spoken->texts.size(), 2);
        const QString third = m_spoken->texts.last();
        QCOMPARE(third,
                 QStringLiteral("Step 3 of 10. ") + m_tenSteps.content.steps[2].text.trimmed());
        for (const QString& warning : m_tenSteps.content.warnings)
            QVERIFY(!third.contains(warning.trimmed()));

        // The speaker button pauses, goes on and, once stopped, reads the step again.
        HandsFreeStrip* strip = screen->handsFreeStrip();
        QVERIFY(strip->speaker()->isEnabled());
        QCOMPARE(strip->speaker()->accessibleName(), QStringLiteral("Pause reading"));
        // One button takes three roles by state: pause while speaking, resume while paused, read
        // again when idle. Its accessible name changes along with the role.
        strip->speaker()->click();
        QCOMPARE(handsFree.speaking(), SpeechOutput::State::Paused);
        QCOMPARE(strip->speaker()->accessibleName(), QStringLiteral("Resume reading"));
        strip->speaker()->click();
        QCOMPARE(handsFree.speaking(), SpeechOutput::State::Speaking);
        strip->stopButton()->click();
        QCOMPARE(handsFree.speaking(), SpeechOutput::State::Idle);
        QVERIFY(!strip->stopButton()->isEnabled());
        // Reading after a stop starts the step afresh, so a third entry with the same words
        // appears, whereas the resume above added none.
        strip->speaker()->click();
        QCOMPARE(m_spoken->texts.size(), 3);
        QCOMPARE(m_spoken->texts.last(), third);
    }

    // The text of a step goes through espeak-ng into a WAV whose length fits the words, and
    // the recognizer hears the step's words back from it.
    void speaksTheStepThroughTheEngine()
    {
        const ChatSessionModel session = m_world.openAt(m_tenSteps, 2, false);
        auto screen = page(session, false);
        const QString text = HandsFreeController::speechFor(screen->controller());
        const QString path = m_dir.filePath(QStringLiteral("step.wav"));
        QString error;
        // The English voice is named outright, so the result does not depend on the machine's
        // locale.
        QVERIFY2(EspeakSpeechOutput::renderToFile(
                     text, EspeakSpeechOutput::voiceFor(QLocale(QLocale::English)), path, &error),
                 qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<WavAudio> audio = parseWav(file.readAll());
        QVERIFY(audio);
        // espeak-ng speaks 175 words a minute: every word is there, none repeated.
        const double words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
        // The bounds are wide because word lengths and pauses vary. 35 words would take 12 seconds
        // at 175 a minute, and anything between 7.2 and 24 seconds passes.
        QVERIFY2(audio->seconds() > words * 60.0 / 175.0 * 0.6 &&
                     audio->seconds() < words * 60.0 / 175.0 * 2.0,
                 qPrintable(QString::number(audio->seconds())));
        // Placed after the length check, so that part still runs on a machine without the
        // recognizer.
        if (!recognizerInstalled())
            QSKIP("whisper-cli or its model is not installed (scripts/fetch-voice-model)");
        const QString heard = recognizeFile(path).toLower();
        // The recognizer may write the number as a digit or as a word, so both are accepted.
        QVERIFY2(heard.contains(QStringLiteral("step 2")) ||
                     heard.contains(QStringLiteral("step two")),
                 qPrintable(heard));
    }

    // Spoken commands from a file, through the recognizer, do what the buttons do.
    void spokenCommandsDriveThePage_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<int>("wpm");
        QTest::addColumn<int>("expectedIndex"); // from step 5 (index 4)
        QTest::addColumn<QString>("spokenPart");
        QTest::newRow("next") << "next" << 160 << 5 << "";
        QTest::newRow("next, fast") << "next" << 220 << 5 << "";
        QTest::newRow("back") << "go back" << 160 << 3 << "";
        QTest::newRow("go to step 2") << "go to step two" << 140 << 1 << "";
        // Repeating leaves the index at 4, which alone would not show that anything happened, so
        // this row also checks the words that were read.
        QTest::newRow("repeat") << "repeat" << 160 << 4 << "Step 5 of 10.";
    }
    void spokenCommandsDriveThePage()
    {
        if (!recognizerInstalled())
            QSKIP("whisper-cli or its model is not installed (scripts/fetch-voice-model)");
        QFETCH(QString, phrase);
        QFETCH(int, wpm);
        QFETCH(int, expectedIndex);
        QFETCH(QString, spokenPart);
        const ChatSessionModel session = m_world.openAt(m_tenSteps, 5, false);
        auto screen = page(session);
        HandsFreeController& handsFree = screen->handsFree();
        QCOMPARE(screen->controller().state().stepIndex, 4);
        // The 200 ms of silence on either side keeps the word off the edges of the recording.
        const QString file = wav(phrase, wpm, 200);
        QVERIFY(!file.isEmpty());
        m_input->setPath(file);

        // Set up before the talk begins, so that the signal cannot be missed.
        QSignalSpy handled(&handsFree, &HandsFreeController::commandHandled);
        // The test never ends the talk itself: the input file runs out, and by the end the
        // controller must be back at Off.
        handsFree.beginTalk();
        QCOMPARE(handsFree.hearing(), HandsFreeController::Hearing::Listening);
        QVERIFY(settle([&] { return !handled.isEmpty(); }, 60000));
        // On failure the message shows what the recognizer heard, which separates a mishearing
        // from a fault in the parser.
        QVERIFY2(handsFree.lastCommand().kind != Kind::None, qPrintable(handsFree.lastHeard()));
        QCOMPARE(screen->controller().state().stepIndex, expectedIndex);
        QVERIFY(handsFree.lastLatencyMs() >= 0);
        if (!spokenPart.isEmpty())
            QVERIFY(!m_spoken->texts.isEmpty() && m_spoken->texts.last().startsWith(spokenPart));
        QCOMPARE(handsFree.hearing(), HandsFreeController::Hearing::Off);
    }

    // Ctrl+Space held is push-to-talk and clicks nothing, even with a button focused.
    void ctrlSpaceIsPushToTalk()
    {
        if (!recognizerInstalled())
            QSKIP("whisper-cli or its model is not installed (scripts/fetch-voice-model)");
        const ChatSessionModel session = m_world.openAt(m_tenSteps, 3, false);
        auto screen = page(session);
        // The window has to be on screen before keyboard focus and key events can be relied on.
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        HandsFreeController& handsFree = screen->handsFree();
        auto* next = screen->findChild<QPushButton*>(QStringLiteral("next"));
        // A focused QPushButton normally takes Space as a click, so this is the case in which
        // push-to-talk could also press "next".
        next->setFocus();
        m_input->setPath(QString()); // held without a file: nothing to hear yet
        QTest::keyPress(next, Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(handsFree.hearing(), HandsFreeController::Hearing::Listening);
        QVERIFY(handsFree.isTalking());
        // A button clicks when Space is released, so the step index is checked after the release
        // and not just after the press.
        QTest::keyRelease(next, Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(!handsFree.isTalking());
        QCOMPARE(screen->controller().state().stepIndex, 2); // the focused "next" was not clicked
    }

    // Always listening: the utterance is found between silences in the running input.
    void alwaysListeningFindsTheUtterance()
    {
        if (!recognizerInstalled())
            QSKIP("whisper-cli or its model is not installed (scripts/fetch-voice-model)");
        const ChatSessionModel session = m_world.openAt(m_tenSteps, 2, false);
        auto screen = page(session);
        HandsFreeController& handsFree = screen->handsFree();
        HandsFreeStrip* strip = screen->handsFreeStrip();
        // A full second of quiet on both sides gives the detector a background to measure and a
        // pause that ends the word.
        m_input->setPath(wav(QStringLiteral("next"), 160, 1000));
        strip->alwaysListen()->click();
        QVERIFY(handsFree.alwaysListening());
        QCOMPARE(handsFree.hearing(), HandsFreeController::Hearing::Listening);
        // Step 2 is index 1, so reaching index 2 shows that the spoken "next" was found and
        // carried out without any push-to-talk.
        QVERIFY2(settle([&] { return screen->controller().state().stepIndex == 2; }, 60000),
                 qPrintable(handsFree.lastHeard()));
        strip->alwaysListen()->click();
        QVERIFY(!handsFree.alwaysListening());
        QCOMPARE(handsFree.hearing(), HandsFreeController::Hearing::Off);
    }

    // On the introduction "next" is the start, but never past the unticked safety check.
    void nextOnTheIntroductionWaitsForTheSafetyCheck()
    {
        const ChatSessionModel session = m_world.open(m_tenSteps);
        auto screen = page(session, false);
        HandsFreeController& handsFree = screen->handsFree();
        QCOMPARE(screen->controller().state().stage, TeardownStage::Intro);
        // act() takes the parsed command directly, so this test needs neither sound nor a
        // recognizer.
        handsFree.act(parseVoiceCommand(QStringLiteral("next")));
        QCOMPARE(screen->controller().state().stage, TeardownStage::Intro);
        QCOMPARE(m_spoken->texts.last(),
                 QStringLiteral("Before the first step, tick the box: the device is powered off "
                                "and unplugged."));
        screen->controller().setSafetyConfirmed(true);
        // The same command as before: ticking the box is the one thing that changed, and now it
        // opens the first step at index 0.
        handsFree.act(parseVoiceCommand(QStringLiteral("next")));
        QCOMPARE(screen->controller().state().stage, TeardownStage::Steps);
        QCOMPARE(screen->controller().state().stepIndex, 0);
    }

    // The always-listening mode's cutting: a steady workshop noise is no speech however loud,
    // a word over it is one utterance, and a long one is cut at the limit.
    void utterancesAreCutFromTheStream_data()
    {
        QTest::addColumn<int>("floor");    // the steady noise's peak level
        QTest::addColumn<int>("speech");   // the word's peak level; 0: none
        QTest::addColumn<int>("speechMs"); // its length
        QTest::addColumn<int>("utterances");
        QTest::newRow("quiet room, a word") << 200 << 8000 << 600 << 1;
        QTest::newRow("loud compressor, a word") << 3000 << 20000 << 600 << 1;
        // The noise is as loud as in the row above but has no word in it, so loudness alone must
        // not count as speech.
        QTest::newRow("loud compressor alone") << 3000 << 0 << 0 << 0;
        QTest::newRow("a click is no word") << 200 << 8000 << 60 << 0;
        // Nine seconds without a pause have to arrive in two pieces, since there is no silence at
        // which to end the first.
        QTest::newRow("a word over the limit") << 200 << 8000 << 9000 << 2;
    }
    void utterancesAreCutFromTheStream()
    {
        QFETCH(int, floor);
        QFETCH(int, speech);
        QFETCH(int, speechMs);
        QFETCH(int, utterances);
        UtteranceDetector detector;
        QList<QByteArray> cut;
        connect(&detector, &UtteranceDetector::utterance, &detector,
                [&cut](const QByteArray& pcm) { cut << pcm; });
        // Two seconds of plain noise come first, so the detector meets the background before the
        // word. The three parts use different seeds so that they do not repeat the same samples.
        QByteArray stream = noise(2000, floor, 1);
        if (speech > 0)
            stream += noise(speechMs, speech, 2);
        stream += noise(2000, floor, 3);
        // 3200 bytes are 1600 samples, or 100 ms. A 600 ms word makes a stream of 4600 ms, fed in
        // 46 pieces; mid() shortens the last piece when the length does not divide evenly.
        for (qsizetype at = 0; at < stream.size(); at += 3200) // as the microphone hands it over
            detector.feed(stream.mid(at, 3200));
        // Closes the stream before the count, as no more input follows.
        detector.flush();
        QCOMPARE(cut.size(), utterances);
        if (utterances == 1) {
            // The word, the 300 ms before it and the 600 ms of quiet that ended it.
            const double ms = double(cut.first().size()) / 32.0;
            // At 32 bytes a millisecond, a 600 ms word must give a cut of 1200 to 1560 ms. The
            // lower bound leaves out the 300 ms lead-in, and the upper one allows 60 ms of slack.
            QVERIFY2(ms >= speechMs + 600 && ms <= speechMs + 300 + 600 + 60,
                     qPrintable(QString::number(ms)));
        }
    }

    // "what tools" reads the step's tools, "ask …" goes to the coach and its answer is read.
    void toolsAndQuestionsAreSpoken()
    {
        const ChatSessionModel session = m_world.openAt(m_tenSteps, 1, false);
        auto screen = page(session, false);
        HandsFreeController& handsFree = screen->handsFree();
        // Waits for the chat's first messages, so that one arriving late is not counted as a reply
        // to the question below.
        QVERIFY(settle([&] { return !screen->chat().messages().isEmpty(); }));
        handsFree.act(parseVoiceCommand(QStringLiteral("What tools?")));
        const GuideStep* step = screen->controller().currentStep();
        // A step that lists no tools of its own falls back to the tools of the whole guide.
        const QStringList tools =
            step->tools.isEmpty() ? m_tenSteps.content.toolsNeeded : step->tools;
        QVERIFY(!m_spoken->texts.isEmpty());
        for (const QString& tool : tools)
            QVERIFY2(m_spoken->texts.last().contains(tool), qPrintable(m_spoken->texts.last()));

        // The parser accepts 11, and the controller finds that the guide has no such step: it says
        // so and stays where it is.
        handsFree.act(parseVoiceCommand(QStringLiteral("go to step 11")));
        QCOMPARE(m_spoken->texts.last(),
                 QStringLiteral("There is no step 11; this guide has 10 steps."));
        QCOMPARE(screen->controller().state().stepIndex, 0);

        // The old count is also the index of the next message. With one message already there, the
        // test waits for three: the question at index 1 and the answer after it.
        const qsizetype before = screen->chat().messages().size();
        handsFree.act(parseVoiceCommand(QStringLiteral("Ask how do I release the clips?")));
        QVERIFY(settle([&] { return screen->chat().messages().size() >= before + 2; }, 60000));
        const ChatMessageModel answer = screen->chat().messages().last();
        QVERIFY(!answer.isUser());
        QCOMPARE(screen->chat().messages()[before].content,
                 QStringLiteral("how do I release the clips?"));
        // Waited for separately, because the answer may reach the chat before it is read aloud.
        QVERIFY(settle([&] { return m_spoken->texts.last() == answer.content; }));
    }
};

TORV_TEST_CLASS(HandsFreeTest);

#include "hands_free_test.moc"
