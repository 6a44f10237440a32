#pragma once

#include "features/invoice/records/record_types.h"

#include <QByteArray>
#include <QList>

namespace torv {

// The tax summary of a period as CSV for the accountant: per currency one row for every rate
// (its taxable base and tax) and a total row (net, tax, gross), amounts as plain numbers.
QByteArray taxSummaryCsv(const QList<TaxSummary>& summaries);

} // namespace torv
