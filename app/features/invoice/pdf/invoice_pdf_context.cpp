/*
 * Gathers what one invoice render reads and answers the questions that templates ask of it. The
 * constructor takes its own copies, derives the totals and valid items, makes the identifying
 * numbers unbreakable and works out the content width. After that the const methods only combine
 * these stored values, so a later change to the caller's invoice or configuration has no effect
 * here.
 */
#include "invoice_pdf_context.h"

#include "features/invoice/models/money_formatter.h"
#include "features/invoice/pdf/invoice_text_rules.h"
#include "features/invoice/pdf/layout/pdf_bidi.h"

#include <algorithm>

namespace torv {

// Members initialise in the order the header declares them, so m_invoice must stay ahead of
// m_totals and m_validItems, which are computed from it. The fonts are kept as a pointer and must
// outlive the context.
InvoicePdfContext::InvoicePdfContext(Invoice invoice, InvoiceTemplateConfig config,
                                     ShopProfile shop, std::optional<QImage> logo,
                                     const InvoiceFonts& fonts)
    : m_invoice(std::move(invoice))
    , m_config(std::move(config))
    , m_shop(std::move(shop))
    , m_logo(std::move(logo))
    , m_fonts(&fonts)
    , m_totals(m_invoice.totals())
    , m_validItems(m_invoice.validItems())
{
    // Numbers print whole: the lines wrap around them, never inside them.
    using invoice_text::unbreakable;
    for (QString* number :
         {&m_shop.phone, &m_shop.whatsapp, &m_shop.taxNumber, &m_shop.registrationNumber,
          &m_invoice.customer.phone, &m_invoice.device.imei, &m_invoice.referenceNumber,
          &m_invoice.invoiceNumber})
        *number = unbreakable(number->trimmed());
    // The width does not depend on a receipt's estimated height.
    const PdfPageFormat f = m_config.paper.toPdfPageFormat();
    // Margins wider than the paper give 0, not a negative width.
    m_contentWidth = std::max(0.0, f.width - f.marginLeft - f.marginRight);
}

double InvoicePdfContext::sidePadding(double wide) const
{
    if (m_contentWidth >= 400)
        return wide;
    // Four percent of the width: 200 points with wide = 24 gives 8. The clamp needs wide to be at
    // least 2.
    return std::clamp(m_contentWidth * 0.04, 2.0, wide);
}

double InvoicePdfContext::scale() const
{
    switch (m_config.fontScale) {
    case InvoiceFontScale::Small: return 0.9;
    case InvoiceFontScale::Medium: return 1.0;
    case InvoiceFontScale::Large: return 1.12;
    }
    return 1.0;
}

QColor InvoicePdfContext::accent() const
{
    // The bytes from high to low are alpha, red, green, blue, so 0x80FF0000 is half-transparent
    // red.
    const quint32 argb = m_config.accentColorValue;
    return QColor::fromRgbF(float(((argb >> 16) & 0xFF) / 255.0),
                            float(((argb >> 8) & 0xFF) / 255.0), float((argb & 0xFF) / 255.0),
                            float(((argb >> 24) & 0xFF) / 255.0));
}

QString InvoicePdfContext::money(Money amount) const
{
    // A right-to-left currency sign stays where the formatter put it, beside the amount
    // rather than turning the amount around it (see isolateRightToLeftRuns).
    return pdf::isolateRightToLeftRuns(MoneyFormatter::format(amount, m_invoice.currencyCode));
}

bool InvoicePdfContext::printsCustomer() const
{
    return m_config.showCustomerFields && !m_invoice.customer.isEmpty();
}

bool InvoicePdfContext::deviceSectionOn() const
{
    return m_invoice.showDeviceSection && m_config.showDeviceSection;
}

bool InvoicePdfContext::printsDevice() const
{
    return deviceSectionOn() && !m_invoice.device.isEmpty();
}

// A loaded but null image counts as no logo.
bool InvoicePdfContext::hasLogo() const { return m_config.showLogo && m_logo && !m_logo->isNull(); }

} // namespace torv
