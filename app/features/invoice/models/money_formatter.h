#pragma once

#include "features/invoice/models/money.h"

#include <QString>

namespace torv {

// The one way amounts become text, on screens and in every PDF template: the currency symbol,
// a space, the amount grouped in threes with "," and exactly two decimals, whatever the
// system locale ("$ 1,234.56", "-£ 2.50"). Unknown codes use the USD symbol.
class MoneyFormatter {
public:
    static QString format(Money money, QStringView currencyCode);
};

} // namespace torv
