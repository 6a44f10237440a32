#pragma once

#include "features/voice/speech_output.h"

#include <QByteArray>
#include <QPointer>

class QAudioSink;
class QBuffer;
#include <QProcess>

namespace torv {

// Speech through the espeak-ng program: it renders the text to a WAV on its standard
// output, which is played from memory through the default audio device. Starting the
// program costs a few milliseconds, so each text is rendered when it is asked for.
class TORV_APP_EXPORT EspeakSpeechOutput final : public SpeechOutput {
    Q_OBJECT
public:
    // `voice` is espeak-ng's voice name ("en-us"); empty takes the app's language.
    explicit EspeakSpeechOutput(QString voice = {}, QObject* parent = nullptr);
    ~EspeakSpeechOutput() override;

    void speak(const QString& text) override;
    void pause() override;
    void resume() override;
    void stop() override;
    State state() const override { return m_state; }

    QString voice() const { return m_voice; }
    // The espeak-ng voice for a locale: "en-us" for en_US, the language alone otherwise.
    static QString voiceFor(const QLocale& locale);
    // The same rendering, written to a WAV file instead of played: for checks of what is
    // said. False with `error` set when espeak-ng is missing or fails.
    static bool renderToFile(const QString& text, const QString& voice, const QString& path,
                             QString* error = nullptr);
    static QString program();

private:
    void rendered();
    void play(const QByteArray& wav);
    void setState(State state);

    QString m_voice;
    State m_state = State::Idle;
    QPointer<QProcess> m_render;
    QAudioSink* m_sink = nullptr;
    QBuffer* m_buffer = nullptr;
    QByteArray m_pcm;
    bool m_pauseWhenReady = false;
};

} // namespace torv
