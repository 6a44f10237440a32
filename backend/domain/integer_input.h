#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace torv::backend {

// PostgreSQL's integer types that request values are written to.
enum class IntegerType { Integer, Bigint };

// A JSON number as an integer of the type. nullopt when it is no integer at all (a fraction, text,
// a bool), for the caller's own refusal; throws DomainError IntegerOutOfRange when it is a whole
// number the type cannot hold. nlohmann reads 2^63 and above as unsigned or floating point, so a
// plain get<int64_t>() would wrap them round to negative numbers.
std::optional<std::int64_t> integerFromJson(const nlohmann::json& value, IntegerType type);

// The same for decimal text ("42", "-7"), as in a query string.
std::optional<std::int64_t> integerFromText(std::string_view text, IntegerType type);

} // namespace torv::backend
