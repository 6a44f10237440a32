#pragma once

#include "core/app_export.h"

#include <QObject>
#include <QString>

namespace torv {

// Speaks texts aloud. The hands-free controller sees only this, never the engine behind it.
// One text at a time: speaking a new text stops the one being spoken.
class TORV_APP_EXPORT SpeechOutput : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Speaking, Paused };
    using QObject::QObject;

    virtual void speak(const QString& text) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    virtual State state() const = 0;

Q_SIGNALS:
    void stateChanged(torv::SpeechOutput::State state);
    // Nothing could be spoken (no engine, no audio device); the text says why.
    void failed(const QString& reason);
};

} // namespace torv
