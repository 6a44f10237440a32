#pragma once

#include "core/app_export.h"
#include "data/models/guide.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

namespace torv {

class ImageCache;

// Fetches every photo of one guide into the image cache, a few at a time, so the guide reads
// without the server. Photos already on disk count as fetched and are not loaded again.
class TORV_APP_EXPORT GuidePhotoFetch : public QObject {
    Q_OBJECT
public:
    static constexpr int kParallel = 2;

    GuidePhotoFetch(ImageCache& images, const Guide& guide, QObject* parent = nullptr);

    // Every photo of the guide, each once, in reading order.
    static QStringList photosOf(const Guide& guide);

    // Fetches what is not on disk yet; does nothing while running.
    void start();

    int total() const { return int(m_urls.size()); }
    int fetched() const { return m_fetched; }
    int failed() const { return m_failed; }
    bool isRunning() const { return m_running; }
    // Every photo is on disk (also true for a guide without photos).
    bool isComplete() const { return m_fetched == total(); }

Q_SIGNALS:
    void progressChanged();
    void finished();

private:
    void launchNext();

    ImageCache& m_images;
    QStringList m_urls;
    QList<QUrl> m_queue;
    int m_fetched = 0;
    int m_failed = 0;
    int m_loading = 0;
    bool m_running = false;
};

} // namespace torv
