#pragma once

#include "core/app_export.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace torv {

// The update endpoint's manifest, read leniently: a missing or null key gives its default,
// flags are set only by the JSON literal true, texts of another JSON type keep their text
// form, and a size that is not a number reads as 0 (a fraction is dropped).
struct TORV_APP_EXPORT UpdateInfo {
    static inline const QString kDefaultTitle = QStringLiteral("A new version is available");

    bool available = false;
    bool updateAvailable = false;
    bool mandatory = false;
    QString latestVersion{};
    QString releaseTitle = kDefaultTitle;
    QString releaseNotes{};
    QString downloadUrl{};
    qint64 size = 0;  // bytes
    QString sha256{}; // hexadecimal, either case

    static UpdateInfo fromJson(const QJsonObject& manifest);

    friend bool operator==(const UpdateInfo&, const UpdateInfo&) = default;
};

// The update an endpoint's answer offers: the body decoded as a JSON object, kept only when
// it says `available`. Nothing for a body that is not a JSON object.
TORV_APP_EXPORT std::optional<UpdateInfo> readUpdateManifest(const QByteArray& body);

} // namespace torv
