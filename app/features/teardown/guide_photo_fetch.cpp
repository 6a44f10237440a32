/*
 * Counts the photos already on disk, queues the rest and keeps up to kParallel loads going, each
 * finished load starting the next. During a run, fetched, failed, loading and queued photos add up
 * to the total. A failed photo is not retried until start is called again.
 */
#include "features/teardown/guide_photo_fetch.h"

#include "ui/common/image_cache.h"

#include <QSet>

namespace torv {

GuidePhotoFetch::GuidePhotoFetch(ImageCache& images, const Guide& guide, QObject* parent)
    : QObject(parent)
    , m_images(images)
    , m_urls(photosOf(guide))
{
}

QStringList GuidePhotoFetch::photosOf(const Guide& guide)
{
    QStringList urls;
    QSet<QString> seen;
    for (const GuideStep& step : guide.content.steps) {
        for (const QString& url : step.images) {
            if (!seen.contains(url)) {
                seen.insert(url);
                urls.append(url);
            }
        }
    }
    return urls;
}

void GuidePhotoFetch::start()
{
    if (m_running)
        return;
    m_fetched = 0;
    m_failed = 0;
    m_queue.clear();
    for (const QString& url : std::as_const(m_urls)) {
        if (m_images.isOnDisk(QUrl(url)))
            ++m_fetched;
        else
            m_queue.append(QUrl(url));
    }
    m_running = true;
    Q_EMIT progressChanged();
    launchNext();
}

void GuidePhotoFetch::launchNext()
{
    while (m_loading < kParallel && !m_queue.isEmpty()) {
        const QUrl url = m_queue.takeFirst();
        // Counted before the call, so the tally is right even if the callback runs at once.
        ++m_loading;
        m_images.load(url, this, [this](const std::optional<QImage>& image) {
            --m_loading;
            if (image)
                ++m_fetched;
            else
                ++m_failed;
            Q_EMIT progressChanged();
            launchNext();
        });
    }
    // Clearing m_running before the signals makes finished fire once per run, even when calls are
    // nested, and lets a listener start again.
    if (m_loading == 0 && m_queue.isEmpty() && m_running) {
        m_running = false;
        Q_EMIT progressChanged();
        Q_EMIT finished();
    }
}

} // namespace torv
