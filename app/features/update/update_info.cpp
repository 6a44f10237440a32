/*
 * Turns the body of an update answer into an UpdateInfo: readUpdateManifest() parses it and
 * fromJson() fills the fields through flag() and text().
 */
#include "features/update/update_info.h"

#include "core/json/json_value.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace torv {
namespace {

// A missing key, the string "true" and the number 1 all differ from the JSON value true and give
// false.
bool flag(const QJsonObject& manifest, const char* key)
{
    return manifest.value(QLatin1String(key)) == QJsonValue(true);
}

QString text(const QJsonObject& manifest, const char* key, const QString& fallback = {})
{
    const QJsonValue value = manifest.value(QLatin1String(key));
    return json::isAbsent(value) ? fallback : json::textForm(value);
}

} // namespace

UpdateInfo UpdateInfo::fromJson(const QJsonObject& manifest)
{
    UpdateInfo info;
    info.available = flag(manifest, "available");
    info.updateAvailable = flag(manifest, "update_available");
    info.mandatory = flag(manifest, "mandatory");
    info.latestVersion = text(manifest, "latest_version");
    info.releaseTitle = text(manifest, "release_title", kDefaultTitle);
    info.releaseNotes = text(manifest, "release_notes");
    info.downloadUrl = text(manifest, "download_url");
    const QJsonValue size = manifest.value(QLatin1String("size"));
    // With 0, verify() skips its length comparison and relies on the digest.
    info.size = size.isDouble() ? json::wholeNumber(size).value_or(0) : 0;
    info.sha256 = text(manifest, "sha256");
    return info;
}

std::optional<UpdateInfo> readUpdateManifest(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    UpdateInfo info = UpdateInfo::fromJson(document.object());
    // `available` decides whether there is a result at all; `updateAvailable` is left to the
    // caller, so {"available": true} alone returns an info that offers nothing.
    if (!info.available)
        return std::nullopt;
    return info;
}

} // namespace torv
