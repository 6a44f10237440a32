#pragma once

#include "core/json/ordered_json.h"
#include "features/invoice/models/invoice_template.h"
#include "features/invoice/models/paper_size_config.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace torv {

// How invoices are laid out: the template, its accent colour, which sections print, the font
// scale and the paper.
struct InvoiceTemplateConfig {
    InvoiceTemplateId templateId = InvoiceTemplateId::Modern;
    quint32 accentColorValue = 0xFFF5A524; // ARGB, amber
    bool showLogo = true;
    bool showBusinessInfo = true;
    bool showCustomerFields = true;
    bool showDeviceSection = true; // also the default of a fresh invoice's device block
    QString invoiceTitle = QStringLiteral("INVOICE");
    bool showInvoiceNumber = true;
    bool showDates = true;
    bool showLineDiscountColumn = false;
    bool showLineTaxColumn = false;
    bool showTax = true;
    bool showDiscount = true;
    bool showPaymentInfo = true;
    bool showBalance = true;
    bool showNotes = true;
    bool showWarranty = true;
    bool showTerms = true;
    bool showSignatures = false;
    bool showFooter = true;
    QString footerText = QStringLiteral("Thank you for your business.");
    bool showQrCode = false;
    InvoiceFontScale fontScale = InvoiceFontScale::Medium;
    PaperSizeConfig paper;

    // A copy with the fields that `change` sets replaced, e.g.
    //   config.copyWith([](InvoiceTemplateConfig& c) { c.showLogo = false; })
    template <class Change> InvoiceTemplateConfig copyWith(Change&& change) const
    {
        InvoiceTemplateConfig copy = *this;
        change(copy);
        return copy;
    }

    OrderedJsonObject toJson() const;
    // Missing keys take the defaults above, unknown names modern / medium; nothing when a
    // value has the wrong type.
    static std::optional<InvoiceTemplateConfig> fromJson(const QJsonObject& json);

    friend bool operator==(const InvoiceTemplateConfig&, const InvoiceTemplateConfig&) = default;
};

} // namespace torv
