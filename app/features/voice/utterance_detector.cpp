#include "features/voice/utterance_detector.h"

#include <algorithm>
#include <cmath>

namespace torv {

namespace {
constexpr int kFrameSamples = 16 * UtteranceDetector::kFrameMs;
constexpr int kFrameBytes = kFrameSamples * 2;
constexpr int kPreRollFrames = 10; // 300 ms kept before the start, where the first sound is
constexpr int kStartFrames = 5;    // 150 ms: a click or a dropped tool is shorter
constexpr int kFloorFrames = 50;   // the quietest of the last 1.5 s is the noise floor
constexpr int kWarmUpFrames = 10;  // no speech before the floor is known
constexpr double kRatio = 2.0;     // 6 dB; 3.0 missed most words at 0 dB (bench/voice)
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

    if (!m_inSpeech) {
        // The floor is the quietest frame of the last moments: a steady compressor or fan sets
        // it however loud it is, and a word (shorter than the window) does not raise it.
        m_levels.push_back(level);
        if (m_levels.size() > kFloorFrames)
            m_levels.pop_front();
        m_floor = *std::min_element(m_levels.begin(), m_levels.end());
    }
    const bool loud =
        m_levels.size() >= kWarmUpFrames && level > std::max(kMinLevel, m_floor * kRatio);

    if (!m_inSpeech) {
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
    m_levels.clear();
    m_pending.clear();
    m_preRoll.clear();
    m_speech.clear();
    m_inSpeech = false;
    m_loudFrames = 0;
    m_quietFrames = 0;
}

} // namespace torv
