/*
 * Holds the wording shown by the hands-free strip and the voice settings, with two helpers that
 * put values into a sentence. The constants are inline, so all sources that include them share one
 * object each.
 */
#pragma once

#include <QString>

// The hands-free strip's and the voice settings' texts.
namespace torv::voicetext {

inline const QString kReadStepsAloud = QStringLiteral("Read steps aloud");
inline const QString kReadAloud = QStringLiteral("Read this step aloud");
inline const QString kPauseReading = QStringLiteral("Pause reading");
inline const QString kResumeReading = QStringLiteral("Resume reading");
inline const QString kStopReading = QStringLiteral("Stop reading");
// The strip measures this text to decide whether the mic has room for it.
inline const QString kHoldToTalk = QStringLiteral("Hold to talk (Ctrl+Space)");
// The mic button's label where the strip is narrow; the tooltip keeps the key.
inline const QString kHoldToTalkShort = QStringLiteral("Hold to talk");
// Stays the switch's accessible name while its visible label changes between the two texts below.
inline const QString kAlwaysListen = QStringLiteral("Always listen");
inline const QString kAlwaysListenOn = QStringLiteral("Always listen: on");
inline const QString kAlwaysListenOff = QStringLiteral("Always listen: off");
inline const QString kListening = QStringLiteral("Listening — say a command");
inline const QString kRecognizing = QStringLiteral("Working out what you said…");
inline const QString kVoiceOff = QStringLiteral("Voice commands: hold the mic or Ctrl+Space");
// Ends in a space, so that further text can follow directly.
inline const QString kNotUnderstood = QStringLiteral("Not a command: ");
inline const QString kNoRecognizer = QStringLiteral("Voice commands not installed");
inline const QString kNoRecognizerHelp = QStringLiteral(
    "Voice commands need the offline speech model, which scripts/fetch-voice-model installs.");
inline const QString kPrivacy =
    QStringLiteral("Speech is recognised and spoken on this computer. Audio never leaves it "
                   "and is never stored.");
inline const QString kConfirmSafetyFirst =
    QStringLiteral("Before the first step, tick the box: the device is powered off and unplugged.");
inline const QString kWhatToolsNone = QStringLiteral("This step needs no special tools.");

inline QString heard(const QString& text) { return QStringLiteral("Heard: “%1”").arg(text); }
// The step fills the first place and the total the second: noSuchStep(12, 8) gives "There is no
// step 12; this guide has 8 steps."
inline QString noSuchStep(int step, int total)
{
    return QStringLiteral("There is no step %1; this guide has %2 steps.").arg(step).arg(total);
}

} // namespace torv::voicetext
