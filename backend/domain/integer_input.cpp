/*
 * Reads request numbers as 64-bit integers and checks them against the range of the PostgreSQL
 * type they are meant for. Both readers end in checkedRange and keep two failures apart: nullopt
 * for input they do not take as an integer, and an exception for one that is too large or too
 * small.
 */
#include "domain/integer_input.h"

#include "domain/domain_error.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace torv::backend {

namespace {

// Whole floating-point numbers are taken only while every integer up to them is exact.
constexpr double kExactDoubleLimit = 9.0e15;
// 2^63: the first double that no int64 holds.
constexpr double kBigintLimit = 9223372036854775808.0;

const char* typeName(IntegerType type)
{
    return type == IntegerType::Integer ? "integer" : "bigint";
}

[[noreturn]] void outOfRange(std::string_view text, IntegerType type)
{
    throw DomainError(DomainError::Kind::IntegerOutOfRange, "value \"" + std::string(text) +
                                                                "\" is out of range for type " +
                                                                typeName(type));
}

std::int64_t checkedRange(std::int64_t value, std::string_view text, IntegerType type)
{
    // Only Integer needs a test, since an int64 fits Bigint by definition: 2147483647 passes for
    // Integer and 2147483648 throws.
    if (type == IntegerType::Integer && (value < std::numeric_limits<std::int32_t>::min() ||
                                         value > std::numeric_limits<std::int32_t>::max())) {
        outOfRange(text, type);
    }
    return value;
}

} // namespace

std::optional<std::int64_t> integerFromJson(const nlohmann::json& value, IntegerType type)
{
    // Unsigned goes first because nlohmann also answers true to is_number_integer for unsigned
    // values, and those above the int64 maximum must not reach the signed read.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            outOfRange(value.dump(), type);
        return checkedRange(static_cast<std::int64_t>(u), value.dump(), type);
    }
    if (value.is_number_integer())
        return checkedRange(value.get<std::int64_t>(), value.dump(), type);
    if (!value.is_number_float())
        return std::nullopt;
    const double d = value.get<double>();
    // A whole float such as 5.0 is taken as 5, while 5.5 is no integer. The finite test keeps
    // infinities and NaN away from the cast below.
    if (!std::isfinite(d) || d != std::floor(d))
        return std::nullopt;
    if (std::fabs(d) >= kBigintLimit)
        outOfRange(value.dump(), type);
    // From here up to 2^63 the double may already be a rounded neighbour of what was sent, so it
    // is refused rather than stored as a different number.
    if (std::fabs(d) >= kExactDoubleLimit)
        return std::nullopt;
    return checkedRange(static_cast<std::int64_t>(d), value.dump(), type);
}

std::optional<std::int64_t> integerFromText(std::string_view text, IntegerType type)
{
    // Like PostgreSQL's reader: blanks around the number and a leading "+" are allowed.
    std::string_view digits = text;
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t'))
        digits.remove_prefix(1);
    while (!digits.empty() && (digits.back() == ' ' || digits.back() == '\t'))
        digits.remove_suffix(1);
    // The sign is dropped because from_chars accepts no "+". Leaving "+-5" untouched makes it
    // fail, where stripping would have turned it into -5.
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-')
        digits.remove_prefix(1);
    std::int64_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    // On overflow from_chars still moves past all the digits, so this test must precede the range
    // test: twenty nines are out of range, but twenty nines followed by "x" are not a number.
    if (digits.empty() || ptr != end)
        return std::nullopt;
    if (ec == std::errc::result_out_of_range)
        outOfRange(text, type);
    if (ec != std::errc())
        return std::nullopt;
    return checkedRange(value, text, type);
}

} // namespace torv::backend
