#pragma once

#include "core/app_export.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace torv {

// Network images, downloaded once and kept on disk (a QNetworkDiskCache in the cache
// location) and, decoded, in a small memory cache. One shared instance serves the app.
class TORV_APP_EXPORT ImageCache : public QObject {
    Q_OBJECT
public:
    // Called with the image, or nothing when it cannot be loaded.
    using Done = std::function<void(std::optional<QImage>)>;

    // Uses `network` (not owned) and keeps downloaded files under `diskDir`.
    ImageCache(QNetworkAccessManager* network, const QString& diskDir, QObject* parent = nullptr);

    // The app's cache: <cache location>/images.
    static ImageCache& shared();
    static QString defaultDiskDir();

    // Loads `url`; `done` runs later on the event loop, and not at all once `context` is gone.
    void load(const QUrl& url, QObject* context, Done done);

    // Whether a copy of `url` is on disk, so it loads without the network.
    bool isOnDisk(const QUrl& url) const;
    // Bytes the copies on disk take.
    qint64 diskBytes() const;
    // Removes every copy, on disk and in memory.
    void clear();

private:
    struct Waiter {
        QPointer<QObject> context;
        Done done;
    };
    void finish(const QUrl& url, QNetworkReply* reply);
    void deliver(const QUrl& url, const std::optional<QImage>& image);

    QNetworkAccessManager* m_network;
    QCache<QString, QImage> m_memory;
    QHash<QString, QList<Waiter>> m_waiting;
};

} // namespace torv
