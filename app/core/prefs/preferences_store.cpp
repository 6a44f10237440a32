/*
 * Stores text preferences in an INI file through QSettings, with an in-memory store behind the
 * same interface. In the file store, setValue and remove both go through write, which sets a
 * damaged file aside, applies the change and commits it at once. m_readable ties the steps
 * together: while it is false, reads return nothing and the next write first starts a new file.
 */
#include "core/prefs/preferences_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace torv {

QString SettingsPreferencesStore::defaultFilePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QStringLiteral("/Torvane AI/preferences.ini");
}

SettingsPreferencesStore::SettingsPreferencesStore()
    : SettingsPreferencesStore(defaultFilePath())
{
}

SettingsPreferencesStore::SettingsPreferencesStore(const QString& filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    // A corrupt file reads as empty; the next successful write replaces it.
    m_readable = m_settings->status() != QSettings::FormatError;
}

SettingsPreferencesStore::~SettingsPreferencesStore() = default;

QString SettingsPreferencesStore::filePath() const { return m_settings->fileName(); }

std::optional<QString> SettingsPreferencesStore::value(const QString& key) const
{
    if (!m_readable)
        return std::nullopt;
    // An invalid QVariant means that the key is not there, which callers can thus tell from a
    // stored empty text.
    const QVariant v = m_settings->value(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

bool SettingsPreferencesStore::setValue(const QString& key, const QString& value)
{
    return write([&](QSettings& s) { s.setValue(key, value); });
}

bool SettingsPreferencesStore::remove(const QString& key)
{
    return write([&](QSettings& s) { s.remove(key); });
}

// May run the change twice, the second time on a new QSettings object, so a change must give the
// same result when repeated. Setting or removing one key does.
bool SettingsPreferencesStore::write(const std::function<void(QSettings&)>& change)
{
    setAsideCorruptFile();
    change(*m_settings);
    if (commit())
        return true;
    // Only a format error is worth a second attempt; other failures, such as a file that cannot be
    // written, are reported at once.
    if (m_settings->status() != QSettings::FormatError)
        return false;
    // Some damage shows only when QSettings re-reads the file to merge the write.
    m_readable = false;
    setAsideCorruptFile();
    // The pending change went away with the old QSettings object, so it is applied again to the
    // new one.
    change(*m_settings);
    return commit();
}

void SettingsPreferencesStore::setAsideCorruptFile()
{
    if (m_readable)
        return;
    // QSettings never writes over a file it could not parse. Keep the old file beside the
    // new one (for a human to look at) and start an empty store.
    const QString path = m_settings->fileName();
    // The old object goes first, because QSettings writes pending changes in its destructor and
    // could otherwise touch the path after the rename.
    m_settings.reset();
    const QString aside = path + QStringLiteral(".corrupt");
    // QFile::rename does not overwrite, so an earlier set-aside copy has to go first. Only the
    // latest damaged file is kept.
    QFile::remove(aside);
    QFile::rename(path, aside);
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // If the rename failed, the same damaged file is opened again and the store stays unreadable.
    m_readable = m_settings->status() != QSettings::FormatError;
}

bool SettingsPreferencesStore::commit()
{
    // Forces the write now; without it the status would not yet show whether the change reached
    // the disk.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

std::optional<QString> MemoryPreferencesStore::value(const QString& key) const
{
    const auto it = values.constFind(key);
    if (it == values.constEnd())
        return std::nullopt;
    return *it;
}

bool MemoryPreferencesStore::setValue(const QString& key, const QString& value)
{
    // Counts attempts, including those that failWrites turns down.
    ++writeCount;
    if (failWrites)
        return false;
    values.insert(key, value);
    return true;
}

bool MemoryPreferencesStore::remove(const QString& key)
{
    ++writeCount;
    if (failWrites)
        return false;
    values.remove(key);
    return true;
}

} // namespace torv
