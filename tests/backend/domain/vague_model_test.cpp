// When a device name is too vague to make a guide for, and the key a model is stored under.
#include "domain/vague_model.h"

#include <gtest/gtest.h>

namespace torv::backend {
namespace {

TEST(VagueDeviceName, FollowsTheAppRule)
{
    struct Case {
        const char* name;
        bool vague;
    };
    const Case cases[] = {
        {"Samsung", true},      {"samsung phone", true},    {"Steamdeck", true},
        {"iPhone!!", true},     {"Apple Watch", true},      {"   ", true},
        {"Samsung S23", false}, {"Galaxy Tab", false},      {"Apple Watch Ultra", false},
        {"Pixel 8", false},     {"Nintendo Switch", false}, {"sony playstation", true}};
    for (const auto& c : cases)
        EXPECT_EQ(isVagueDeviceName(c.name), c.vague) << c.name;
}

TEST(VagueDeviceName, ModelKeyFoldsCaseAndSpacing)
{
    EXPECT_EQ(deviceModelKey("  iPhone   15 Pro "), "iphone 15 pro");
    EXPECT_EQ(deviceModelKey("IPHONE 15 pro"), deviceModelKey("iphone 15  Pro"));
}

} // namespace
} // namespace torv::backend
