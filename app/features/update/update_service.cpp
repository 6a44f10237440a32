#include "features/update/update_service.h"

#include "features/update/update_image.h"
#include "features/update/update_installer.h"

#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrlQuery>

#include <algorithm>
#include <stdexcept>

namespace torv {
namespace {

// The reply may still be emitting the signal that resumed the coroutine: it and its client
// go at the next turn of the event loop, not in the middle of that emission.
struct DeleteLater {
    void operator()(QObject* object) const
    {
        if (object)
            object->deleteLater();
    }
};
template <class T> using Later = std::unique_ptr<T, DeleteLater>;

QNetworkRequest requestFor(const QUrl& url, const QList<QSslCertificate>& extraCas)
{
    QNetworkRequest request(url);
    if (!extraCas.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(extraCas);
        request.setSslConfiguration(tls);
    }
    return request;
}

int statusOf(const QNetworkReply& reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

void abortSoon(QNetworkReply* reply)
{
    // Not from inside the reply's own signal: aborting emits `finished` at once.
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

} // namespace

QString updatePlatform()
{
#ifdef Q_OS_MACOS
    return QStringLiteral("mac");
#else
    return QStringLiteral("linux");
#endif
}

UpdateService::UpdateService(Options options, std::shared_ptr<UpdateInstaller> installer)
    : m_options(std::move(options))
    , m_installer(std::move(installer))
{
}

UpdateService::~UpdateService() = default;

QUrl UpdateService::checkUrl() const
{
    QUrl url = m_options.webHost;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/wp-json/torvane/v1/update"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("platform"), updatePlatform());
    query.addQueryItem(QStringLiteral("current"), m_options.version);
    url.setQuery(query);
    return url;
}

QCoro::Task<std::optional<UpdateInfo>> UpdateService::check() const
{
    const CheckOutcome outcome = co_await checkOutcome();
    co_return outcome.offer;
}

QCoro::Task<UpdateService::CheckOutcome> UpdateService::checkOutcome() const
{
    QNetworkRequest request = requestFor(checkUrl(), m_options.extraCaCertificates);
    request.setTransferTimeout(kCheckTimeoutMs);
    Later<QNetworkAccessManager> client(new QNetworkAccessManager);
    Later<QNetworkReply> reply(client->get(request));
    co_await reply.get();
    if (reply->error() != QNetworkReply::NoError || statusOf(*reply) != 200)
        co_return CheckOutcome{};
    // Only a manifest counts as an answer: a broken body says nothing about being current.
    const QByteArray body = reply->readAll();
    co_return CheckOutcome{.answered = QJsonDocument::fromJson(body).isObject(),
                           .offer = readUpdateManifest(body)};
}

QCoro::Task<std::optional<QString>>
UpdateService::download(UpdateInfo info, std::function<void(double)> onProgress) const
{
    const auto report = [&onProgress](double fraction) {
        if (onProgress)
            onProgress(fraction);
    };
    if (!info.downloadUrl.toLower().startsWith(QStringLiteral("https://")))
        co_return std::nullopt;
    const std::optional<QString> target = updateimage::target(info, m_options.tempDir);
    if (!target)
        co_return std::nullopt;
    const QString path = *target;

    qint64 have = 0;
    if (const QFileInfo existing(path); existing.exists()) {
        if (existing.size() == info.size && updateimage::verify(path, info)) {
            report(1.0);
            co_return path;
        }
        have = existing.size();
        // Without a size (0) nothing on disk can be trusted as a prefix of the image.
        if (have >= info.size) {
            QFile::remove(path);
            have = 0;
        }
    }

    QNetworkRequest request = requestFor(QUrl(info.downloadUrl), m_options.extraCaCertificates);
    const bool ranged = have > 0;
    if (ranged)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(have) + "-");

    Later<QNetworkAccessManager> client(new QNetworkAccessManager);
    Later<QNetworkReply> reply(client->get(request));
    // Declared after the reply so its connections end before the frame's locals do.
    QObject context;
    QFile file(path);
    bool decided = false;
    bool failed = false;

    // Decides, once the final response's status is known, whether and how to write.
    const auto begin = [&] {
        if (decided)
            return;
        const int status = statusOf(*reply);
        if (status == 0 || (status >= 300 && status < 400))
            return; // no headers yet, or a redirect the client follows
        decided = true;
        if (status != 200 && status != 206) {
            failed = true; // the partial file stays for the next attempt
            abortSoon(reply.get());
            return;
        }
        if (ranged && status == 200)
            have = 0; // the server sent the whole image: start over
        const QIODevice::OpenMode mode = have == 0 ? QIODevice::WriteOnly | QIODevice::Truncate
                                                   : QIODevice::WriteOnly | QIODevice::Append;
        if (!file.open(mode)) {
            failed = true;
            abortSoon(reply.get());
        }
    };
    // Each chunk goes to disk as it arrives, so memory does not grow with the image.
    const auto take = [&] {
        begin();
        if (!reply->isOpen())
            return; // aborted
        const QByteArray chunk = reply->readAll();
        if (failed || !file.isOpen() || chunk.isEmpty())
            return;
        if (file.write(chunk) != chunk.size()) {
            failed = true;
            abortSoon(reply.get());
            return;
        }
        have += chunk.size();
        if (info.size >= 1)
            report(std::clamp(double(have) / double(info.size), 0.0, 1.0));
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &context, begin);
    QObject::connect(reply.get(), &QIODevice::readyRead, &context, take);

    co_await reply.get();
    take();
    const bool complete = decided && !failed && reply->error() == QNetworkReply::NoError;
    const bool flushed = !file.isOpen() || file.flush();
    file.close();
    if (!complete || !flushed)
        co_return std::nullopt;

    if (!updateimage::verify(path, info)) {
        QFile::remove(path);
        co_return std::nullopt;
    }
    co_return path;
}

QCoro::Task<void> UpdateService::installAndExit(QString path) const
{
    const std::shared_ptr<UpdateInstaller> installer = m_installer;
    if (!installer)
        throw std::runtime_error("no installer");
    // Named, not a temporary: the installer's failure is rethrown from this await, and a
    // temporary awaited task can be destroyed twice on that path by GCC 12.
    QCoro::Task<void> install = installer->installAndExit(std::move(path));
    co_await install;
}

} // namespace torv
