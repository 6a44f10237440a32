#pragma once

#include "core/app_export.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QAudioSource;
class QIODevice;

namespace torv {

// Where the hands-free controller's sound comes from: mono 16 kHz 16-bit samples, kept in
// memory only. The microphone in the app; a WAV file in tests.
class TORV_APP_EXPORT AudioInput : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

Q_SIGNALS:
    void samples(const QByteArray& pcm);
    // A file ran out; the microphone never ends by itself.
    void ended();
    void failed(const QString& reason);
};

// The default microphone.
class TORV_APP_EXPORT MicrophoneInput final : public AudioInput {
    Q_OBJECT
public:
    using AudioInput::AudioInput;
    ~MicrophoneInput() override;
    void start() override;
    void stop() override;
    bool isRunning() const override { return m_source != nullptr; }

private:
    QAudioSource* m_source = nullptr;
    QIODevice* m_device = nullptr;
};

// A WAV file played in as if spoken: all of it in 100 ms pieces as soon as the event loop
// runs, then `ended`. Any rate or channel count; it is converted to mono 16 kHz.
class TORV_APP_EXPORT WavFileInput final : public AudioInput {
    Q_OBJECT
public:
    explicit WavFileInput(QString path, QObject* parent = nullptr);
    void start() override;
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }
    void setPath(const QString& path) { m_path = path; }

private:
    QString m_path;
    bool m_running = false;
};

} // namespace torv
