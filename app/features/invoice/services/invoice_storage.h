#pragma once

#include "features/invoice/models/invoice.h"
#include "features/invoice/models/invoice_settings.h"

#include <QString>

#include <optional>

namespace torv {

class PreferencesStore;

// The only code that touches the studio's stored data: the settings and the current draft as
// JSON texts in the preferences store, and the imported shop logo in the application data
// folder. It keeps no state of its own. Reads never fail towards the caller: what cannot be
// read is absent. Writes report failure with false.
class InvoiceStorage {
public:
    static constexpr auto settingsKey = "invoice_studio_settings_v1";
    static constexpr auto draftKey = "invoice_studio_draft_v1";
    static constexpr qint64 maxLogoBytes = 8 * 1024 * 1024;

    // `dataDirectory` is the per-application data folder; the logo goes to its "invoice" folder.
    explicit InvoiceStorage(PreferencesStore& preferences,
                            QString dataDirectory = defaultDataDirectory());

    static QString defaultDataDirectory();

    bool saveSettings(const InvoiceSettings& settings);
    std::optional<InvoiceSettings> loadSettings() const;
    bool saveDraft(const Invoice& invoice);
    std::optional<Invoice> loadDraft() const;

    // Copies a png, jpg, jpeg or webp image of 1 byte to 8 MiB into the logo folder as
    // "shop_logo.<ext>" (replacing an earlier copy) and gives the new path; nothing on any
    // refusal or failure.
    std::optional<QString> importLogo(const QString& path) const;
    // False for a blank path or when no file is there (a folder is no logo).
    bool logoExists(const QString& path) const;
    QString logoFolder() const;
    const QString& dataDirectory() const { return m_dataDirectory; }

    // The name with \ / : * ? " < > | replaced by "_", trimmed; "invoice" when nothing is left.
    static QString sanitizeFilename(const QString& name);

private:
    PreferencesStore& m_preferences;
    QString m_dataDirectory;
};

} // namespace torv
