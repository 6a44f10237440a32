#pragma once

#include "features/invoice/models/enum_names.h"

namespace torv {

enum class DiscountKind { none, fixed, percent };
enum class PaymentMethodKind { cash, card, bankTransfer, mobileWallet, paypal, other };
// Derived from the amounts, never stored.
enum class PaymentStatus { unpaid, partiallyPaid, paid };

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
