/*
 * Keeps each user's unsaved step progress in the preferences until its StepWriter reports it
 * saved, so it can be sent again later. Each session has one writer; its queued signal stores the
 * value and its saved signal removes it. m_owners notes who was signed in when a value was queued,
 * which decides whose entry is cleared and which writers are suspended. Stored values are sent
 * again only when resumePending() is called.
 */
#include "features/teardown/step_outbox.h"

#include "core/prefs/preferences_store.h"
#include "services/backend/auth_client.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace torv {
namespace {

// {"<user id>": {"<session id>": {"step": n, "completed": bool}}}
QJsonObject readAll(const PreferencesStore& preferences)
{
    const std::optional<QString> text = preferences.value(StepOutbox::kPreferencesKey);
    if (!text)
        return {};
    // Text that is not a JSON object reads as an empty one, so a damaged value counts as nothing
    // pending.
    return QJsonDocument::fromJson(text->toUtf8()).object();
}

void writeAll(PreferencesStore& preferences, const QJsonObject& all)
{
    if (all.isEmpty())
        preferences.remove(StepOutbox::kPreferencesKey);
    else
        preferences.setValue(StepOutbox::kPreferencesKey,
                             QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact)));
}

// forget() compares the stored object with one made here, so a field added to only one of them
// would stop entries from matching.
QJsonObject entry(qint64 step, bool completed)
{
    return QJsonObject{{QStringLiteral("step"), step}, {QStringLiteral("completed"), completed}};
}

} // namespace

StepOutbox::StepOutbox(SessionRepository& sessions, AuthClient& auth, PreferencesStore& preferences,
                       QObject* parent)
    : QObject(parent)
    , m_sessions(sessions)
    , m_auth(&auth)
    , m_preferences(preferences)
{
    connect(&auth, &AuthClient::authStateChanged, this, [this](AuthEvent event) {
        if (event == AuthEvent::SignedOut || event == AuthEvent::SignedIn)
            suspendOthers();
    });
}

// The writer is a child of the outbox and stays in m_writers, so later calls for the session get
// the same one.
StepWriter& StepOutbox::writerFor(const QString& sessionId)
{
    if (StepWriter* existing = m_writers.value(sessionId))
        return *existing;
    auto* writer = new StepWriter(m_sessions, sessionId, m_backoff, this);
    m_writers.insert(sessionId, writer);
    connect(writer, &StepWriter::queued, this, [this, writer](qint64 step, bool completed) {
        const QString user = m_auth ? m_auth->currentUserId() : QString();
        // Noted even when nobody is signed in; a value with an empty owner is not stored in the
        // preferences.
        m_owners.insert(writer, user);
        if (!user.isEmpty())
            remember(user, writer->sessionId(), step, completed);
    });
    connect(writer, &StepWriter::saved, this, [this, writer](qint64 step, bool completed) {
        forget(m_owners.value(writer), writer->sessionId(), step, completed);
        Q_EMIT delivered(writer->sessionId());
    });
    return *writer;
}

void StepOutbox::resumePending()
{
    const QString user = m_auth ? m_auth->currentUserId() : QString();
    if (user.isEmpty())
        return;
    const QJsonObject sessions = readAll(m_preferences).value(user).toObject();
    for (auto it = sessions.begin(); it != sessions.end(); ++it) {
        const QJsonObject value = it.value().toObject();
        StepWriter& writer = writerFor(it.key());
        // A busy writer may hold a newer value than the stored one, so it is only told to try
        // again.
        if (writer.isIdle())
            writer.write(value.value(QStringLiteral("step")).toInteger(),
                         value.value(QStringLiteral("completed")).toBool());
        else
            writer.retryNow();
    }
}

void StepOutbox::retryNow()
{
    for (StepWriter* writer : std::as_const(m_writers))
        writer->retryNow();
}

void StepOutbox::setBackoff(StepWriter::Backoff backoff)
{
    m_backoff = std::move(backoff);
    for (StepWriter* writer : std::as_const(m_writers))
        writer->setBackoff(m_backoff);
}

QHash<QString, qint64> StepOutbox::pendingSteps(const QString& userId) const
{
    QHash<QString, qint64> steps;
    const QJsonObject sessions = readAll(m_preferences).value(userId).toObject();
    for (auto it = sessions.begin(); it != sessions.end(); ++it)
        steps.insert(it.key(), it.value().toObject().value(QStringLiteral("step")).toInteger());
    return steps;
}

// The newest value replaces the last one for the session: after steps 3 and 4 only 4 is stored.
// Other users and sessions are read back and kept.
void StepOutbox::remember(const QString& userId, const QString& sessionId, qint64 step,
                          bool completed)
{
    QJsonObject all = readAll(m_preferences);
    QJsonObject sessions = all.value(userId).toObject();
    sessions.insert(sessionId, entry(step, completed));
    all.insert(userId, sessions);
    writeAll(m_preferences, all);
}

void StepOutbox::forget(const QString& userId, const QString& sessionId, qint64 step,
                        bool completed)
{
    // A write that lands under another user's sign-in changed nothing of this user's row.
    if (userId.isEmpty() || !m_auth || m_auth->currentUserId() != userId)
        return;
    QJsonObject all = readAll(m_preferences);
    QJsonObject sessions = all.value(userId).toObject();
    // Only the value that landed is forgotten; a newer step still waits for its write.
    if (sessions.value(sessionId).toObject() != entry(step, completed))
        return;
    sessions.remove(sessionId);
    // An emptied user is dropped too, so after the last entry writeAll() removes the whole key.
    if (sessions.isEmpty())
        all.remove(userId);
    else
        all.insert(userId, sessions);
    writeAll(m_preferences, all);
}

void StepOutbox::suspendOthers()
{
    // A signed-out user's steps stay stored for their next sign-in; they are never sent
    // with someone else's token.
    const QString user = m_auth ? m_auth->currentUserId() : QString();
    for (StepWriter* writer : std::as_const(m_writers)) {
        // A writer whose value was queued by user A is suspended when A signs out or B signs in;
        // A's own sign-in leaves it alone. Nothing is restarted here.
        if (m_owners.value(writer) != user)
            writer->suspend();
    }
}

} // namespace torv
