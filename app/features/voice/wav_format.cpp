/*
 * Converts between WAV bytes and raw 16-bit samples, and brings samples to mono at 16 kHz. Reading
 * walks the file chunk by chunk and refuses what it cannot represent; writing puts a fixed header
 * before the samples. The small helpers keep header numbers little-endian on any machine.
 */
#include "features/voice/wav_format.h"

#include <QtEndian>

#include <algorithm>
#include <vector>

namespace torv {

namespace {

// Does no bounds check: the caller must know that four bytes exist at this offset.
quint32 u32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(b.constData() + at));
}

quint16 u16(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(b.constData() + at));
}

void put32(QByteArray& b, quint32 v)
{
    uchar raw[4];
    qToLittleEndian(v, raw);
    b.append(reinterpret_cast<const char*>(raw), 4);
}

void put16(QByteArray& b, quint16 v)
{
    uchar raw[2];
    qToLittleEndian(v, raw);
    b.append(reinterpret_cast<const char*>(raw), 2);
}

} // namespace

// Needs the format chunk before the data chunk and returns at the first data chunk; unknown chunks
// are skipped.
std::optional<WavAudio> parseWav(const QByteArray& bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    WavAudio audio;
    bool haveFormat = false;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = u32(bytes, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > bytes.size())
                return std::nullopt;
            const quint16 tag = u16(bytes, body);
            audio.channels = u16(bytes, body + 2);
            audio.sampleRate = int(u32(bytes, body + 4));
            const quint16 bits = u16(bytes, body + 14);
            if ((tag != 1 && tag != 0xFFFE) || bits != 16 || audio.channels < 1 ||
                audio.sampleRate < 1)
                return std::nullopt;
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return std::nullopt;
            const qsizetype end = std::min<qsizetype>(bytes.size(), body + size);
            // Clearing the lowest bit drops half a sample at the end: 5 bytes become 4.
            audio.pcm = bytes.mid(body, (end - body) & ~qsizetype(1));
            return audio;
        }
        // Chunks are padded to an even length that their size leaves out: a body at 20 with size 5
        // puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

QByteArray toWav(const WavAudio& audio)
{
    QByteArray out;
    out.reserve(44 + audio.pcm.size());
    out.append("RIFF");
    // Counts everything after the first 8 bytes, so 32000 bytes of samples give 32036.
    put32(out, quint32(36 + audio.pcm.size()));
    out.append("WAVEfmt ");
    put32(out, 16);
    put16(out, 1);
    put16(out, quint16(audio.channels));
    put32(out, quint32(audio.sampleRate));
    put32(out, quint32(audio.sampleRate * audio.channels * 2));
    put16(out, quint16(audio.channels * 2));
    put16(out, 16);
    out.append("data");
    put32(out, quint32(audio.pcm.size()));
    out.append(audio.pcm);
    return out;
}

// Needs at least one channel and a positive rate, as it divides by both; parseWav() returns
// nothing less.
WavAudio toMono16k(const WavAudio& audio)
{
    const qsizetype frames = audio.pcm.size() / (2 * audio.channels);
    const auto* in = reinterpret_cast<const qint16*>(audio.pcm.constData());
    std::vector<float> mono(static_cast<size_t>(frames));
    for (qsizetype f = 0; f < frames; ++f) {
        int sum = 0;
        for (int c = 0; c < audio.channels; ++c)
            sum += in[f * audio.channels + c];
        mono[size_t(f)] = float(sum) / float(audio.channels);
    }
    WavAudio out;
    const double ratio = double(audio.sampleRate) / 16000.0;
    // At 48000 the ratio is 3, so 1000 frames become 333.
    const qsizetype outFrames = frames > 0 ? qsizetype(double(frames) / ratio) : 0;
    out.pcm.resize(outFrames * 2);
    auto* dst = reinterpret_cast<qint16*>(out.pcm.data());
    for (qsizetype i = 0; i < outFrames; ++i) {
        const double pos = double(i) * ratio;
        const auto left = qsizetype(pos);
        // Held at the last frame, since a rate below 16000 can ask for one beyond it: 4 frames at
        // 8000 give 8, and the last sits at 3.5.
        const qsizetype right = std::min(left + 1, frames - 1);
        const double t = pos - double(left);
        // Weighted by distance: position 1.25 takes three quarters of frame 1 and one quarter of
        // frame 2.
        dst[i] = qint16(mono[size_t(left)] * (1.0 - t) + mono[size_t(right)] * t);
    }
    return out;
}

} // namespace torv
