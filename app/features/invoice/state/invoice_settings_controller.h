#pragma once

#include "features/invoice/models/invoice_settings.h"

#include <QObject>

namespace torv {

class InvoiceStorage;

// The settings that every new document starts from, edited together.
struct DocumentDefaults {
    QString currencyCode;
    bool taxEnabled = false;
    double taxPercent = 0;
    QString taxLabel;
    QString warrantyText;
    QString termsText;
    QString invoicePrefix;
    bool includeDateInNumber = true;

    friend bool operator==(const DocumentDefaults&, const DocumentDefaults&) = default;
};

// Owns the studio settings. Every operation publishes a whole new value (changed()) and then
// stores it. Loading happens on construction: nothing readable stored gives the defaults with
// the default favourites, and the result is stored at once.
class InvoiceSettingsController : public QObject {
    Q_OBJECT
public:
    explicit InvoiceSettingsController(InvoiceStorage& storage, QObject* parent = nullptr);
    // Stores the settings once more if the last write failed.
    ~InvoiceSettingsController() override;

    const InvoiceSettings& settings() const { return m_settings; }
    bool isLoaded() const { return m_loaded; }
    // Whether the last write failed; the next operation writes the newer state.
    bool hasUnsavedChanges() const { return m_unsaved; }

    // Gives the current nextSequence and advances it by one.
    int reserveNextSequence();
    // Moves nextSequence up to `atLeast` (the records' sequence after an issue), never down;
    // nothing is published or written when it is there already.
    void raiseNextSequence(int atLeast);
    void updateShop(const ShopProfile& profile);
    // Imports the image and points the shop at the copy; false (and no change) when the file
    // is refused.
    bool setLogo(const QString& path);
    // Forgets the logo; the copied file stays on disk.
    void clearLogo();
    void updateTemplate(const InvoiceTemplateConfig& config);
    DocumentDefaults documentDefaults() const;
    // Replaces the defaults of new documents (documents already started keep theirs).
    void updateDocumentDefaults(const DocumentDefaults& defaults);
    // Appends a service with a new UUID and the next sort order; gives the new service.
    FavoriteService addFavorite(const QString& name, Money defaultPrice, double defaultTaxPercent,
                                bool isFavorite);
    // Replaces every favourite with the same id, in place.
    void updateFavorite(const FavoriteService& service);
    void deleteFavorite(const QString& id);
    void toggleFavoriteStar(const QString& id);

Q_SIGNALS:
    void changed();

private:
    void load();
    // Publishes a copy of the settings with change(copy) applied, then stores it.
    template <class Change> void edit(Change&& change)
    {
        publishAndPersist(m_settings.copyWith(change));
    }
    void publishAndPersist(InvoiceSettings settings);
    void persist();

    InvoiceStorage& m_storage;
    InvoiceSettings m_settings = InvoiceSettings::initial();
    bool m_loaded = false;
    bool m_unsaved = false;
};

} // namespace torv
