#pragma once

#include "features/invoice/models/invoice.h"
#include "features/invoice/models/invoice_template_config.h"
#include "features/invoice/models/shop_profile.h"
#include "features/invoice/pdf/invoice_fonts.h"

#include <QColor>
#include <QImage>

#include <optional>

namespace torv {

// Everything one build of an invoice document reads; made per build and not kept.
class InvoicePdfContext {
public:
    InvoicePdfContext(Invoice invoice, InvoiceTemplateConfig config, ShopProfile shop,
                      std::optional<QImage> logo,
                      const InvoiceFonts& fonts = InvoiceFonts::ensureLoaded());

    const Invoice& invoice() const { return m_invoice; }
    const InvoiceTemplateConfig& config() const { return m_config; }
    const ShopProfile& shop() const { return m_shop; }
    const std::optional<QImage>& logo() const { return m_logo; }
    const InvoiceFonts& fonts() const { return *m_fonts; }
    // The invoice's derived amounts, computed once per build.
    const InvoiceTotals& totals() const { return m_totals; }
    const QList<InvoiceLineItem>& validItems() const { return m_validItems; }

    // Text size factor of the font scale: 0.9, 1.0 or 1.12.
    double scale() const;
    // The configured ARGB accent colour.
    QColor accent() const;
    // An amount in the invoice currency.
    QString money(Money amount) const;

    // Conditions several templates share.
    bool printsCustomer() const;  // flag on and the customer block not empty
    bool printsDevice() const;    // both device flags on and the device block not empty
    bool deviceSectionOn() const; // both device flags on
    bool hasLogo() const;         // showLogo on and a logo was loaded

    // Width of the page's content area in points (inside the paper margins).
    double contentWidth() const { return m_contentWidth; }
    // Paper too narrow for side-by-side blocks: templates stack them instead.
    bool isNarrow() const { return m_contentWidth < kNarrowWidth; }
    // A template's side padding of `wide` points, smaller on narrow paper so that the
    // content keeps most of the width.
    double sidePadding(double wide) const;

    static constexpr double kNarrowWidth = 300;

private:
    Invoice m_invoice;
    InvoiceTemplateConfig m_config;
    ShopProfile m_shop;
    std::optional<QImage> m_logo;
    const InvoiceFonts* m_fonts;
    InvoiceTotals m_totals;
    QList<InvoiceLineItem> m_validItems;
    double m_contentWidth;
};

} // namespace torv
