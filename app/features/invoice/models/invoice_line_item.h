#pragma once

#include "core/json/ordered_json.h"
#include "features/invoice/models/invoice_enums.h"
#include "features/invoice/models/money.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace torv {

// One charge line. Lines are addressed by `id`, a random UUID given when the line is created.
struct InvoiceLineItem {
    QString id;
    QString description;
    double quantity = 1;
    Money unitPrice;
    DiscountKind discountKind = DiscountKind::None;
    double discountValue = 0; // major units for fixed, percent for percent
    double taxPercent = 0;

    // A blank line (quantity 1, everything else empty or zero) with a new UUID.
    static InvoiceLineItem blank();
    static QString newId();

    // An equal, independent line with the same id.
    InvoiceLineItem copy() const { return *this; }

    // Non-empty description after trimming and a quantity above 0 (NaN is not valid).
    bool isValid() const;
    Money lineGross() const;
    Money lineDiscountAmount() const;
    // Gross minus discount, never below zero.
    Money lineNet() const;
    Money lineTaxAmount() const;
    Money lineTotal() const;

    OrderedJsonObject toJson() const;
    // Nothing when "id" is not a string or any value has the wrong type.
    static std::optional<InvoiceLineItem> fromJson(const QJsonObject& json);

    friend bool operator==(const InvoiceLineItem&, const InvoiceLineItem&) = default;
};

} // namespace torv
