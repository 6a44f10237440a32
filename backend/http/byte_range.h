#pragma once
#include <cstdint>
#include <string_view>

namespace torv::backend {

// What a Range header asks of a body of a known length.
struct ByteRange {
    enum class Kind {
        Whole,         // no usable single range: send everything with 200
        Part,          // send [first, last] with 206
        Unsatisfiable, // starts past the end: 416
    };
    Kind kind = Kind::Whole;
    std::uint64_t first = 0;
    std::uint64_t last = 0; // inclusive
};

// Reads "bytes=N-", "bytes=N-M" and "bytes=-S". A header that is absent, malformed, not in bytes or
// names several ranges is answered with the whole body, as HTTP allows.
ByteRange parseByteRange(std::string_view header, std::uint64_t length);

} // namespace torv::backend
