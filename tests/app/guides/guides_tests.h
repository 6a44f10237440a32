#pragma once

#include "test_classes.h"

#include <vector>

// Test classes of this program register themselves, so files can be added without a list:
//   static const GuideTestRegistration reg([] { return std::make_unique<HomeScreenTest>(); });
using GuideTestFactory = TestClassFactory;

std::vector<GuideTestFactory>& guideTestFactories();

struct GuideTestRegistration {
    explicit GuideTestRegistration(GuideTestFactory factory)
    {
        guideTestFactories().push_back(std::move(factory));
    }
};
