#pragma once

#include "data/models/chat_message_model.h"
#include "data/models/chat_session_model.h"
#include "data/models/guide.h"

#include <QList>
#include <QString>

#include <optional>

namespace torv {

// Copies of the guides the user opened, kept on this computer so that a teardown opened once
// reads without the server: the guide's content, and per user the session and the
// conversation as last seen. Photos are not kept here but in the image cache.
//
// One small JSON file per guide and per (user, guide); each is replaced whole and atomically
// (QSaveFile), so a crash or a full disk leaves the previous copy, never half of one. A file
// that does not read is treated as missing. Works on the calling thread; the files are small.
class OfflineGuideStore {
public:
    explicit OfflineGuideStore(QString dir);
    // <cache location>/guides, next to the image cache.
    static QString defaultDir();

    const QString& dir() const { return m_dir; }

    bool saveGuide(const Guide& guide);
    std::optional<Guide> guide(const QString& source, qint64 id) const;

    // The user's session for its guide, and the conversation kept with it.
    bool saveSession(const QString& userId, const ChatSessionModel& session);
    std::optional<ChatSessionModel> session(const QString& userId, const QString& source,
                                            qint64 guideId) const;
    bool saveMessages(const QString& userId, const ChatSessionModel& session,
                      const QList<ChatMessageModel>& messages);
    QList<ChatMessageModel> messages(const QString& userId, const ChatSessionModel& session) const;
    // Keeps the step the user reached, so the next offline visit resumes there.
    bool saveProgress(const QString& userId, const ChatSessionModel& session, qint64 step,
                      bool completed);

    // Bytes of every kept file.
    qint64 bytesUsed() const;
    // Removes every kept copy; true when none is left.
    bool clear();

    // "verified" for a session of a verified guide, "ai" for an AI guide, empty for neither.
    static QString sourceOf(const ChatSessionModel& session);
    static std::optional<qint64> guideIdOf(const ChatSessionModel& session);

private:
    QString guidePath(const QString& source, qint64 id) const;
    QString sessionPath(const QString& userId, const QString& source, qint64 guideId) const;
    QString sessionPath(const QString& userId, const ChatSessionModel& session) const;

    QString m_dir;
};

} // namespace torv
