#pragma once

#include "core/app_export.h"

#include <QByteArray>

#include <optional>

namespace torv {

// 16-bit PCM audio read from or written as a RIFF WAV, the one form passed between the
// speech engines, the recognizer and the tests.
struct WavAudio {
    int sampleRate = 16000;
    int channels = 1;
    QByteArray pcm; // little-endian int16 samples, interleaved

    double seconds() const
    {
        return sampleRate > 0 && channels > 0 ? double(pcm.size()) / (2.0 * sampleRate * channels)
                                              : 0.0;
    }
};

// Empty when the bytes are no 16-bit PCM WAV. espeak-ng writes its data chunk's size as
// 0x7ffff000 when it writes to a pipe, so a size past the end means "to the end".
TORV_APP_EXPORT std::optional<WavAudio> parseWav(const QByteArray& bytes);
TORV_APP_EXPORT QByteArray toWav(const WavAudio& audio);
// Mono 16 kHz, what the recognizer takes; other rates are resampled linearly.
TORV_APP_EXPORT WavAudio toMono16k(const WavAudio& audio);

} // namespace torv
