#pragma once

#include "core/prefs/preferences_store.h"
#include "features/invoice/services/invoice_storage.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/invoice/state/invoice_settings_controller.h"

#include <QTemporaryDir>

#include <memory>

namespace torv::test {

// The studio's state over a real preferences file and a real data folder in a temporary
// directory, as the app has it.
struct StudioFixture {
    QTemporaryDir dir;
    std::unique_ptr<SettingsPreferencesStore> preferences;
    std::unique_ptr<InvoiceStorage> storage;
    std::unique_ptr<InvoiceSettingsController> settings;
    std::unique_ptr<InvoiceDraftController> draft;

    StudioFixture() { open(); }
    ~StudioFixture() { close(); }

    QString prefsPath() const { return dir.filePath(QStringLiteral("preferences.ini")); }

    void open()
    {
        preferences = std::make_unique<SettingsPreferencesStore>(prefsPath());
        storage =
            std::make_unique<InvoiceStorage>(*preferences, dir.filePath(QStringLiteral("data")));
        settings = std::make_unique<InvoiceSettingsController>(*storage);
        draft = std::make_unique<InvoiceDraftController>(*storage, *settings);
    }
    void close()
    {
        draft.reset();
        settings.reset();
        storage.reset();
        preferences.reset();
    }
    // What a fresh start of the app reads back from the file.
    InvoiceSettings reopenedSettings()
    {
        SettingsPreferencesStore again(prefsPath());
        InvoiceStorage storageAgain(again, dir.filePath(QStringLiteral("data")));
        return storageAgain.loadSettings().value_or(InvoiceSettings{});
    }
};

} // namespace torv::test
