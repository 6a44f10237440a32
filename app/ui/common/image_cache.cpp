#include "ui/common/image_cache.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTimer>

namespace torv {

namespace {
constexpr int kMemoryBudgetKb = 48 * 1024;
constexpr qint64 kDiskBudgetBytes = 256LL * 1024 * 1024;
} // namespace

ImageCache::ImageCache(QNetworkAccessManager* network, const QString& diskDir, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_memory(kMemoryBudgetKb)
{
    if (!m_network->cache()) {
        auto* disk = new QNetworkDiskCache(m_network);
        disk->setCacheDirectory(diskDir);
        disk->setMaximumCacheSize(kDiskBudgetBytes);
        m_network->setCache(disk);
    }
}

QString ImageCache::defaultDiskDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
}

ImageCache& ImageCache::shared()
{
    static auto* network = new QNetworkAccessManager;
    static auto* cache = new ImageCache(network, defaultDiskDir());
    return *cache;
}

void ImageCache::load(const QUrl& url, QObject* context, Done done)
{
    const QString key = url.toString();
    if (const QImage* hit = m_memory.object(key)) {
        const QImage image = *hit;
        QTimer::singleShot(0, context, [done = std::move(done), image] { done(image); });
        return;
    }
    auto& waiters = m_waiting[key];
    waiters.append({context, std::move(done)});
    if (waiters.size() > 1)
        return; // already on its way

    if (!url.isValid() || url.isEmpty()) {
        QTimer::singleShot(0, this, [this, url] { deliver(url, std::nullopt); });
        return;
    }
    QNetworkRequest request(url);
    // A photo never changes at its address: whatever is on disk is good, expired or not.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(30000);
    QNetworkReply* reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, url, reply] { finish(url, reply); });
}

void ImageCache::finish(const QUrl& url, QNetworkReply* reply)
{
    reply->deleteLater();
    std::optional<QImage> image;
    if (reply->error() == QNetworkReply::NoError) {
        QImage decoded;
        if (decoded.loadFromData(reply->readAll()) && !decoded.isNull())
            image = decoded;
    }
    if (image)
        m_memory.insert(url.toString(), new QImage(*image), int(qMax<qsizetype>(1, image->sizeInBytes() / 1024)));
    deliver(url, image);
}

void ImageCache::deliver(const QUrl& url, const std::optional<QImage>& image)
{
    const QList<Waiter> waiters = m_waiting.take(url.toString());
    for (const Waiter& w : waiters) {
        if (w.context)
            w.done(image);
    }
}

} // namespace torv
