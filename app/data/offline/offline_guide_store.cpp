/*
 * Keeps guides, sessions and conversations as JSON files under one folder and reads them back as
 * models. A save turns the model into JSON through the offlinejson functions and replaces one
 * file; a load goes the other way and answers with an empty optional or list when the file does
 * not read. A session and its messages share one file, so saving either reads the file first and
 * carries the other part over. The messages belong to the session id in that file, so saveSession
 * has to succeed before saveMessages can.
 */
#include "data/offline/offline_guide_store.h"

#include "data/offline/offline_guide_json.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

namespace torv {

namespace {

// Keys of the two parts inside a session file. Files already on disk use them, so a changed key
// would hide the kept sessions or conversations.
const QString kSession = QStringLiteral("session");
const QString kMessages = QStringLiteral("messages");

// A missing file, a parse error and a document whose top level is not an object all end as
// nullopt, so callers handle one kind of absence.
std::optional<QJsonObject> readObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

bool writeObject(const QString& path, const QJsonObject& object)
{
    // QSaveFile does not create folders, so the path, including a user's own folder, has to exist
    // before it opens.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (file.write(bytes) != bytes.size()) {
        // A short write drops the temporary file, and the copy already at the path stays as it
        // was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// A user id becomes a folder name that cannot climb out of the store, whatever it holds.
QString folderOf(const QString& userId)
{
    // The first 32 of the 64 hex digits name the folder. The same id gives the same folder on each
    // run; another hash or length would leave existing folders unfound.
    return QString::fromLatin1(
        QCryptographicHash::hash(userId.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

} // namespace

OfflineGuideStore::OfflineGuideStore(QString dir)
    : m_dir(std::move(dir))
{
}

QString OfflineGuideStore::defaultDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/guides");
}

QString OfflineGuideStore::sourceOf(const ChatSessionModel& session)
{
    if (session.teardownId)
        return QStringLiteral("verified");
    if (session.aiGuideId)
        return QStringLiteral("ai");
    return {};
}

std::optional<qint64> OfflineGuideStore::guideIdOf(const ChatSessionModel& session)
{
    // The teardown id wins when both are set, in the same order as in sourceOf, so the source and
    // the id name the same guide.
    return session.teardownId ? session.teardownId : session.aiGuideId;
}

QString OfflineGuideStore::guidePath(const QString& source, qint64 id) const
{
    // The verified guide 42 is kept as guide-verified-42.json; the source is part of the name
    // because the two kinds could share a number.
    return m_dir + QStringLiteral("/guide-%1-%2.json").arg(source).arg(id);
}

QString OfflineGuideStore::sessionPath(const QString& userId, const QString& source,
                                       qint64 guideId) const
{
    return m_dir + QStringLiteral("/users/%1/session-%2-%3.json")
                       .arg(folderOf(userId), source)
                       .arg(guideId);
}

QString OfflineGuideStore::sessionPath(const QString& userId, const ChatSessionModel& session) const
{
    // An empty path tells the callers that nothing can be kept: there is no user, or the session
    // points at no guide.
    const std::optional<qint64> id = guideIdOf(session);
    if (userId.isEmpty() || !id)
        return {};
    return sessionPath(userId, sourceOf(session), *id);
}

bool OfflineGuideStore::saveGuide(const Guide& guide)
{
    // The source becomes part of the file name, so just the two known values are let through.
    if (guide.source != QLatin1String("verified") && guide.source != QLatin1String("ai"))
        return false;
    return writeObject(guidePath(guide.source, guide.id), offlinejson::guideToJson(guide));
}

std::optional<Guide> OfflineGuideStore::guide(const QString& source, qint64 id) const
{
    const std::optional<QJsonObject> object = readObject(guidePath(source, id));
    if (!object)
        return std::nullopt;
    // The reader throws on an object it rejects; the exception stops here and the guide counts as
    // not kept.
    try {
        Guide kept = offlinejson::guideFromJson(*object);
        if (kept.source != source || kept.id != id)
            return std::nullopt; // a file renamed by hand: not the guide asked for
        return kept;
    } catch (...) {
        return std::nullopt;
    }
}

bool OfflineGuideStore::saveSession(const QString& userId, const ChatSessionModel& session)
{
    const QString path = sessionPath(userId, session);
    if (path.isEmpty())
        return false;
    // The old file is the starting point so that its messages survive a new copy of the session.
    // Without a readable file this starts from an empty object.
    QJsonObject file = readObject(path).value_or(QJsonObject());
    // Another session of the same guide (the old one was archived) starts its own conversation.
    if (file.value(kSession).toObject().value(QStringLiteral("id")).toString() != session.id)
        file.remove(kMessages);
    file.insert(kSession, offlinejson::sessionToJson(session));
    return writeObject(path, file);
}

std::optional<ChatSessionModel>
OfflineGuideStore::session(const QString& userId, const QString& source, qint64 guideId) const
{
    if (userId.isEmpty())
        return std::nullopt;
    const std::optional<QJsonObject> file = readObject(sessionPath(userId, source, guideId));
    if (!file)
        return std::nullopt;
    try {
        return offlinejson::sessionFromJson(file->value(kSession).toObject());
    } catch (...) {
        return std::nullopt;
    }
}

bool OfflineGuideStore::saveMessages(const QString& userId, const ChatSessionModel& session,
                                     const QList<ChatMessageModel>& messages)
{
    const QString path = sessionPath(userId, session);
    if (path.isEmpty())
        return false;
    std::optional<QJsonObject> file = readObject(path);
    if (!file ||
        file->value(kSession).toObject().value(QStringLiteral("id")).toString() != session.id)
        return false; // the conversation belongs to a kept session
    // The list replaces the kept conversation as a whole, so callers pass all messages, not just
    // the new ones.
    file->insert(kMessages, offlinejson::messagesToJson(messages));
    return writeObject(path, *file);
}

QList<ChatMessageModel> OfflineGuideStore::messages(const QString& userId,
                                                    const ChatSessionModel& session) const
{
    const QString path = sessionPath(userId, session);
    if (path.isEmpty())
        return {};
    // The path depends on the guide and not on the session id, so the file may hold a different
    // session of the same guide; its messages are not handed out.
    const std::optional<QJsonObject> file = readObject(path);
    if (!file ||
        file->value(kSession).toObject().value(QStringLiteral("id")).toString() != session.id)
        return {};
    try {
        return offlinejson::messagesFromJson(file->value(kMessages).toArray());
    } catch (...) {
        return {};
    }
}

bool OfflineGuideStore::saveProgress(const QString& userId, const ChatSessionModel& session,
                                     qint64 step, bool completed)
{
    // Starts from the kept copy, so the other fields stay as last saved, and falls back to the
    // caller's session when there is none. A session without a guide looks up id -1 here and is
    // then refused by saveSession.
    ChatSessionModel kept =
        this->session(userId, sourceOf(session), guideIdOf(session).value_or(-1)).value_or(session);
    // A kept session with another id is an earlier one for this guide; its fields must not be
    // mixed with the new session's progress.
    if (kept.id != session.id)
        kept = session;
    kept.currentStep = step;
    kept.status = completed ? QStringLiteral("completed") : QStringLiteral("active");
    return saveSession(userId, kept);
}

qint64 OfflineGuideStore::bytesUsed() const
{
    qint64 total = 0;
    QDirIterator files(m_dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        total += files.fileInfo().size();
    }
    return total;
}

bool OfflineGuideStore::clear()
{
    QDir dir(m_dir);
    // A folder that does not exist counts as cleared, so clearing twice succeeds both times.
    return !dir.exists() || dir.removeRecursively();
}

} // namespace torv
