#pragma once

#include <QLocalServer>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <optional>

namespace torv {

class AppLinks;

// One running app per user. The first start listens on a local socket that only this user can
// reach; a later start hands its link (or a plain request to come to the front) to it and ends.
// Both ends check who is on the other side (the kernel's peer credentials): a link carries a
// sign-in code, so it goes only to a listener of this user, and only this user's starts are heard.
//
// Wire: the later start writes one line, "link <url>\n" or "raise\n", and reads "ok\n" back.
// The listener takes one message per connection, at most maxMessageBytes, within timeout;
// anything else is dropped without an answer.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    SingleInstance(AppLinks& links, QString name = defaultName(), QObject* parent = nullptr);

    enum class Claim { First, HandedOver, NoAnswer, CannotListen, ForeignListener };
    // First: no instance ran (a socket a crashed one left behind is removed) and this one now
    // listens. HandedOver: the running instance took `link` (empty: a raise request). NoAnswer:
    // an instance holds the socket but did not answer in time. CannotListen: no instance runs
    // and the socket cannot be made (errorString() says why). ForeignListener: a process of
    // another user listens under the name; it was told nothing.
    Claim claim(const QUrl& link);

    // torvane-ai-<uid> in a folder only this user can enter: the session's runtime dir when it is
    // such a folder, else torvane-ai-<uid> made private in the temporary folder, else torvane-ai in
    // the user's cache folder. Empty when none of them is private.
    static QString defaultName();
    // Whether path is a directory itself (not a symlink to one), owned by this user, that no one
    // else may enter.
    static bool isPrivateFolder(const QString& path);
    QString fullServerName() const { return m_server.fullServerName(); }
    QString errorString() const { return m_server.errorString(); }

    static constexpr qsizetype maxMessageBytes = 4096;
    std::chrono::milliseconds timeout{2000};

private:
    bool listen();
    void accept();

    AppLinks& m_links;
    QString m_name;
    QLocalServer m_server;
};

// The start's check, with the app's arguments: empty when this start goes on as the running
// instance (its own link, if any, delivered to `links`); else the exit code of this start.
std::optional<int> claimSingleInstance(const QStringList& arguments, AppLinks& links);

} // namespace torv
