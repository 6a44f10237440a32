// The cache of checked tokens in front of the signature check.
#include "http/token_cache.h"
#include "util/crypto.h"
#include "util/jwt.h"

#include <gtest/gtest.h>

namespace torv::backend {
namespace {

// The cache answers as the full check does, every time: a token is valid only while unexpired,
// a changed byte is a different token, and a full cache forgets rather than grows.
TEST(TokenCache, AnswersAsTheFullCheck)
{
    initCrypto();
    JwtCodec codec("0123456789abcdef0123456789abcdef");
    TokenCache cache(codec, 32);
    const auto token = codec.sign({{"role", "authenticated"}, {"sub", "u1"}, {"exp", 2000}});
    std::string tampered = token;
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    const auto forever = codec.sign({{"role", "anon"}});
    struct Case {
        const char* name;
        std::string token;
        std::int64_t now;
        JwtCheck::Status status;
    };
    const Case cases[] = {
        {"first use", token, 1000, JwtCheck::Status::Valid},
        {"again, from the cache", token, 1999, JwtCheck::Status::Valid},
        {"past its expiry although cached", token, 2000, JwtCheck::Status::Expired},
        {"and after", token, 1500, JwtCheck::Status::Valid},
        {"one byte changed", tampered, 1000, JwtCheck::Status::BadSignature},
        {"one byte changed, again", tampered, 1000, JwtCheck::Status::BadSignature},
        {"no expiry", forever, 1000, JwtCheck::Status::Valid},
        {"not a token", "a.b", 1000, JwtCheck::Status::Malformed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto check = cache.verify(c.token, c.now);
        EXPECT_EQ(check.status, c.status);
        EXPECT_EQ(check.status, codec.verify(c.token, c.now).status);
        if (check.valid()) {
            ASSERT_TRUE(check.claims);
            EXPECT_EQ(check.claims->role, c.token == forever ? "anon" : "authenticated");
        }
    }
    // Many more tokens than it holds: each still checked right.
    for (int i = 0; i < 200; ++i) {
        const auto other = codec.sign({{"role", "authenticated"}, {"sub", std::to_string(i)}});
        const auto check = cache.verify(other, 1000);
        ASSERT_TRUE(check.valid());
        EXPECT_EQ(check.claims->sub, std::to_string(i));
    }
    EXPECT_TRUE(cache.verify(token, 1000).valid());
}

} // namespace
} // namespace torv::backend
