#include "features/voice/speech_recognizer.h"

#include "features/voice/wav_format.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace torv {

namespace {

// Recognition stays on this machine: these are local files, never a service.
QString cacheFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
    const QString base = xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache") : xdg;
    return base + QStringLiteral("/torvane/voice");
}

QString existing(const QString& path) { return QFileInfo(path).isFile() ? path : QString(); }

} // namespace

QString WhisperRecognizer::defaultPrompt()
{
    // Steers Whisper towards the command words; it is a hint, not a grammar, so "ask …" can
    // still carry any question. It must end on a whole command: Whisper reads the prompt as
    // what was said just before, and a prompt ending "Ask how do I" made it drop those words
    // from the question that followed.
    return QStringLiteral("Next. Back. Repeat. Go to step 3. What tools. Stop reading. Ask.");
}

WhisperRecognizer::WhisperRecognizer(QString program, QString model, QObject* parent)
    : SpeechRecognizer(parent)
    , m_program(std::move(program))
    , m_model(std::move(model))
    , m_threads(std::clamp(QThread::idealThreadCount(), 1, 4))
{
}

WhisperRecognizer::~WhisperRecognizer()
{
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

QString WhisperRecognizer::installedProgram()
{
    const QString set = qEnvironmentVariable("TORV_WHISPER_CLI");
    return existing(set.isEmpty() ? cacheFolder() + QStringLiteral("/bin/whisper-cli") : set);
}

QString WhisperRecognizer::installedModel()
{
    const QString set = qEnvironmentVariable("TORV_WHISPER_MODEL");
    return existing(set.isEmpty() ? cacheFolder() + QStringLiteral("/models/ggml-tiny.bin") : set);
}

void WhisperRecognizer::recognize(const QByteArray& pcm)
{
    if (m_process) {
        m_waiting = pcm;
        return;
    }
    run(pcm);
}

void WhisperRecognizer::run(const QByteArray& pcm)
{
    if (m_program.isEmpty() || m_model.isEmpty()) {
        Q_EMIT failed(QStringLiteral("Speech recognition is not installed"));
        return;
    }
    m_process = new QProcess(this);
    connect(m_process, &QProcess::finished, this, &WhisperRecognizer::finished);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finished();
    });
    m_process->start(m_program,
                     {QStringLiteral("-m"), m_model, QStringLiteral("-f"), QStringLiteral("-"),
                      QStringLiteral("-l"), QStringLiteral("en"), QStringLiteral("-t"),
                      QString::number(m_threads), QStringLiteral("-nt"), QStringLiteral("-np"),
                      // With the audio on standard input, the text comes out only as "txt".
                      QStringLiteral("-otxt"), QStringLiteral("--prompt"), m_prompt});
    WavAudio audio;
    audio.pcm = pcm;
    m_process->write(toWav(audio));
    m_process->closeWriteChannel();
}

void WhisperRecognizer::finished()
{
    QProcess* process = m_process;
    if (!process)
        return;
    m_process = nullptr;
    process->deleteLater();
    if (process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0)
        Q_EMIT recognized(QString::fromUtf8(process->readAllStandardOutput()).simplified());
    else
        Q_EMIT failed(QStringLiteral("Speech recognition failed: ") +
                      QString::fromUtf8(process->readAllStandardError()).trimmed().right(200));
    if (!m_waiting.isEmpty())
        run(std::exchange(m_waiting, {}));
}

} // namespace torv
