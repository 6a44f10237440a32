#include "services/backend/keychain_session_store.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace torv {
namespace {

// Runs a keychain job to its end (or the time-out). The job is deleted later, so a
// late answer from a slow service lands on a live object and is ignored.
template <class JobType>
QCoro::Task<QKeychain::Error> runJob(JobType* job, std::chrono::milliseconds timeout)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false); // never the plain-text settings file
    std::unique_ptr<JobType, void (*)(JobType*)> owner(job, [](JobType* j) { j->deleteLater(); });
    job->start();
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, timeout);
    if (!finished)
        co_return QKeychain::NoBackendAvailable;
    co_return job->error();
}

} // namespace

KeychainSessionStore::KeychainSessionStore(QString service, QString key, QString fallbackFilePath)
    : m_service(std::move(service))
    , m_key(std::move(key))
    , m_fallback(std::move(fallbackFilePath))
{
}

QCoro::Task<std::optional<QByteArray>> KeychainSessionStore::load()
{
    if (!m_keychainUnavailable) {
        auto* job = new QKeychain::ReadPasswordJob(m_service);
        job->setKey(m_key);
        std::optional<QByteArray> value;
        // Keep the job alive across the await to read its data afterwards.
        job->setAutoDelete(false);
        job->setInsecureFallback(false);
        std::unique_ptr<QKeychain::ReadPasswordJob, void (*)(QKeychain::ReadPasswordJob*)> owner(
            job, [](QKeychain::ReadPasswordJob* j) { j->deleteLater(); });
        job->start();
        const auto finished = co_await qCoro(job, &QKeychain::Job::finished, timeout);
        if (finished && job->error() == QKeychain::NoError)
            co_return job->binaryData();
        if (!finished || (job->error() != QKeychain::EntryNotFound))
            m_keychainUnavailable = true;
    }
    co_return m_fallback.read();
}

QCoro::Task<bool> KeychainSessionStore::save(QByteArray value)
{
    if (!m_keychainUnavailable) {
        auto* job = new QKeychain::WritePasswordJob(m_service);
        job->setKey(m_key);
        job->setBinaryData(value);
        const QKeychain::Error error = co_await runJob(job, timeout);
        if (error == QKeychain::NoError) {
            m_fallback.erase(); // the keychain now holds the only copy
            co_return true;
        }
        m_keychainUnavailable = true;
    }
    co_return m_fallback.write(value);
}

QCoro::Task<bool> KeychainSessionStore::remove()
{
    bool keychainClear = true;
    if (!m_keychainUnavailable) {
        auto* job = new QKeychain::DeletePasswordJob(m_service);
        job->setKey(m_key);
        const QKeychain::Error error = co_await runJob(job, timeout);
        if (error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented)
            m_keychainUnavailable = true;
        else
            keychainClear = error == QKeychain::NoError || error == QKeychain::EntryNotFound;
    }
    const bool fileClear = m_fallback.erase();
    co_return keychainClear&& fileClear;
}

} // namespace torv
