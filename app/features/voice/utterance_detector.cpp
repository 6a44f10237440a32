#include "features/voice/utterance_detector.h"

#include <cmath>

namespace torv {

namespace {
constexpr int kFrameSamples = 16 * UtteranceDetector::kFrameMs;
constexpr int kFrameBytes = kFrameSamples * 2;
constexpr int kPreRollFrames = 10; // 300 ms kept before the start, where the first sound is
constexpr int kStartFrames = 3;
constexpr double kRatio = 3.0;
constexpr double kMinLevel = 400.0;
} // namespace

void UtteranceDetector::feed(const QByteArray& pcm)
{
    m_pending += pcm;
    qsizetype at = 0;
    for (; at + kFrameBytes <= m_pending.size(); at += kFrameBytes)
        frame(reinterpret_cast<const qint16*>(m_pending.constData() + at), kFrameSamples);
    m_pending.remove(0, at);
}

void UtteranceDetector::frame(const qint16* samples, int count)
{
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    const double level = std::sqrt(sum / count);
    const QByteArray bytes(reinterpret_cast<const char*>(samples), count * 2);
    const bool loud = level > std::max(kMinLevel, m_floor * kRatio);

    if (!m_inSpeech) {
        // The floor moves slowly towards quiet frames only, so speech does not raise it.
        if (!loud)
            m_floor = 0.95 * m_floor + 0.05 * level;
        m_preRoll += bytes;
        if (m_preRoll.size() > kPreRollFrames * kFrameBytes)
            m_preRoll.remove(0, m_preRoll.size() - kPreRollFrames * kFrameBytes);
        m_loudFrames = loud ? m_loudFrames + 1 : 0;
        if (m_loudFrames >= kStartFrames) {
            m_inSpeech = true;
            m_quietFrames = 0;
            m_speech = std::exchange(m_preRoll, {});
            Q_EMIT speechStarted();
        }
        return;
    }
    m_speech += bytes;
    m_quietFrames = loud ? 0 : m_quietFrames + 1;
    if (m_quietFrames * kFrameMs >= kHangoverMs || m_speech.size() >= kMaxMs * 32)
        finish();
}

void UtteranceDetector::finish()
{
    m_inSpeech = false;
    m_loudFrames = 0;
    m_quietFrames = 0;
    Q_EMIT utterance(std::exchange(m_speech, {}));
}

void UtteranceDetector::flush()
{
    if (m_inSpeech)
        finish();
    m_pending.clear();
}

void UtteranceDetector::reset()
{
    m_pending.clear();
    m_preRoll.clear();
    m_speech.clear();
    m_inSpeech = false;
    m_loudFrames = 0;
    m_quietFrames = 0;
}

} // namespace torv
