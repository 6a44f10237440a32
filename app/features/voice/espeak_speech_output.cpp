/*
 * Speaks text by running espeak-ng and playing the WAV it returns. speak() starts the process,
 * rendered() collects its output once it has finished, and play() hands the samples to an audio
 * sink that pulls them from m_buffer. The steps are joined by signals, so speak() returns before
 * there is sound. m_render is set during rendering and m_sink during playback; stop() clears both,
 * and speak() begins with it so that a new text replaces the old one.
 */
#include "features/voice/espeak_speech_output.h"

#include "features/voice/wav_format.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QLocale>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>

namespace torv {

EspeakSpeechOutput::EspeakSpeechOutput(QString voice, QObject* parent)
    : SpeechOutput(parent)
    , m_voice(voice.isEmpty() ? voiceFor(QLocale()) : std::move(voice))
{
}

EspeakSpeechOutput::~EspeakSpeechOutput()
{
    if (m_render) {
        // Disconnected first, so that the kill cannot call rendered() on an object being
        // destroyed.
        m_render->disconnect(this);
        m_render->kill();
        m_render->waitForFinished(1000);
    }
}

QString EspeakSpeechOutput::program()
{
    return QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
}

// English splits by territory: en_GB gives "en-gb", en_AU gives "en-us". Other languages lose
// theirs, so de_AT gives "de". The C locale names no language and takes "en-us".
QString EspeakSpeechOutput::voiceFor(const QLocale& locale)
{
    const QString language = QLocale::languageToCode(locale.language());
    if (locale.language() == QLocale::C)
        return QStringLiteral("en-us");
    if (locale.language() == QLocale::English)
        return locale.territory() == QLocale::UnitedKingdom ? QStringLiteral("en-gb")
                                                            : QStringLiteral("en-us");
    return language.toLower();
}

// Blocks the calling thread, waiting up to 30 seconds for the program to finish.
bool EspeakSpeechOutput::renderToFile(const QString& text, const QString& voice,
                                      const QString& path, QString* error)
{
    const QString espeak = program();
    if (espeak.isEmpty()) {
        if (error)
            *error = QStringLiteral("espeak-ng is not installed");
        return false;
    }
    QProcess render;
    render.start(espeak, {QStringLiteral("-v"), voice, QStringLiteral("-w"), path,
                          QStringLiteral("--stdin")});
    render.write(text.toUtf8());
    // With --stdin the program reads until end of input, so without this close it would keep
    // waiting.
    render.closeWriteChannel();
    if (!render.waitForFinished(30000) || render.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(render.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

void EspeakSpeechOutput::speak(const QString& text)
{
    stop();
    const QString espeak = program();
    if (espeak.isEmpty()) {
        Q_EMIT failed(QStringLiteral("espeak-ng is not installed"));
        return;
    }
    // The text goes on standard input, never on the command line, where a leading dash
    // would read as an option.
    m_render = new QProcess(this);
    connect(m_render, &QProcess::finished, this, &EspeakSpeechOutput::rendered);
    m_render->start(espeak, {QStringLiteral("-v"), m_voice, QStringLiteral("--stdout"),
                             QStringLiteral("--stdin")});
    m_render->write(text.toUtf8());
    m_render->closeWriteChannel();
    // Rendering already counts as speaking, so callers that check the state see it before any
    // sound is heard.
    setState(State::Speaking);
}

void EspeakSpeechOutput::rendered()
{
    QProcess* render = m_render;
    if (!render)
        return;
    // This runs inside the process's own signal, so it is deleted later; its output is still read
    // below. Clearing m_render first lets a slot of `failed` call speak() again.
    render->deleteLater();
    m_render = nullptr;
    if (render->exitStatus() != QProcess::NormalExit || render->exitCode() != 0) {
        setState(State::Idle);
        Q_EMIT failed(QString::fromUtf8(render->readAllStandardError()).trimmed());
        return;
    }
    play(render->readAllStandardOutput());
}

void EspeakSpeechOutput::play(const QByteArray& wav)
{
    const std::optional<WavAudio> audio = parseWav(wav);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!audio || device.isNull()) {
        setState(State::Idle);
        Q_EMIT failed(audio ? QStringLiteral("no audio output device")
                            : QStringLiteral("espeak-ng gave no audio"));
        return;
    }
    QAudioFormat format;
    format.setSampleRate(audio->sampleRate);
    format.setChannelCount(audio->channels);
    format.setSampleFormat(QAudioFormat::Int16);
    // The buffer reads this member in place while the sink plays, long after play() has returned,
    // so m_pcm must not change until then.
    m_pcm = audio->pcm;
    m_buffer = new QBuffer(&m_pcm, this);
    m_buffer->open(QIODevice::ReadOnly);
    m_sink = new QAudioSink(device, format, this);
    connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        // Idle alone can also mean a passing lack of data; only with the buffer read to its end is
        // the text finished.
        if (state == QAudio::IdleState && m_buffer && m_buffer->atEnd())
            stop();
    });
    m_sink->start(m_buffer);
    if (m_pauseWhenReady) {
        m_pauseWhenReady = false;
        pause();
    }
}

void EspeakSpeechOutput::pause()
{
    if (m_state != State::Speaking)
        return;
    if (m_sink)
        m_sink->suspend();
    else
        m_pauseWhenReady = true; // still rendering
    setState(State::Paused);
}

void EspeakSpeechOutput::resume()
{
    if (m_state != State::Paused)
        return;
    m_pauseWhenReady = false;
    if (m_sink)
        m_sink->resume();
    setState(State::Speaking);
}

// Can be called in any state. Handlers are disconnected before the process and the sink are
// stopped, so neither calls back in here, and the sink goes before the buffer it reads from.
void EspeakSpeechOutput::stop()
{
    if (m_render) {
        m_render->disconnect(this);
        m_render->kill();
        m_render->deleteLater();
        m_render = nullptr;
    }
    if (m_sink) {
        m_sink->disconnect(this);
        m_sink->stop();
        m_sink->deleteLater();
        m_sink = nullptr;
    }
    if (m_buffer) {
        m_buffer->deleteLater();
        m_buffer = nullptr;
    }
    m_pauseWhenReady = false;
    setState(State::Idle);
}

void EspeakSpeechOutput::setState(State state)
{
    // Stopping an idle output therefore emits nothing, while a new text during speech gives Idle
    // and then Speaking.
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

} // namespace torv
