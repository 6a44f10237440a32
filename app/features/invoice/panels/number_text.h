#pragma once

#include "core/app_export.h"
#include "features/invoice/models/money.h"

#include <QString>

#include <optional>

namespace torv {

// How the studio's fields read and show numbers. Only a dot is a decimal point, whatever the
// system locale, so "12,5" is not a number.

// The number in `text` (surrounding white space ignored): an optional sign, digits with at most
// one dot, optionally an exponent, finite. Nothing otherwise, the empty text included.
TORV_APP_EXPORT std::optional<double> readNumber(const QString& text);

// A whole number without decimals ("10"), any other in the shortest form that reads back to
// the same number ("12.5").
TORV_APP_EXPORT QString shortNumberText(double value);

// shortNumberText, but empty for 0 (a field with nothing typed yet).
TORV_APP_EXPORT QString optionalNumberText(double value);

// The amount in major units with exactly two decimals ("12.50"), or empty for 0 when
// `emptyWhenZero`.
TORV_APP_EXPORT QString majorAmountText(Money amount, bool emptyWhenZero);

// What a field says beside text it cannot use, so that no one reads a number that is not the
// one in use. Empty when the text is used as typed.
// A charge or payment field, which takes text that is not a number as 0 (empty text is 0
// as expected and needs no note).
QString zeroFallbackNote(const QString& text);
// A line's quantity, which must be above 0; the line keeps `kept` otherwise.
QString quantityNote(const QString& text, double kept);
// A line's price, which must be 0 or more; the line keeps `kept` otherwise.
QString priceNote(const QString& text, Money kept);

} // namespace torv
