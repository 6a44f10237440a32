/*
 * Wraps libsodium for random values, SHA-256, HMAC-SHA-256 and the comparison of secrets, with
 * bytes carried in std::string. The hex and UUID functions build on the raw ones and share toHex.
 * Raw results are binary and may contain NULs, so callers must go by their size and not treat them
 * as C strings.
 */
#include "util/crypto.h"

#include <sodium.h>

#include <stdexcept>

namespace torv::backend {

void initCrypto()
{
    // sodium_init returns 1 when it has already run, so a repeated call passes and a negative
    // value alone means failure.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium could not be initialised");
    }
}

std::string randomBytes(size_t count)
{
    std::string out(count, '\0');
    randombytes_buf(out.data(), out.size());
    return out;
}

static std::string toHex(std::string_view bytes)
{
    std::string out(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                   bytes.size());
    // Drops the terminating NUL that sodium_bin2hex writes, for which the buffer has one extra
    // byte.
    out.pop_back();
    return out;
}

std::string randomHex(size_t byteCount) { return toHex(randomBytes(byteCount)); }

std::string randomAlnum(size_t length)
{
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string out(length, '\0');
    for (auto& c : out) {
        // randombytes_uniform gives each of the 36 characters the same chance; a random byte
        // modulo 36 would not, as 256 is no multiple of 36. The minus 1 leaves out the literal's
        // NUL.
        c = kAlphabet[randombytes_uniform(sizeof(kAlphabet) - 1)];
    }
    return out;
}

std::string uuidV4()
{
    auto b = randomBytes(16);
    // The top four bits of byte 6 hold the version and the top two of byte 8 the variant: 0xFF in
    // both becomes 0x4F and 0xBF.
    b[6] = static_cast<char>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<char>((b[8] & 0x3f) | 0x80);
    const auto hex = toHex(b);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20);
}

std::string sha256Raw(std::string_view data)
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::string sha256Hex(std::string_view data) { return toHex(sha256Raw(data)); }

std::string hmacSha256(std::string_view key, std::string_view data)
{
    crypto_auth_hmacsha256_state state;
    // The init, update and final steps take a key of any length, while libsodium's one-shot call
    // expects exactly 32 bytes.
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()),
                                key.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(data.data()),
                                  data.size());
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_final(&state, mac);
    return std::string(reinterpret_cast<const char*>(mac), sizeof mac);
}

bool constantTimeEquals(std::string_view a, std::string_view b)
{
    // Sizes must match first, because sodium_memcmp reads a.size() bytes from both sides.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace torv::backend
