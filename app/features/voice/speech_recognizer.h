#pragma once

#include "core/app_export.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QProcess>

namespace torv {

// Turns one utterance (mono 16 kHz 16-bit samples) into text. One at a time: an utterance
// given while one is being recognised replaces any that was waiting.
class TORV_APP_EXPORT SpeechRecognizer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void recognize(const QByteArray& pcm) = 0;
    virtual bool isBusy() const = 0;

Q_SIGNALS:
    void recognized(const QString& text);
    void failed(const QString& reason);
};

// whisper.cpp's command-line program with a Whisper model, both fetched into the user's
// cache (scripts/fetch-voice-model). The samples reach it through a pipe: nothing is written
// to disk. The command words are given as its prompt, which steers the short utterances
// towards them.
class TORV_APP_EXPORT WhisperRecognizer final : public SpeechRecognizer {
    Q_OBJECT
public:
    WhisperRecognizer(QString program, QString model, QObject* parent = nullptr);
    ~WhisperRecognizer() override;

    void recognize(const QByteArray& pcm) override;
    bool isBusy() const override { return m_process != nullptr; }

    // The installed engine and model: TORV_WHISPER_CLI and TORV_WHISPER_MODEL when set,
    // otherwise the cache's. Empty when either is missing.
    static QString installedProgram();
    static QString installedModel();
    void setThreads(int threads) { m_threads = threads; }
    // The hint given to Whisper before the utterance (the benchmark tries others).
    void setPrompt(const QString& prompt) { m_prompt = prompt; }
    static QString defaultPrompt();

private:
    void run(const QByteArray& pcm);
    void finished();

    QString m_program;
    QString m_model;
    int m_threads = 4;
    QString m_prompt = defaultPrompt();
    QPointer<QProcess> m_process;
    QByteArray m_waiting;
};

} // namespace torv
