#include "services/backend/keychain_auth_session_store.h"

#include <QCoro/QCoroSignal>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>

namespace torv {
namespace {

// The end of a keychain job, or of the wait for it, whichever comes first. The job itself
// lives on until the service answers and then deletes itself: the prompt of a locked or new
// keyring may stay open for minutes, and the service calls back into the job when it closes.
// Nothing of a wait that is over is touched by that late answer.
class JobWait final : public QObject {
    Q_OBJECT
public:
    JobWait(QKeychain::Job* job, std::chrono::milliseconds timeout)
    {
        job->setAutoDelete(true);
        job->setInsecureFallback(false); // never the plain-text settings file
        connect(job, &QKeychain::Job::finished, this,
                [this](QKeychain::Job* ended) { end(ended); });
        QTimer::singleShot(timeout, this, [this] { end(nullptr); });
    }

    bool isOver() const { return m_over; }
    bool finished() const { return m_finished; }
    QKeychain::Error error() const { return m_error; }
    const QByteArray& data() const { return m_data; }

Q_SIGNALS:
    void over();

private:
    void end(QKeychain::Job* job)
    {
        if (m_over)
            return;
        m_over = true;
        if (job) {
            m_finished = true;
            m_error = job->error();
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(job))
                m_data = read->binaryData();
        }
        Q_EMIT over();
    }

    bool m_over = false;
    bool m_finished = false;
    QKeychain::Error m_error = QKeychain::NoBackendAvailable;
    QByteArray m_data;
};

struct JobResult {
    bool finished = false; // the service answered within the time-out
    QKeychain::Error error = QKeychain::NoBackendAvailable;
    QByteArray data;
};

QCoro::Task<JobResult> runJob(QKeychain::Job* job, std::chrono::milliseconds timeout)
{
    const auto wait = std::make_unique<JobWait>(job, timeout);
    job->start();
    if (!wait->isOver())
        co_await qCoro(wait.get(), &JobWait::over);
    co_return JobResult{wait->finished(), wait->error(), wait->data()};
}

} // namespace

KeychainAuthSessionStore::KeychainAuthSessionStore(QString service, QString key,
                                                   QString fallbackFilePath)
    : m_service(std::move(service))
    , m_key(std::move(key))
    , m_fallback(std::move(fallbackFilePath))
{
}

QCoro::Task<std::optional<QByteArray>> KeychainAuthSessionStore::load()
{
    if (!m_keychainUnavailable) {
        auto* job = new QKeychain::ReadPasswordJob(m_service);
        job->setKey(m_key);
        const JobResult result = co_await runJob(job, timeout);
        if (result.finished && result.error == QKeychain::NoError)
            co_return result.data;
        if (!result.finished || result.error != QKeychain::EntryNotFound)
            m_keychainUnavailable = true;
    }
    co_return m_fallback.read();
}

QCoro::Task<bool> KeychainAuthSessionStore::save(QByteArray value)
{
    if (!m_keychainUnavailable) {
        auto* job = new QKeychain::WritePasswordJob(m_service);
        job->setKey(m_key);
        job->setBinaryData(value);
        const QKeychain::Error error = (co_await runJob(job, timeout)).error;
        if (error == QKeychain::NoError) {
            m_fallback.erase(); // the keychain now holds the only copy
            co_return true;
        }
        m_keychainUnavailable = true;
    }
    co_return m_fallback.write(value);
}

QCoro::Task<bool> KeychainAuthSessionStore::remove()
{
    bool keychainClear = true;
    if (!m_keychainUnavailable) {
        auto* job = new QKeychain::DeletePasswordJob(m_service);
        job->setKey(m_key);
        const QKeychain::Error error = (co_await runJob(job, timeout)).error;
        if (error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented)
            m_keychainUnavailable = true;
        else
            keychainClear = error == QKeychain::NoError || error == QKeychain::EntryNotFound;
    }
    const bool fileClear = m_fallback.erase();
    co_return keychainClear&& fileClear;
}

} // namespace torv

#include "keychain_auth_session_store.moc"
