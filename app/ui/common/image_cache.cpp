/*
 * Serves images from decoded memory, then from the disk cache, then from the network. On a memory
 * miss, load() queues the caller under the URL's string, and only the first caller in a queue
 * starts a request. finish() decodes the reply and fills the memory cache; deliver() empties the
 * queue and answers the callers whose context still lives. Each queue must end in deliver(), or
 * later loads of that URL would join it and wait for ever.
 */
#include "ui/common/image_cache.h"

#include <QAbstractNetworkCache>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTimer>

namespace torv {

namespace {
// Costs are counted in KiB of decoded pixels: a 1000 x 1000 image at 4 bytes a pixel costs 3906 of
// the 49152.
constexpr int kMemoryBudgetKb = 48 * 1024;
constexpr qint64 kDiskBudgetBytes = 256LL * 1024 * 1024;
constexpr int kTransferTimeoutMs = 30000;

QNetworkRequest photoRequest(const QUrl& url, QNetworkRequest::CacheLoadControl cache)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, cache);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(kTransferTimeoutMs);
    return request;
}
} // namespace

ImageCache::ImageCache(QNetworkAccessManager* network, const QString& diskDir, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_memory(kMemoryBudgetKb)
{
    // A cache already set on the manager stays in use, and `diskDir` is then ignored. The manager
    // takes ownership of a cache set here.
    if (!m_network->cache()) {
        auto* disk = new QNetworkDiskCache(m_network);
        disk->setCacheDirectory(diskDir);
        disk->setMaximumCacheSize(kDiskBudgetBytes);
        m_network->setCache(disk);
    }
}

QString ImageCache::defaultDiskDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/images");
}

ImageCache& ImageCache::shared()
{
    // A manager of its own: the disk cache is for photos only, and backend answers
    // (session-bound rows) must never land in it.
    static auto* network = new QNetworkAccessManager;
    static auto* cache = new ImageCache(network, defaultDiskDir());
    return *cache;
}

void ImageCache::load(const QUrl& url, QObject* context, Done done)
{
    const QString key = url.toString();
    if (const QImage* hit = m_memory.object(key)) {
        // The cache owns `hit` and may evict it before the timer fires, so the callback holds its
        // own QImage, which shares the pixels.
        const QImage image = *hit;
        QTimer::singleShot(0, context, [done = std::move(done), image] { done(image); });
        return;
    }
    // Queued before the URL is checked, so a bad URL is answered through deliver() like any other
    // failure.
    auto& waiters = m_waiting[key];
    waiters.append({context, std::move(done)});
    if (waiters.size() > 1)
        return; // already on its way

    if (!url.isValid() || url.isEmpty()) {
        QTimer::singleShot(0, this, [this, url] { deliver(url, std::nullopt); });
        return;
    }
    // A photo never changes at its address: a copy on disk is good, whatever its age
    // (the HTTP rules would ask the server again when it sent no expiry).
    const bool onDisk = m_network->cache() && m_network->cache()->metaData(url).isValid();
    QNetworkReply* reply = m_network->get(
        photoRequest(url, onDisk ? QNetworkRequest::AlwaysCache : QNetworkRequest::PreferNetwork));
    connect(reply, &QNetworkReply::finished, this, [this, url, reply, onDisk] {
        // Only a failed disk read is retried, and only once: the second reply goes to finish()
        // whatever its outcome.
        if (onDisk && reply->error() != QNetworkReply::NoError) {
            // The disk copy went away meanwhile: fetch it again.
            reply->deleteLater();
            m_network->cache()->remove(url);
            QNetworkReply* retry =
                m_network->get(photoRequest(url, QNetworkRequest::PreferNetwork));
            connect(retry, &QNetworkReply::finished, this,
                    [this, url, retry] { finish(url, retry); });
            return;
        }
        finish(url, reply);
    });
}

bool ImageCache::isOnDisk(const QUrl& url) const
{
    return m_network->cache() && m_network->cache()->metaData(url).isValid();
}

qint64 ImageCache::diskBytes() const
{
    return m_network->cache() ? m_network->cache()->cacheSize() : 0;
}

void ImageCache::clear()
{
    m_memory.clear();
    if (m_network->cache())
        m_network->cache()->clear();
}

void ImageCache::finish(const QUrl& url, QNetworkReply* reply)
{
    reply->deleteLater();
    std::optional<QImage> image;
    if (reply->error() == QNetworkReply::NoError) {
        QImage decoded;
        // Bytes that do not decode leave `image` empty: the callers get nothing, nothing enters
        // the memory cache, and a later load tries again.
        if (decoded.loadFromData(reply->readAll()) && !decoded.isNull())
            image = decoded;
    }
    // The cost is at least 1, so images under 1 KiB still count. QCache owns the copy and may
    // delete it at once if it exceeds the budget, which is why deliver() gets `image` instead.
    if (image)
        m_memory.insert(url.toString(), new QImage(*image),
                        int(qMax<qsizetype>(1, image->sizeInBytes() / 1024)));
    deliver(url, image);
}

void ImageCache::deliver(const QUrl& url, const std::optional<QImage>& image)
{
    // Taken out before any callback runs, so a callback that loads the same URL again starts a new
    // queue and does not alter the list being walked.
    const QList<Waiter> waiters = m_waiting.take(url.toString());
    for (const Waiter& w : waiters) {
        if (w.context)
            w.done(image);
    }
}

} // namespace torv
