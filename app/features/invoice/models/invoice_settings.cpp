/*
 * Converts the studio's lasting settings to and from JSON and builds the starting value. Loading
 * leaves the shop, template and favourites to their own fromJson() methods and reads the remaining
 * fields itself, with fallbacks for absent ones. A failure in any of these parts discards the
 * whole result, so the caller never receives partly loaded settings.
 */
#include "features/invoice/models/invoice_settings.h"

#include "core/json/json_reader.h"

#include <algorithm>
#include <limits>

namespace torv {
namespace {

// Narrows a 64-bit integer by stopping at the limits of int: 5000000000 becomes 2147483647, where
// a plain cast would give 705032704. Zero and negative numbers within the range of int pass
// unchanged.
int toInt(qint64 value)
{
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}

} // namespace

InvoiceSettings InvoiceSettings::defaults()
{
    InvoiceSettings settings;
    settings.favorites = defaultFavoriteServices();
    return settings;
}

OrderedJsonObject InvoiceSettings::toJson() const
{
    QList<OrderedJsonObject> favoriteObjects;
    favoriteObjects.reserve(favorites.size());
    for (const FavoriteService& service : favorites)
        favoriteObjects.append(service.toJson());

    OrderedJsonObject json;
    json.add(u"shop", shop.toJson())
        .add(u"template", templateConfig.toJson())
        .add(u"currencyCode", currencyCode)
        .add(u"defaultTaxEnabled", defaultTaxEnabled)
        .add(u"defaultTaxPercent", defaultTaxPercent)
        .add(u"defaultTaxLabel", defaultTaxLabel)
        .add(u"defaultWarrantyText", defaultWarrantyText)
        .add(u"defaultTermsText", defaultTermsText)
        .add(u"invoicePrefix", invoicePrefix)
        .add(u"includeDateInNumber", includeDateInNumber)
        .add(u"nextSequence", nextSequence)
        .add(u"defaultCopies", defaultCopies)
        .add(u"preferredPrinterName", preferredPrinterName)
        .add(u"favorites", favoriteObjects);
    return json;
}

std::optional<InvoiceSettings> InvoiceSettings::fromJson(const QJsonObject& json)
{
    // Supplies the fallbacks below, so the default values live only in the header's member
    // initialisers and cannot drift apart from the ones used when loading.
    const InvoiceSettings d;
    JsonReader r(json, JsonReader::Recording);
    InvoiceSettings s;

    if (const std::optional<ShopProfile> shop = ShopProfile::fromJson(r.object(u"shop")))
        s.shop = *shop; // a copy: moving trips a false maybe-uninitialized warning in GCC 12
    else
        r.reject(QStringLiteral("\"shop\" is not a stored shop profile"));
    if (std::optional<InvoiceTemplateConfig> config =
            InvoiceTemplateConfig::fromJson(r.object(u"template")))
        s.templateConfig = std::move(*config);
    else
        r.reject(QStringLiteral("\"template\" is not a stored template configuration"));

    s.currencyCode = r.string(u"currencyCode", d.currencyCode);
    s.defaultTaxEnabled = r.boolean(u"defaultTaxEnabled", d.defaultTaxEnabled);
    s.defaultTaxPercent = r.number(u"defaultTaxPercent", d.defaultTaxPercent);
    s.defaultTaxLabel = r.string(u"defaultTaxLabel", d.defaultTaxLabel);
    s.defaultWarrantyText = r.string(u"defaultWarrantyText", d.defaultWarrantyText);
    s.defaultTermsText = r.string(u"defaultTermsText", d.defaultTermsText);
    s.invoicePrefix = r.string(u"invoicePrefix", d.invoicePrefix);
    s.includeDateInNumber = r.boolean(u"includeDateInNumber", d.includeDateInNumber);
    s.nextSequence = toInt(r.integer(u"nextSequence", d.nextSequence));
    s.defaultCopies = toInt(r.integer(u"defaultCopies", d.defaultCopies));
    // There is no fallback here: an absent key leaves the printer name unset, which is distinct
    // from an empty name.
    s.preferredPrinterName = r.optionalString(u"preferredPrinterName");

    const QJsonArray favorites = r.array(u"favorites");
    s.favorites.reserve(favorites.size());
    // An entry that is not an object or has no usable id ends the load at once, whereas errors in
    // the fields above wait for the check at the end.
    for (const QJsonValue& element : favorites) {
        if (!element.isObject())
            return std::nullopt;
        std::optional<FavoriteService> service = FavoriteService::fromJson(element.toObject());
        if (!service)
            return std::nullopt;
        s.favorites.append(std::move(*service));
    }

    // Errors noted by the reader and by both reject() calls come together here, so this test must
    // stay after the last read.
    if (!r.ok())
        return std::nullopt;
    return s;
}

} // namespace torv
