#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QSettings;

namespace torv {

// The app's one key–value store of texts. Reads never fail: a missing or unreadable
// store reads as empty. Writes report failure to the caller, who decides what to do.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;
    virtual std::optional<QString> value(const QString& key) const = 0;
    virtual bool setValue(const QString& key, const QString& value) = 0;
    virtual bool remove(const QString& key) = 0;
};

// QSettings in the platform's config location. QSettings replaces the file atomically
// (write to a temporary, then rename), so a crash leaves the old or the new file.
class SettingsPreferencesStore final : public PreferencesStore {
public:
    // Default: <config location>/Torvane AI/preferences.ini
    SettingsPreferencesStore();
    explicit SettingsPreferencesStore(const QString& filePath);
    ~SettingsPreferencesStore() override;

    std::optional<QString> value(const QString& key) const override;
    bool setValue(const QString& key, const QString& value) override;
    bool remove(const QString& key) override;

    QString filePath() const;
    static QString defaultFilePath();

private:
    bool write(const std::function<void(QSettings&)>& change);
    bool commit();
    void setAsideCorruptFile();
    std::unique_ptr<QSettings> m_settings;
    bool m_readable = true;
};

// For tests: keeps values in memory; writes can be made to fail.
class MemoryPreferencesStore final : public PreferencesStore {
public:
    std::optional<QString> value(const QString& key) const override;
    bool setValue(const QString& key, const QString& value) override;
    bool remove(const QString& key) override;

    bool failWrites = false;
    int writeCount = 0;
    QHash<QString, QString> values;
};

} // namespace torv
