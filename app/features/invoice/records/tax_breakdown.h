#pragma once

#include "features/invoice/models/invoice.h"
#include "features/invoice/records/record_types.h"

#include <QList>

namespace torv {

// The tax of one invoice by rate, as the accountant's summary adds it up. The invoice-level
// tax is one rate applied to the amount after the invoice discount; taxes set on lines are
// applied to each line's own net (before the invoice discount), one row per line rate. Lines
// without their own tax, on an invoice without invoice-level tax, are a 0 % row, so that the
// untaxed turnover shows too. The additional charge is taxed by nothing.
QList<TaxRateTotal> taxBreakdown(const Invoice& invoice);

} // namespace torv
