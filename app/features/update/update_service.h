#pragma once

#include "core/app_export.h"
#include "features/update/update_info.h"

#include <QDir>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace torv {

class UpdateInstaller;

// Asks the product's update endpoint for a newer release, downloads its image (resuming a
// partial one) and hands a verified image to the installer. It keeps nothing between calls
// but the image in `tempDir`; every call opens and closes its own HTTP client, so a call
// that is still running never depends on the service outliving it.
class TORV_APP_EXPORT UpdateService {
public:
    struct Options {
        QUrl webHost;    // scheme and host of the product web site
        QString version; // this app's version, sent as `current`
        QString tempDir = QDir::tempPath();
        // Added to the system's trusted authorities (tests trust their own).
        QList<QSslCertificate> extraCaCertificates{};
    };

    UpdateService(Options options, std::shared_ptr<UpdateInstaller> installer);
    ~UpdateService();

    // The offered update, or nothing: no answer within the time-out, a status other than
    // 200, a body that is not a JSON object, or a manifest that is not `available`.
    QCoro::Task<std::optional<UpdateInfo>> check() const;
    // The same, telling an endpoint that answered "nothing new" from one that did not answer.
    struct CheckOutcome {
        bool answered = false; // a 200 with a manifest (a JSON object) arrived
        std::optional<UpdateInfo> offer;
    };
    QCoro::Task<CheckOutcome> checkOutcome() const;

    // The path of a verified image of `info`, or nothing. `onProgress` gets fractions 0…1,
    // only when the manifest gives a size. A failed transfer keeps the partial file for the
    // next attempt; an image that fails verification is deleted.
    QCoro::Task<std::optional<QString>> download(UpdateInfo info,
                                                 std::function<void(double)> onProgress) const;

    // Returns only by throwing (see UpdateInstaller): on success the process ends.
    QCoro::Task<void> installAndExit(QString path) const;

    // The endpoint address that check() asks.
    QUrl checkUrl() const;

    static constexpr int kCheckTimeoutMs = 12'000;

private:
    Options m_options;
    std::shared_ptr<UpdateInstaller> m_installer;
};

// This platform's name in the update endpoint's query.
TORV_APP_EXPORT QString updatePlatform();

} // namespace torv
