/*
 * Converts a quick-entry service to and from its stored JSON object and supplies the built-in
 * list. Writing and reading rely on the same key names, so a key changed on one side must change
 * on the other. Reading fills a service with fallbacks and hands it out only once the id and the
 * reader's error state have been checked at the end.
 */
#include "features/invoice/models/favorite_service.h"

#include "core/json/json_reader.h"

#include <algorithm>
#include <limits>

namespace torv {

OrderedJsonObject FavoriteService::toJson() const
{
    OrderedJsonObject json;
    json.add(u"id", id)
        .add(u"name", name)
        .add(u"defaultPriceMinor", defaultPrice.minor)
        .add(u"defaultTaxPercent", defaultTaxPercent)
        .add(u"isFavorite", isFavorite)
        .add(u"sortOrder", sortOrder);
    return json;
}

std::optional<FavoriteService> FavoriteService::fromJson(const QJsonObject& json)
{
    JsonReader r(json, JsonReader::Recording);
    const std::optional<QString> id = r.optionalString(u"id");
    FavoriteService service;
    service.name = r.string(u"name");
    service.defaultPrice = Money::ofMinor(r.integer(u"defaultPriceMinor", 0));
    service.defaultTaxPercent = r.number(u"defaultTaxPercent", 0);
    service.isFavorite = r.boolean(u"isFavorite", false);
    // The stored number is 64-bit, so it is clamped before narrowing: 3000000000 becomes
    // 2147483647 instead of wrapping to a negative position.
    service.sortOrder = static_cast<int>(std::clamp<qint64>(r.integer(u"sortOrder", 0),
                                                            std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max()));
    // This check has to follow the last read, because the reader gathers errors along the way and
    // an earlier test would miss later fields.
    if (!id || !r.ok())
        return std::nullopt;
    service.id = *id;
    return service;
}

const QList<FavoriteService>& defaultFavoriteServices()
{
    // Built on the first call and shared by reference afterwards. Entries follow the field order
    // of the struct, so the last number is sortOrder, 0 to 5, and the flag before it stars the
    // first four.
    static const QList<FavoriteService> services{
        {QStringLiteral("svc_screen"), QStringLiteral("Screen Replacement"),
         Money::fromMajor(120.00), 0, true, 0},
        {QStringLiteral("svc_battery"), QStringLiteral("Battery Replacement"),
         Money::fromMajor(60.00), 0, true, 1},
        {QStringLiteral("svc_charging_port"), QStringLiteral("Charging Port Repair"),
         Money::fromMajor(80.00), 0, true, 2},
        {QStringLiteral("svc_diagnostic"), QStringLiteral("Diagnostic Fee"),
         Money::fromMajor(20.00), 0, true, 3},
        {QStringLiteral("svc_labor"), QStringLiteral("Labor"), Money::fromMajor(30.00), 0, false,
         4},
        {QStringLiteral("svc_back_glass"), QStringLiteral("Back Glass Replacement"),
         Money::fromMajor(100.00), 0, false, 5},
    };
    return services;
}

} // namespace torv
