#pragma once

#include "core/json/ordered_json.h"
#include "features/invoice/models/favorite_service.h"
#include "features/invoice/models/invoice_template_config.h"
#include "features/invoice/models/shop_profile.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace torv {

// Everything in the studio that outlives one invoice.
struct InvoiceSettings {
    ShopProfile shop;
    InvoiceTemplateConfig templateConfig; // "template" in the stored document
    QString currencyCode = QStringLiteral("USD");
    bool defaultTaxEnabled = false;
    double defaultTaxPercent = 0;
    QString defaultTaxLabel = QStringLiteral("Tax");
    QString defaultWarrantyText = QStringLiteral("30-day warranty on installed replacement parts.");
    QString defaultTermsText;
    QString invoicePrefix = QStringLiteral("INV");
    bool includeDateInNumber = true;
    int nextSequence = 1; // the sequence number the next invoice receives
    int defaultCopies = 1;
    std::optional<QString> preferredPrinterName;
    QList<FavoriteService> favorites;

    // The value before anything is loaded: defaults and no favourites.
    static InvoiceSettings initial() { return InvoiceSettings{}; }
    // The value when nothing readable is stored: defaults and the six default favourites.
    static InvoiceSettings defaults();

    // A copy with the fields that change(copy) sets replaced.
    template <class Change> InvoiceSettings copyWith(Change&& change) const
    {
        InvoiceSettings copy = *this;
        change(copy);
        return copy;
    }

    OrderedJsonObject toJson() const;
    // Missing keys take the defaults (favourites: an empty list); nothing when a value has the
    // wrong type or a favourite has no id.
    static std::optional<InvoiceSettings> fromJson(const QJsonObject& json);

    friend bool operator==(const InvoiceSettings&, const InvoiceSettings&) = default;
};

} // namespace torv
