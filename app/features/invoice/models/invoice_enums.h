/*
 * Defines the choices for discounts, payment methods and payment status and gives each enumerator
 * a text name. The names stand in enumerator order, so both lists must change together; altering a
 * discount or payment method name breaks the match with saved invoices.
 */
#pragma once

#include "features/invoice/models/enum_names.h"

namespace torv {

enum class DiscountKind { None, Fixed, Percent };
enum class PaymentMethodKind { Cash, Card, BankTransfer, MobileWallet, Paypal, Other };
// Derived from the amounts, never stored.
enum class PaymentStatus { Unpaid, PartiallyPaid, Paid };

template <> struct EnumNames<DiscountKind> {
    static constexpr std::array<const char*, 3> names{"none", "fixed", "percent"};
};
template <> struct EnumNames<PaymentMethodKind> {
    static constexpr std::array<const char*, 6> names{"cash",         "card",   "bankTransfer",
                                                      "mobileWallet", "paypal", "other"};
};
template <> struct EnumNames<PaymentStatus> {
    static constexpr std::array<const char*, 3> names{"unpaid", "partiallyPaid", "paid"};
};

} // namespace torv
