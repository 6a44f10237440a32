#pragma once

#include "core/app_export.h"
#include "data/models/chat_session_model.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <optional>

namespace torv {

class SessionRepository;
class StepOutbox;

// How far the guide sessions of the listed repair jobs have come, as the server keeps them.
// Asked again whenever the jobs page shows and whenever the step outbox delivers a step of
// one of them; an answer arriving after its owner has gone changes nothing.
class TORV_APP_EXPORT JobSessionProgress : public QObject {
    Q_OBJECT
public:
    // `outbox` may be null (no deliveries to follow).
    JobSessionProgress(SessionRepository& sessions, StepOutbox* outbox, QObject* parent = nullptr);

    // The session as last read; nullopt before the first answer or when it is gone.
    std::optional<ChatSessionModel> session(const QString& sessionId) const;
    // Reads these sessions from the server; the others stay as they were.
    void refresh(const QStringList& sessionIds);
    // Whether the last read failed (the server out of reach): progress may be old.
    bool failed() const { return m_failed; }

    // "Step 3 of 12", "Finished", "Not started", or "Opened" while the progress is not known.
    static QString textFor(const std::optional<ChatSessionModel>& session);

Q_SIGNALS:
    void changed();

private:
    void take(const QStringList& asked, const QList<ChatSessionModel>& found);

    SessionRepository& m_sessions;
    QHash<QString, ChatSessionModel> m_known;
    bool m_failed = false;
};

} // namespace torv
