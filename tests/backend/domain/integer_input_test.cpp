// Integers from JSON and from text, as the database reads them, with its errors.
#include "domain/integer_input.h"
#include "http/error_mapper.h"

#include <gtest/gtest.h>

namespace torv::backend {
namespace {

// The three outcomes reach the caller in different ways: a number is returned, a value that is no
// integer gives an empty optional, and one that is too large or too small throws DomainError.
TEST(IntegerInput, RefusesWhatTheTypeCannotHold)
{
    enum Outcome { Value, NotAnInteger, OutOfRange };
    struct Case {
        const char* json;
        IntegerType type;
        Outcome outcome;
        std::int64_t value;
    };
    const auto B = IntegerType::Bigint;
    const auto I = IntegerType::Integer;
    // The parser keeps what fits 64 bits as an integer and the rest as a double, so the edges
    // cover both forms. 9223372036854775808 arrives as an unsigned integer, one above the largest
    // bigint. -9223372036854775809 arrives as a double that rounds to exactly the smallest bigint,
    // and must still be refused. A double without a fraction, 7.0, counts as 7.
    const Case cases[] = {
        {"9223372036854775807", B, Value, INT64_MAX},
        {"-9223372036854775808", B, Value, INT64_MIN},
        {"9223372036854775808", B, OutOfRange, 0},
        {"18446744073709551615", B, OutOfRange, 0},
        {"18446744073709551616", B, OutOfRange, 0},
        {"-9223372036854775809", B, OutOfRange, 0},
        {"1e300", B, OutOfRange, 0},
        {"9.3e18", B, OutOfRange, 0},
        {"7.0", B, Value, 7},
        {"2.5", B, NotAnInteger, 0},
        {"\"7\"", B, NotAnInteger, 0},
        {"true", B, NotAnInteger, 0},
        {"2147483647", I, Value, 2147483647},
        {"2147483648", I, OutOfRange, 0},
        {"-2147483649", I, OutOfRange, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto value = nlohmann::json::parse(c.json);
        try {
            const auto got = integerFromJson(value, c.type);
            // Getting here means nothing was thrown, which is wrong for an out-of-range row.
            EXPECT_NE(c.outcome, OutOfRange);
            EXPECT_EQ(got.has_value(), c.outcome == Value);
            if (got && c.outcome == Value) {
                EXPECT_EQ(*got, c.value);
            }
        } catch (const DomainError& e) {
            const ApiError wire = mapDomainError(e, ErrorFamily::Rest);
            EXPECT_EQ(c.outcome, OutOfRange);
            EXPECT_EQ(wire.status, 400);
            EXPECT_EQ(wire.code, "22003");
            // The message quotes the parsed value as it is written back, not the input text: 1e300
            // appears as 1e+300.
            EXPECT_EQ(wire.message, "value \"" + value.dump() + "\" is out of range for type " +
                                        (c.type == I ? "integer" : "bigint"));
        }
    }
}

TEST(IntegerInput, ReadsTextAsTheDatabaseDoes)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> value; // nullopt: not an integer
        // Such rows also carry nullopt, so the flag is what tells a thrown range error from an
        // empty result.
        bool outOfRange;
    };
    // Form is judged before size: twenty nines followed by x is no integer, not an out-of-range
    // one. Text is also stricter than JSON about notation, since 1e3 is refused here while the
    // JSON number 7.0 passes above.
    const Case cases[] = {
        {"42", 42, false},
        {" -7 ", -7, false},
        {"+5", 5, false},
        {"9223372036854775808", std::nullopt, true},
        {"-99999999999999999999", std::nullopt, true},
        {"", std::nullopt, false},
        {"+", std::nullopt, false},
        {"+-5", std::nullopt, false},
        {"5x", std::nullopt, false},
        {"99999999999999999999x", std::nullopt, false},
        {"1e3", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        try {
            EXPECT_EQ(integerFromText(c.text, IntegerType::Bigint), c.value);
            // Without this, an out-of-range row that returned nullopt instead of throwing would
            // pass the comparison above.
            EXPECT_FALSE(c.outOfRange);
        } catch (const DomainError& e) {
            EXPECT_TRUE(c.outOfRange);
            EXPECT_EQ(mapDomainError(e, ErrorFamily::Rest).code, "22003");
        }
    }
}

} // namespace
} // namespace torv::backend
