// The step illustrations the server serves, and the paths it refuses.
#include "media/media_service.h"

#include <gtest/gtest.h>

namespace torv::backend {
namespace {

// Looks up one illustration by path and checks that its bytes begin with the PNG signature, then
// expects the same service to find nothing for malformed or out-of-range paths.
TEST(Media, ServesOnlyKnownIllustrations)
{
    MediaService media;
    const auto png = media.find("guide-media/phone/battery/step-3.png");
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->bytes->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // step-01 differs from step-1 just by a leading zero, so a lookup that merely parsed the
    // number would accept it.
    for (const char* bad :
         {"guide-media/phone/battery/step-0.png", "guide-media/../jwt_secret",
          "guide-media/phone/../../jwt_secret", "guide-media/toaster/battery/step-1.png",
          "guide-media/phone/battery/step-99.png", "guide-media/phone/battery/step-01.png",
          "other/phone/battery/step-1.png", "guide-media/phone/battery/step-1.png/x"}) {
        EXPECT_FALSE(media.find(bad).has_value()) << bad;
    }
}

} // namespace
} // namespace torv::backend
