#pragma once

#include "features/invoice/models/invoice.h"
#include "features/invoice/models/invoice_template_config.h"
#include "features/invoice/models/shop_profile.h"

#include <QString>

// Sample documents for the invoice rendering tests.
namespace torv::test {

InvoiceLineItem line(const QString& description, double quantity, qint64 unitPriceMinor);
// The worked example of the totals (USD, total $ 44.17, partly paid by card) with a
// customer, a device, notes and signatures.
Invoice workedExample();
// An invoice with `count` valid lines and nothing else.
Invoice invoiceWithLines(int count);
ShopProfile sampleShop();
// The default configuration.
InvoiceTemplateConfig defaultConfig();

} // namespace torv::test
