#pragma once

#include <QHashFunctions>
#include <QString>

#include <compare>
#include <cstddef>
#include <functional>

namespace torv {

// An amount as a whole number of minor units (always hundredths of the major unit). It has
// no currency of its own: the invoice's currency applies when it is turned into text.
// Fractions arise only in fromMajor, * and percentOf, and round half away from zero. A
// non-finite factor or percentage (parsed from odd user text) counts as 0.
struct Money {
    qint64 minor = 0;

    static constexpr Money zero() { return Money{}; }
    static constexpr Money ofMinor(qint64 minorUnits) { return Money{minorUnits}; }
    // round(major × 100), the product in double precision (19.99 gives 1999).
    static Money fromMajor(double major);
    // Left fold with + from zero.
    template <class Range> static Money sum(const Range& amounts)
    {
        Money total;
        for (const Money& amount : amounts)
            total = total + amount;
        return total;
    }

    // round(minor × percent ÷ 100): multiplied first, then divided.
    Money percentOf(double percent) const;

    // Two decimals, no symbol or grouping ("12.50", "-3.00"); for diagnostics only.
    QString toString() const;

    constexpr bool isNegative() const { return minor < 0; }

    friend constexpr Money operator+(Money a, Money b) { return Money{a.minor + b.minor}; }
    friend constexpr Money operator-(Money a, Money b) { return Money{a.minor - b.minor}; }
    friend Money operator*(Money a, double factor);
    friend constexpr bool operator==(Money a, Money b) = default;
    friend constexpr auto operator<=>(Money a, Money b) = default;
};

// Rounds half away from zero to a whole number; non-finite gives 0, out of range saturates.
qint64 roundHalfAwayFromZero(double value);

inline size_t qHash(Money money, size_t seed = 0) noexcept { return ::qHash(money.minor, seed); }

} // namespace torv

template <> struct std::hash<torv::Money> {
    std::size_t operator()(torv::Money money) const noexcept
    {
        return std::hash<qint64>{}(money.minor);
    }
};
