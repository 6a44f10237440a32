/*
 * Holds the studio settings in memory and writes them to storage after each change. The changing
 * operations hand edit() a small function that is applied to a copy; publishAndPersist() then
 * swaps the copy in, emits changed() and stores it, with no delay or timer. load() runs once from
 * the constructor and opens the way for writing by setting m_loaded. A failed write is remembered
 * in m_unsaved and made up for by the next change or the destructor.
 */
#include "features/invoice/state/invoice_settings_controller.h"

#include "features/invoice/services/invoice_storage.h"

#include <QUuid>

namespace torv {

InvoiceSettingsController::InvoiceSettingsController(InvoiceStorage& storage, QObject* parent)
    : QObject(parent)
    , m_storage(storage)
{
    load();
}

InvoiceSettingsController::~InvoiceSettingsController()
{
    if (m_unsaved)
        persist();
}

void InvoiceSettingsController::load()
{
    std::optional<InvoiceSettings> stored = m_storage.loadSettings();
    InvoiceSettings loaded = stored ? std::move(*stored) : InvoiceSettings::defaults();
    // An emptied favourites list brings the defaults back at the next start.
    if (loaded.favorites.isEmpty())
        loaded.favorites = defaultFavoriteServices();
    m_settings = std::move(loaded);
    Q_EMIT changed();
    // Must come before persist(), which returns without writing while m_loaded is false.
    m_loaded = true;
    persist(); // a first start stores the defaults at once
}

void InvoiceSettingsController::publishAndPersist(InvoiceSettings settings)
{
    // Assigned before the signal, so slots that call settings() read the new value. They run
    // before the write, so hasUnsavedChanges() still tells them about the previous one.
    m_settings = std::move(settings);
    Q_EMIT changed();
    persist();
}

void InvoiceSettingsController::persist()
{
    // Before the first load finishes, changes are published but not written: they would
    // overwrite stored settings that have not been read yet.
    if (!m_loaded)
        return;
    m_unsaved = !m_storage.saveSettings(m_settings);
}

int InvoiceSettingsController::reserveNextSequence()
{
    // Read before the edit replaces m_settings: with nextSequence at 7 the caller gets 7 and 8 is
    // stored.
    const int reserved = m_settings.nextSequence;
    edit([&](InvoiceSettings& s) { s.nextSequence = reserved + 1; });
    return reserved;
}

void InvoiceSettingsController::raiseNextSequence(int atLeast)
{
    // At 12, a call with 9 or 12 ends here without a signal or a write; a call with 15 moves the
    // sequence to 15.
    if (atLeast <= m_settings.nextSequence)
        return;
    edit([&](InvoiceSettings& s) { s.nextSequence = atLeast; });
}

void InvoiceSettingsController::updateShop(const ShopProfile& profile)
{
    edit([&](InvoiceSettings& s) { s.shop = profile; });
}

bool InvoiceSettingsController::setLogo(const QString& path)
{
    // The import comes first, so a refused file leaves the present logo in place.
    const std::optional<QString> imported = m_storage.importLogo(path);
    if (!imported)
        return false;
    edit([&](InvoiceSettings& s) { s.shop.logoPath = imported; });
    return true;
}

void InvoiceSettingsController::clearLogo()
{
    edit([](InvoiceSettings& s) { s.shop.logoPath.reset(); });
}

void InvoiceSettingsController::updateTemplate(const InvoiceTemplateConfig& config)
{
    edit([&](InvoiceSettings& s) { s.templateConfig = config; });
}

DocumentDefaults InvoiceSettingsController::documentDefaults() const
{
    const InvoiceSettings& s = m_settings;
    // Filled by position: the order must match the fields of DocumentDefaults. Two swapped strings
    // would still compile.
    return DocumentDefaults{s.currencyCode,    s.defaultTaxEnabled,   s.defaultTaxPercent,
                            s.defaultTaxLabel, s.defaultWarrantyText, s.defaultTermsText,
                            s.invoicePrefix,   s.includeDateInNumber};
}

void InvoiceSettingsController::updateDocumentDefaults(const DocumentDefaults& defaults)
{
    // One edit for the whole group gives one changed() and one write, and no listener sees a mix
    // of old and new defaults.
    edit([&](InvoiceSettings& s) {
        s.currencyCode = defaults.currencyCode;
        s.defaultTaxEnabled = defaults.taxEnabled;
        s.defaultTaxPercent = defaults.taxPercent;
        s.defaultTaxLabel = defaults.taxLabel;
        s.defaultWarrantyText = defaults.warrantyText;
        s.defaultTermsText = defaults.termsText;
        s.invoicePrefix = defaults.invoicePrefix;
        s.includeDateInNumber = defaults.includeDateInNumber;
    });
}

FavoriteService InvoiceSettingsController::addFavorite(const QString& name, Money defaultPrice,
                                                       double defaultTaxPercent, bool isFavorite)
{
    // The sort order is the list's size before the append: with 5 favourites, numbered from 0, the
    // new one gets 5.
    const FavoriteService service{
        QUuid::createUuid().toString(QUuid::WithoutBraces),
        name,
        defaultPrice,
        defaultTaxPercent,
        isFavorite,
        static_cast<int>(m_settings.favorites.size()),
    };
    edit([&](InvoiceSettings& s) { s.favorites.append(service); });
    return service;
}

void InvoiceSettingsController::updateFavorite(const FavoriteService& service)
{
    edit([&](InvoiceSettings& s) {
        for (FavoriteService& existing : s.favorites) {
            if (existing.id == service.id)
                existing = service;
        }
    });
}

void InvoiceSettingsController::deleteFavorite(const QString& id)
{
    edit([&](InvoiceSettings& s) {
        s.favorites.removeIf([&](const FavoriteService& service) { return service.id == id; });
    });
}

void InvoiceSettingsController::toggleFavoriteStar(const QString& id)
{
    edit([&](InvoiceSettings& s) {
        for (FavoriteService& service : s.favorites) {
            if (service.id == id) {
                service.isFavorite = !service.isFavorite;
                // Only the first match is toggled, unlike updateFavorite(), which goes through the
                // whole list.
                break;
            }
        }
    });
}

} // namespace torv
