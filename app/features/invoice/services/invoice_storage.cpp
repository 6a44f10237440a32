/*
 * Moves settings and draft between their model types and JSON texts in the preferences store, and
 * copies a chosen logo file into the data folder. Both loads go through storedObject(), so missing
 * and unreadable text look the same to the caller: an empty optional. There is one key for the
 * settings and one for the draft, so each save replaces the previous text. The logo import checks
 * everything it can before it touches the disk.
 */
#include "features/invoice/services/invoice_storage.h"

#include "core/prefs/preferences_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>
#include <QStandardPaths>

namespace torv {
namespace {

// The stored text as a JSON object, or nothing when the key is empty or the text is no object.
std::optional<QJsonObject> storedObject(const PreferencesStore& preferences, const char* key)
{
    const std::optional<QString> text = preferences.value(QString::fromLatin1(key));
    if (!text || text->isEmpty())
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    // Valid JSON with another top level, such as an array, is refused as well, so the fromJson()
    // calls only get objects.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

InvoiceStorage::InvoiceStorage(PreferencesStore& preferences, QString dataDirectory)
    : m_preferences(preferences)
    , m_dataDirectory(std::move(dataDirectory))
{
}

QString InvoiceStorage::defaultDataDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

bool InvoiceStorage::saveSettings(const InvoiceSettings& settings)
{
    // The JSON bytes are UTF-8 and the store takes text, so they are decoded here and encoded
    // again in storedObject().
    return m_preferences.setValue(QString::fromLatin1(settingsKey),
                                  QString::fromUtf8(settings.toJson().toCompactJson()));
}

std::optional<InvoiceSettings> InvoiceStorage::loadSettings() const
{
    const std::optional<QJsonObject> object = storedObject(m_preferences, settingsKey);
    if (!object)
        return std::nullopt;
    return InvoiceSettings::fromJson(*object);
}

bool InvoiceStorage::saveDraft(const Invoice& invoice)
{
    return m_preferences.setValue(QString::fromLatin1(draftKey),
                                  QString::fromUtf8(invoice.toJson().toCompactJson()));
}

std::optional<Invoice> InvoiceStorage::loadDraft() const
{
    const std::optional<QJsonObject> object = storedObject(m_preferences, draftKey);
    if (!object)
        return std::nullopt;
    return Invoice::fromJson(*object);
}

QString InvoiceStorage::logoFolder() const { return m_dataDirectory + QStringLiteral("/invoice"); }

std::optional<QString> InvoiceStorage::importLogo(const QString& path) const
{
    const QFileInfo source(path);
    if (path.isEmpty() || !source.exists() || !source.isFile())
        return std::nullopt;
    // Kept for the comparison after reading. Exactly 8 MiB (8388608 bytes) still passes, one byte
    // more does not.
    const qint64 size = source.size();
    if (size < 1 || size > maxLogoBytes)
        return std::nullopt;

    // The text after the last "." of the whole path; a path without one fails the check.
    const QString extension = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    // "logo.PNG" was lowered to "png" and passes. For "photos/logo" lastIndexOf() gives -1, so the
    // whole path is compared and refused.
    static const QStringList allowed{QStringLiteral("png"), QStringLiteral("jpg"),
                                     QStringLiteral("jpeg"), QStringLiteral("webp")};
    if (!allowed.contains(extension))
        return std::nullopt;

    const QString folder = logoFolder();
    // mkpath() also succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        return std::nullopt;

    QFile input(path);
    if (!input.open(QIODevice::ReadOnly))
        return std::nullopt;
    // readAll() does not report an error by itself; a short read, or a file that changed since the
    // size was taken, shows up as a different length.
    const QByteArray bytes = input.readAll();
    if (bytes.size() != size)
        return std::nullopt;

    // Written beside the destination and renamed over it, so an earlier logo survives a
    // failed copy whole.
    const QString destination = folder + QStringLiteral("/shop_logo.") + extension;
    QSaveFile output(destination);
    // The order matters: commit() runs only after every byte was accepted. On an earlier failure
    // the QSaveFile is destroyed uncommitted and its temporary file is dropped.
    if (!output.open(QIODevice::WriteOnly) || output.write(bytes) != bytes.size() ||
        !output.commit())
        return std::nullopt;
    return destination;
}

bool InvoiceStorage::logoExists(const QString& path) const
{
    if (path.trimmed().isEmpty())
        return false;
    return QFileInfo(path).isFile();
}

QString InvoiceStorage::sanitizeFilename(const QString& name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString cleaned = name;
    for (QChar& c : cleaned) {
        if (forbidden.contains(c))
            c = QLatin1Char('_');
    }
    cleaned = cleaned.trimmed();
    return cleaned.isEmpty() ? QStringLiteral("invoice") : cleaned;
}

} // namespace torv
