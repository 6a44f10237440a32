#pragma once

#include "core/prefs/preferences_store.h"
#include "features/invoice/records/records_controller.h"
#include "features/invoice/records/records_database.h"
#include "features/invoice/records/records_store.h"
#include "features/invoice/services/invoice_storage.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/invoice/state/invoice_settings_controller.h"

#include <QTemporaryDir>

#include <memory>

namespace torv::test {

// A shop as the app builds it: preferences, storage, the two studio controllers and the
// records controller over a real SQLite file in a temporary folder. stop() and start() again
// are an app restart: the preferences and the file stay.
struct Shop {
    QTemporaryDir dir;
    MemoryPreferencesStore preferences;
    std::unique_ptr<InvoiceStorage> storage;
    std::unique_ptr<InvoiceSettingsController> settings;
    std::unique_ptr<InvoiceDraftController> draft;
    std::unique_ptr<RecordsController> records;

    // Numbers without the date part, so that tests can name them.
    explicit Shop(bool plainNumbers = true);
    ~Shop();

    QString databasePath() const;
    void start();
    void stop();
    void restart();

    // Puts a customer and one line of `priceMinor` into the draft.
    void fillDraft(const QString& customer, const QString& phone, qint64 priceMinor,
                   const QString& deviceModel = {});
    // Fills the draft and issues it; fails the test when issuing fails.
    IssuedDocument issueDraft(const QString& customer, const QString& phone, qint64 priceMinor,
                              DocumentKind kind = DocumentKind::Invoice);
};

// An invoice with one line, for the store-level tests.
Invoice invoiceFor(const QString& customer, const QString& phone, qint64 priceMinor,
                   const QString& deviceBrand = {}, const QString& deviceModel = {},
                   const QString& imei = {});

// Plain numbers (INV-0001), no date part.
InvoiceSettings plainSettings();

// Every row of a CSV text (RFC 4180), fields unquoted; the byte order mark is dropped.
QList<QStringList> parseCsv(const QByteArray& bytes);

} // namespace torv::test
