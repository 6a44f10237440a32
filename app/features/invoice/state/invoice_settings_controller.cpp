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
        _persist();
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
    m_loaded = true;
    _persist(); // a first start stores the defaults at once
}

void InvoiceSettingsController::publishAndPersist(InvoiceSettings settings)
{
    m_settings = std::move(settings);
    Q_EMIT changed();
    _persist();
}

void InvoiceSettingsController::_persist()
{
    // Before the first load finishes, changes are published but not written: they would
    // overwrite stored settings that have not been read yet.
    if (!m_loaded)
        return;
    m_unsaved = !m_storage.saveSettings(m_settings);
}

int InvoiceSettingsController::reserveNextSequence()
{
    const int reserved = m_settings.nextSequence;
    publishAndPersist(m_settings.copyWith({}, {}, reserved + 1));
    return reserved;
}

void InvoiceSettingsController::updateShop(const ShopProfile& profile)
{
    publishAndPersist(m_settings.copyWith(profile));
}

bool InvoiceSettingsController::setLogo(const QString& path)
{
    const std::optional<QString> imported = m_storage.importLogo(path);
    if (!imported)
        return false;
    publishAndPersist(m_settings.copyWith(m_settings.shop.copyWith(*imported)));
    return true;
}

void InvoiceSettingsController::clearLogo()
{
    publishAndPersist(m_settings.copyWith(m_settings.shop.copyWith({}, true)));
}

void InvoiceSettingsController::updateTemplate(const InvoiceTemplateConfig& config)
{
    publishAndPersist(m_settings.copyWith({}, config));
}

FavoriteService InvoiceSettingsController::addFavorite(const QString& name, Money defaultPrice,
                                                       double defaultTaxPercent, bool isFavorite)
{
    const FavoriteService service{
        QUuid::createUuid().toString(QUuid::WithoutBraces),
        name,
        defaultPrice,
        defaultTaxPercent,
        isFavorite,
        static_cast<int>(m_settings.favorites.size()),
    };
    QList<FavoriteService> favorites = m_settings.favorites;
    favorites.append(service);
    publishAndPersist(m_settings.copyWith({}, {}, {}, std::move(favorites)));
    return service;
}

void InvoiceSettingsController::updateFavorite(const FavoriteService& service)
{
    QList<FavoriteService> favorites = m_settings.favorites;
    for (FavoriteService& existing : favorites) {
        if (existing.id == service.id)
            existing = service;
    }
    publishAndPersist(m_settings.copyWith({}, {}, {}, std::move(favorites)));
}

void InvoiceSettingsController::deleteFavorite(const QString& id)
{
    QList<FavoriteService> favorites = m_settings.favorites;
    favorites.removeIf([&](const FavoriteService& service) { return service.id == id; });
    publishAndPersist(m_settings.copyWith({}, {}, {}, std::move(favorites)));
}

void InvoiceSettingsController::toggleFavoriteStar(const QString& id)
{
    QList<FavoriteService> favorites = m_settings.favorites;
    for (FavoriteService& service : favorites) {
        if (service.id == id) {
            service = service.copyWith({}, {}, {}, !service.isFavorite);
            break;
        }
    }
    publishAndPersist(m_settings.copyWith({}, {}, {}, std::move(favorites)));
}

} // namespace torv
