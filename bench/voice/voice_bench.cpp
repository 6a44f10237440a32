// Spoken commands through the app's recognizer and command parser: accuracy per command and
// condition (clean, 10 dB and 0 dB of workshop noise) and the time from the end of the speech
// (the utterance handed over, as when the talk key is let go) to the parsed command.
//   torvane-bench-voice --set DIR [--model FILE] [--cli FILE] [--threads N] [--prompt TEXT]
//   [--failures]
// DIR is written by bench/voice/make-command-set.
#include "features/voice/speech_recognizer.h"
#include "features/voice/utterance_detector.h"
#include "features/voice/voice_command.h"
#include "features/voice/wav_format.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace torv;

namespace {

// These names are compared with the second column of the manifest, so changing one makes its clips
// count as wrong. With no default case, compilers can warn when a new kind is not handled here.
QString kindName(VoiceCommand::Kind kind)
{
    switch (kind) {
    case VoiceCommand::Kind::None: return QStringLiteral("none");
    case VoiceCommand::Kind::Next: return QStringLiteral("next");
    case VoiceCommand::Kind::Back: return QStringLiteral("back");
    case VoiceCommand::Kind::Repeat: return QStringLiteral("repeat");
    case VoiceCommand::Kind::GoToStep: return QStringLiteral("go-to-step");
    case VoiceCommand::Kind::WhatTools: return QStringLiteral("what-tools");
    case VoiceCommand::Kind::StopReading: return QStringLiteral("stop-reading");
    case VoiceCommand::Kind::Ask: return QStringLiteral("ask");
    }
    return {};
}

// One cell of the result table. The zero defaults matter, because the maps create cells on first
// use.
struct Tally {
    int right = 0;
    int total = 0;
};

// Takes the sample at the rank rounded down, without interpolating; p runs from 0 to 1. With ten
// values, p = 0.9 gives 0.9 * 9 = 8.1, so index 8, the ninth smallest. An empty list gives 0.
double percentile(std::vector<qint64> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return double(values[size_t(p * double(values.size() - 1))]);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString set;
    QString model = WhisperRecognizer::installedModel();
    QString cli = WhisperRecognizer::installedProgram();
    int threads = 4;
    bool failures = false;
    bool always = false;
    QString prompt = WhisperRecognizer::defaultPrompt();
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // The next argument, or empty after the last one. Options that take a value step i past
        // it, so that it is not read as an option itself.
        const QString value = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--set")) {
            set = value;
            ++i;
        } else if (a == QLatin1String("--model")) {
            model = value;
            ++i;
        } else if (a == QLatin1String("--cli")) {
            cli = value;
            ++i;
        } else if (a == QLatin1String("--threads")) {
            threads = value.toInt();
            ++i;
        } else if (a == QLatin1String("--prompt")) {
            prompt = value;
            ++i;
        } else if (a == QLatin1String("--always")) {
            // Sends each clip through UtteranceDetector first, instead of handing it whole to the
            // recognizer.
            always = true;
        } else if (a == QLatin1String("--failures")) {
            failures = true;
        } else {
            std::fprintf(stderr, "unknown option %s\n", qPrintable(a));
            return 2;
        }
    }
    QFile manifest(set + QStringLiteral("/manifest.tsv"));
    // The manifest is opened last, so with an empty set the path "/manifest.tsv" is never tried.
    if (set.isEmpty() || model.isEmpty() || cli.isEmpty() || !manifest.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "need --set DIR (with manifest.tsv) and an installed recognizer\n");
        return 2;
    }
    WhisperRecognizer recognizer(cli, model);
    recognizer.setThreads(threads);
    recognizer.setPrompt(prompt);

    QMap<QString, QMap<QString, Tally>> byCommand; // command → condition → tally
    QMap<QString, std::vector<qint64>> latency;    // condition → ms
    QTextStream in(&manifest);
    while (!in.atEnd()) {
        // Columns: the WAV file relative to the set, the expected command, the expected step and
        // the condition. Short rows and clips that cannot be opened or parsed are skipped and do
        // not enter the totals.
        const QStringList row = in.readLine().split(QLatin1Char('\t'));
        if (row.size() < 4)
            continue;
        QFile wav(set + QLatin1Char('/') + row[0]);
        if (!wav.open(QIODevice::ReadOnly))
            continue;
        const std::optional<WavAudio> audio = parseWav(wav.readAll());
        if (!audio)
            continue;
        QByteArray pcm = toMono16k(*audio).pcm;
        if (always) {
            // The clip's own first 300 ms: 16 samples per ms, 2 bytes each, 9600 bytes. Five
            // copies go before the clip and four after it, giving 1.5 s and 1.2 s of the same
            // background around it. A shorter clip gives a shorter pad.
            const QByteArray pad = pcm.left(16 * 300 * 2);
            QByteArray stream;
            for (int i = 0; i < 5; ++i)
                stream += pad;
            stream += pcm;
            for (int i = 0; i < 4; ++i)
                stream += pad;
            UtteranceDetector detector;
            QByteArray first;
            // The detector may cut more than one utterance from the stream; the first that is not
            // empty is kept. If there is none, pcm ends up empty and the recognizer is not run.
            QObject::connect(&detector, &UtteranceDetector::utterance, &detector,
                             [&first](const QByteArray& cut) {
                                 if (first.isEmpty())
                                     first = cut;
                             });
            // Feeds the stream in pieces of 3200 bytes, which is 100 ms of sound; the last may be
            // shorter.
            for (qsizetype at = 0; at < stream.size(); at += 3200)
                detector.feed(stream.mid(at, 3200));
            detector.flush();
            pcm = first;
        }
        QString heard;
        QEventLoop loop;
        // Connected before recognize() so that no answer is missed, and disconnected after the
        // clip because heard and loop live for this pass only. Either signal ends the wait, and a
        // failure leaves heard empty. The answer must come while the loop runs, since a quit()
        // before exec() has no effect.
        const auto got = QObject::connect(&recognizer, &SpeechRecognizer::recognized, &loop,
                                          [&](const QString& text) {
                                              heard = text;
                                              loop.quit();
                                          });
        const auto lost =
            QObject::connect(&recognizer, &SpeechRecognizer::failed, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        if (!pcm.isEmpty()) {
            recognizer.recognize(pcm);
            loop.exec();
        }
        QObject::disconnect(got);
        QObject::disconnect(lost);
        const VoiceCommand command = parseVoiceCommand(heard);
        // The detector was fed without real-time pauses before the clock started, so its hangover
        // is added here as a constant.
        const qint64 ms = clock.elapsed() + (always ? UtteranceDetector::kHangoverMs : 0);
        // The step counts only for go-to-step: a row expecting step 7 is wrong if step 5 was
        // parsed, while for other commands the third column is ignored.
        const bool right =
            kindName(command.kind) == row[1] &&
            (command.kind != VoiceCommand::Kind::GoToStep || command.step == row[2].toInt());
        Tally& t = byCommand[row[1]][row[3]];
        t.total += 1;
        t.right += right ? 1 : 0;
        // Wrong and failed answers are timed too, so the percentiles cover the same clips as the
        // totals.
        latency[row[3]].push_back(ms);
        if (failures && !right)
            std::printf("MISS %-28s heard \"%s\"\n", qPrintable(row[0]), qPrintable(heard));
    }

    // Must match the fourth column of the manifest. Rows with another condition are tallied but
    // not printed.
    const QStringList conditions{QStringLiteral("clean"), QStringLiteral("snr10"),
                                 QStringLiteral("snr0")};
    std::printf("model %s, %d threads\n", qPrintable(model.section(QLatin1Char('/'), -1)), threads);
    std::printf("%-14s %10s %10s %10s\n", "command", "clean", "10 dB", "0 dB");
    QMap<QString, Tally> all;
    for (auto it = byCommand.cbegin(); it != byCommand.cend(); ++it) {
        std::printf("%-14s", qPrintable(it.key()));
        for (const QString& c : conditions) {
            // A command without clips in this condition gives an empty tally and prints as 0/0.
            const Tally t = it.value().value(c);
            all[c].right += t.right;
            all[c].total += t.total;
            std::printf(" %6d/%-3d", t.right, t.total);
        }
        std::printf("\n");
    }
    std::printf("%-14s", "all");
    // Weighted by clips, not averaged over commands: 45 right of 50 prints 90 %. A condition
    // without clips prints 0.
    for (const QString& c : conditions)
        std::printf(" %8.0f %%", all[c].total ? 100.0 * all[c].right / all[c].total : 0.0);
    std::printf("\n%-14s", "latency p50");
    for (const QString& c : conditions)
        std::printf(" %7.0f ms", percentile(latency[c], 0.5));
    std::printf("\n%-14s", "latency p90");
    for (const QString& c : conditions)
        std::printf(" %7.0f ms", percentile(latency[c], 0.9));
    std::printf("\n");
    // Accuracy does not affect the exit code; 2 is returned for bad options or a missing set or
    // recognizer.
    return 0;
}
