/*
 * Hashes and checks passwords with argon2id at a cost fixed on construction. The stored string
 * carries its own salt and cost, so verify uses neither limit and still accepts hashes made at
 * another cost. burnEquivalentWork runs verify against a dummy hash made by the constructor and
 * drops the result.
 */
#include "util/password_hasher.h"

#include <sodium.h>

#include <stdexcept>

namespace torv::backend {

PasswordHasher::PasswordHasher(Cost cost)
{
    switch (cost) {
    case Cost::Minimum:
        opsLimit_ = crypto_pwhash_OPSLIMIT_MIN;
        memLimit_ = crypto_pwhash_MEMLIMIT_MIN;
        break;
    case Cost::Moderate:
        opsLimit_ = 2;
        memLimit_ = 19u * 1024u * 1024u;
        break;
    case Cost::Interactive:
        opsLimit_ = crypto_pwhash_OPSLIMIT_INTERACTIVE;
        memLimit_ = crypto_pwhash_MEMLIMIT_INTERACTIVE;
        break;
    }
    // Must come after the switch, since hash reads both limits. A dummy made at another cost would
    // take a different time to check.
    dummyHash_ = hash("not a real password");
}

std::string PasswordHasher::hash(std::string_view password) const
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), opsLimit_, memLimit_,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    return out;
}

bool PasswordHasher::verify(std::string_view storedHash, std::string_view password) const
{
    // libsodium expects a NUL-terminated string, which a string_view does not promise.
    const std::string stored(storedHash);
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::burnEquivalentWork(std::string_view password) const
{
    (void)verify(dummyHash_, password);
}

} // namespace torv::backend
