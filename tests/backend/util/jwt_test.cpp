// Signed tokens: tampering, expiry and other algorithms are refused.
#include "util/crypto.h"
#include "util/jwt.h"

#include <gtest/gtest.h>

namespace torv::backend {
namespace {

TEST(Jwt, RefusesTamperingAndOtherAlgorithms)
{
    initCrypto();
    JwtCodec codec("0123456789abcdef0123456789abcdef");
    const auto token = codec.sign({{"sub", "x"}, {"exp", 4102444800}});
    EXPECT_TRUE(codec.verify(token, 1767225600).valid());
    EXPECT_EQ(codec.verify(token, 4102444800).status, JwtCheck::Status::Expired);

    std::string tampered = token;
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_EQ(codec.verify(tampered, 0).status, JwtCheck::Status::BadSignature);

    const auto payload = token.substr(token.find('.') + 1, token.rfind('.') - token.find('.') - 1);
    const std::string none = "eyJhbGciOiJub25lIiwidHlwIjoiSldUIn0." + payload + ".";
    EXPECT_EQ(codec.verify(none, 0).status, JwtCheck::Status::UnsupportedAlgorithm);
    EXPECT_FALSE(codec.verify("a.b", 0).valid());
    EXPECT_FALSE(codec.verify("", 0).valid());
    EXPECT_FALSE(JwtCodec("another secret of enough length!!").verify(token, 0).valid());
}

} // namespace
} // namespace torv::backend
