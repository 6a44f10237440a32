#pragma once

#include <QString>

// The teardown page's own texts.
namespace torv::teardowntext {

inline const QString kBackToHome = QStringLiteral("Back to home");
inline const QString kBeforeWeStart = QStringLiteral("Before we start");
inline const QString kToolsYouNeed = QStringLiteral("Tools you will need");
inline const QString kSafety = QStringLiteral("The device is powered off and unplugged.");
inline const QString kBack = QStringLiteral("Back");
inline const QString kOnTrack = QStringLiteral("You're on track — no rush.");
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

inline QString startLabel(int totalSteps)
{
    return QStringLiteral("Start teardown — %1 steps").arg(totalSteps);
}

inline QString stepTitle(int number) { return QStringLiteral("Step %1").arg(number); }

// The AI notice of the introduction; `researched` when the tier says RESEARCHED (any case).
inline QString aiNotice(bool researched, const QString& title)
{
    if (researched)
        return QStringLiteral("Velka researched real published teardowns of the ") + title +
               QStringLiteral(" and cross-checked the best sources to write this guide. The steps "
                              "follow how this exact model is actually opened — still AI-crafted, "
                              "so go slow and confirm each step before applying force, especially "
                              "near the battery.");
    return QStringLiteral("Velka built this guide for your ") + title +
           QStringLiteral(" from her training and your verified library. It's careful, "
                          "model-specific guidance — but it's AI-assisted, not a hands-on "
                          "verified teardown, so go slow and confirm each step before applying "
                          "force, especially near the battery.");
}

} // namespace torv::teardowntext
