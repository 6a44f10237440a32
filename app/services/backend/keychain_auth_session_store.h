#pragma once

#include "services/backend/auth_session_store.h"

#include <QString>

#include <chrono>

namespace torv {

// Keeps the session in the operating system's keychain (Secret Service, macOS Keychain…).
// When no keychain service answers, it falls back to an owner-only file; a value found in
// that file is still read after the keychain comes back, and dropped once the keychain holds
// the session.
class KeychainAuthSessionStore final : public AuthSessionStore {
public:
    KeychainAuthSessionStore(QString service, QString key, QString fallbackFilePath);

    QCoro::Task<std::optional<QByteArray>> load() override;
    QCoro::Task<bool> save(QByteArray value) override;
    QCoro::Task<bool> remove() override;

    // How long to wait for a keychain service before using the file.
    std::chrono::milliseconds timeout{5000};

private:
    enum class Outcome { Done, NotFound, Unavailable };

    QString m_service;
    QString m_key;
    FileAuthSessionStore m_fallback;
    bool m_keychainUnavailable = false; // sticky: one slow or missing service costs one wait
};

} // namespace torv
