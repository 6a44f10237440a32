/*
 * Holds the chat's fixed wording as inline constants, so every source file that includes the
 * header shares one instance of each string.
 */
#pragma once

#include <QString>

// The coach chat's own texts.
namespace torv::coachtext {

inline const QString kCoachName = QStringLiteral("Velka");
inline const QString kCoachVersion = QStringLiteral("1.1");
inline const QString kSubtitle = QStringLiteral("Torvane AI repair coach");
inline const QString kThinkingHeader = QStringLiteral("Thinking…");
inline const QString kHint = QStringLiteral("Stuck? Ask anything…");
inline const QString kUnreachable = QStringLiteral(
    "I couldn't reach the workshop server just now. Check your connection and ask me again.");
inline const QString kOffline = QStringLiteral(
    "I'm offline right now — the workshop server can't be reached. Your question is saved; "
    "I'll answer it as soon as the server is back.");
inline const QString kOfflineSubtitle = QStringLiteral("Offline — questions wait for the server");
// The array takes its length from this list, so adding or removing a text changes what std::size
// reports, and an index kept elsewhere must stay below that.
inline const QString kThinking[] = {
    QStringLiteral("Velka is thinking…"),
    QStringLiteral("Velka is working through it…"),
    QStringLiteral("Still thinking — hang tight…"),
};
inline const QString kCopyAnswer = QStringLiteral("Copy answer");

} // namespace torv::coachtext
