/*
 * Holds the wording of the teardown page as constants and small functions that put counts and
 * titles into a sentence. The constants are `inline`, so that all files including this header
 * share one object of each. The functions keep no state and check no ranges: numbers appear as the
 * caller passes them, so a step's index needs 1 added first.
 */
#pragma once

#include <QString>

// The teardown page's own texts.
namespace torv::teardowntext {

// Given to the back arrow when it is built; setBackText replaces it once the opener names another
// page.
inline const QString kBackToHome = QStringLiteral("Back to home");
inline const QString kBeforeWeStart = QStringLiteral("Before we start");
inline const QString kToolsYouNeed = QStringLiteral("Tools you will need");
inline const QString kSafety = QStringLiteral("The device is powered off and unplugged.");
inline const QString kBack = QStringLiteral("Back");
inline const QString kOnTrack = QStringLiteral("You're on track — no rush.");
// The last step's label for the button that otherwise shows kNext; the page's sync swaps the two.
inline const QString kFinish = QStringLiteral("Finish teardown");
inline const QString kNext = QStringLiteral("Step done — next");
inline const QString kNoPhotoVerified =
    QStringLiteral("No photo for this step — follow the text closely and take your time.");
inline const QString kNoPhotoAi =
    QStringLiteral("AI-guided step — go slowly and check twice before applying force.");
inline const QString kDoneTitle = QStringLiteral("Device open. Nicely done.");
inline const QString kNextMoves = QStringLiteral("Suggested next moves");
inline const QString kToolBoxTitle = QStringLiteral("Loved having the right tools?");
inline const QString kToolBoxText = QStringLiteral(
    "The Torvane AI Tool Box has every driver, pick and spudger these guides call for.");
inline const QString kReview = QStringLiteral("Review steps");

inline const QString kKeepOffline = QStringLiteral("Keep offline");
inline const QString kKeptOffline = QStringLiteral("Available offline");
inline const QString kKeepOfflineTip = QStringLiteral(
    "Save every photo of this guide on this computer, to read it without the server");
inline const QString kOpenedOffline =
    QStringLiteral("You're offline — this is the copy kept on this computer. Your progress is "
                   "sent when the server is back.");

inline QString savingOffline(int fetched, int total)
{
    // Each arg call fills the lowest-numbered marker left, so the order matters: savingOffline(3,
    // 12) ends in "3 of 12".
    return QStringLiteral("Saving for offline… %1 of %2").arg(fetched).arg(total);
}

inline QString photosMissing(int missing)
{
    // One photo gets the singular; every other count, 0 included, takes the plural text.
    return missing == 1 ? QStringLiteral("Keep offline — 1 photo missing")
                        : QStringLiteral("Keep offline — %1 photos missing").arg(missing);
}

inline QString keptOfflineTip(int photos)
{
    return QStringLiteral("The text and all %1 photos of this guide are on this computer")
        .arg(photos);
}

inline const QString kStepListButton = QStringLiteral("All steps");
inline const QString kStepListTitle = QStringLiteral("Steps");

inline QString stepsDoneSummary(int done, int total)
{
    return QStringLiteral("%1 of %2 done").arg(done).arg(total);
}

// What a screen reader says for one row of the step list.
inline QString stepListEntry(int number, bool done, bool current, const QString& text)
{
    // Number 3, done and shown now, with the text "Lift the lid", gives "Step 3, done, shown now:
    // Lift the lid".
    QString name = QStringLiteral("Step %1").arg(number);
    if (done)
        name += QStringLiteral(", done");
    if (current)
        name += QStringLiteral(", shown now");
    // The step's text is joined on after arg has run, so a "%1" inside it stays as written.
    return name + QStringLiteral(": ") + text;
}

inline QString startLabel(int totalSteps)
{
    return QStringLiteral("Start teardown — %1 steps").arg(totalSteps);
}

inline QString stepTitle(int number) { return QStringLiteral("Step %1").arg(number); }

// The AI notice of the introduction; `researched` when the tier says RESEARCHED (any case).
inline QString aiNotice(bool researched, const QString& title)
{
    // Here too the title is joined with +, so a percent sign in it is no marker. Both versions
    // warn about the battery, but only this one says that published teardowns were read.
    if (researched)
        return QStringLiteral("Velka researched real published teardowns of the ") + title +
               QStringLiteral(" and cross-checked the best sources to write this guide. The steps "
                              "follow how this exact model is actually opened — still AI-crafted, "
                              "so go slow and confirm each step before applying force, especially "
                              "near the battery.");
    return QStringLiteral("Velka wrote this guide for your ") + title +
           QStringLiteral(" from what her language model knows; no published teardown was read "
                          "for it. It's an AI draft, not a hands-on verified teardown, so go slow "
                          "and confirm each step before applying force, especially near the "
                          "battery.");
}

} // namespace torv::teardowntext
