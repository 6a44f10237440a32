#pragma once

#include "core/app_export.h"

#include <QByteArray>
#include <QObject>

#include <deque>

namespace torv {

// Cuts a continuous stream of mono 16 kHz samples into utterances for the always-listening
// mode: speech starts when the level stays well above the noise floor for 150 ms and ends
// after `kHangoverMs` of quiet. The floor is the quietest moment of the last 1.5 s, so the
// workshop's steady noise (a fan, a compressor) is not taken for speech however loud.
class TORV_APP_EXPORT UtteranceDetector : public QObject {
    Q_OBJECT
public:
    static constexpr int kFrameMs = 30;
    static constexpr int kHangoverMs = 600;
    static constexpr int kMaxMs = 8000;
    using QObject::QObject;

    void feed(const QByteArray& pcm);
    // Ends an utterance in progress (the stream ended).
    void flush();
    void reset();
    bool inSpeech() const { return m_inSpeech; }

Q_SIGNALS:
    void speechStarted();
    void utterance(const QByteArray& pcm);

private:
    void frame(const qint16* samples, int count);
    void finish();

    QByteArray m_pending;
    QByteArray m_preRoll;
    QByteArray m_speech;
    std::deque<double> m_levels; // recent frames' levels, outside speech
    double m_floor = 0.0;
    int m_loudFrames = 0;
    int m_quietFrames = 0;
    bool m_inSpeech = false;
};

} // namespace torv
