/*
 * Produces speech as mono 16 kHz 16-bit PCM, from the default microphone or from a WAV file. The
 * microphone side lives as long as its QAudioSource: start() creates it, readyRead passes blocks
 * on, and stop() drains and releases it. The file side does its work in one event-loop callback,
 * where m_running lets a stop() cut it short.
 */
#include "features/voice/audio_input.h"

#include "features/voice/wav_format.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QFile>
#include <QMediaDevices>
#include <QPointer>
#include <QTimer>

namespace torv {

MicrophoneInput::~MicrophoneInput() { stop(); }

void MicrophoneInput::start()
{
    if (m_source)
        return;
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    QAudioFormat format;
    format.setSampleRate(16000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isNull() || !device.isFormatSupported(format)) {
        Q_EMIT failed(device.isNull() ? QStringLiteral("No microphone found")
                                      : QStringLiteral("The microphone cannot record 16 kHz"));
        return;
    }
    m_source = new QAudioSource(device, format, this);
    m_device = m_source->start();
    connect(m_device, &QIODevice::readyRead, this, [this] {
        if (m_device)
            Q_EMIT samples(m_device->readAll());
    });
}

void MicrophoneInput::stop()
{
    if (!m_source)
        return;
    if (m_device) {
        const QByteArray rest = m_device->readAll();
        m_device = nullptr;
        if (!rest.isEmpty())
            Q_EMIT samples(rest);
    }
    m_source->stop();
    // stop() may be reached from a slot of `samples`, inside the device's own signal, so deletion
    // waits for the event loop.
    m_source->deleteLater();
    m_source = nullptr;
}

WavFileInput::WavFileInput(QString path, QObject* parent)
    : AudioInput(parent)
    , m_path(std::move(path))
{
}

void WavFileInput::start()
{
    m_running = true;
    QTimer::singleShot(0, this, [this] {
        if (!m_running)
            return;
        QFile file(m_path);
        std::optional<WavAudio> audio;
        if (file.open(QIODevice::ReadOnly))
            audio = parseWav(file.readAll());
        if (!audio) {
            m_running = false;
            Q_EMIT failed(QStringLiteral("Not a 16-bit WAV file: ") + m_path);
            return;
        }
        const QByteArray pcm = toMono16k(*audio).pcm;
        // 16000 samples of 2 bytes for a tenth of a second; 7000 bytes go out as 3200, 3200 and
        // 600.
        constexpr qsizetype kPiece = 3200; // 100 ms
        for (qsizetype at = 0; at < pcm.size() && m_running; at += kPiece)
            Q_EMIT samples(pcm.mid(at, kPiece));
        m_running = false;
        Q_EMIT ended();
    });
}

} // namespace torv
