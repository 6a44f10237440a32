#pragma once
#include <string>
#include <string_view>

namespace torv::backend {

// argon2id through libsodium. The cost is a setting: tests use the minimum so that hundreds of
// sign-ups stay fast; the server default follows current guidance (t=2, m=19 MiB).
class PasswordHasher {
public:
    enum class Cost { Minimum, Moderate, Interactive };
    explicit PasswordHasher(Cost cost);
    std::string hash(std::string_view password) const;
    bool verify(std::string_view storedHash, std::string_view password) const;
    // Spends the same effort as a real check, so an unknown address answers as slowly as a known
    // one.
    void burnEquivalentWork(std::string_view password) const;

private:
    unsigned long long opsLimit_;
    size_t memLimit_;
    std::string dummyHash_;
};

} // namespace torv::backend
