#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace torv {

// Where the backend client keeps the signed-in session between launches. The value is a
// secret (it holds the refresh token): stores keep it out of logs and preference files.
class AuthSessionStore {
public:
    virtual ~AuthSessionStore() = default;
    virtual QCoro::Task<std::optional<QByteArray>> load() = 0;
    virtual QCoro::Task<bool> save(QByteArray value) = 0;
    virtual QCoro::Task<bool> remove() = 0;
};

// A file only its owner may read or write (0600, in a 0700 folder), replaced atomically.
class FileAuthSessionStore final : public AuthSessionStore {
public:
    explicit FileAuthSessionStore(QString filePath);

    QCoro::Task<std::optional<QByteArray>> load() override;
    QCoro::Task<bool> save(QByteArray value) override;
    QCoro::Task<bool> remove() override;

    // Synchronous forms, used by the keychain store's fallback.
    std::optional<QByteArray> read() const;
    bool write(const QByteArray& value) const;
    bool erase() const;

    QString filePath() const { return m_path; }
    // <app data folder>/session.json
    static QString defaultFilePath();

private:
    QString m_path;
};

// For tests and for a client that must not persist anything.
class MemoryAuthSessionStore final : public AuthSessionStore {
public:
    QCoro::Task<std::optional<QByteArray>> load() override;
    QCoro::Task<bool> save(QByteArray value) override;
    QCoro::Task<bool> remove() override;

    std::optional<QByteArray> value;
    int saveCount = 0;
};

} // namespace torv
