#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace torv::backend {

// The outlines the illustrator can draw and the parts of a device a step can point at.
const std::vector<std::string>& deviceKinds();
const std::vector<std::string>& stepAreas();
bool isDeviceKind(std::string_view kind);
bool isStepArea(std::string_view area);

// Picks the part a step is about from its wording ("Disconnect the battery" -> "battery").
std::string inferStepArea(std::string_view stepText, bool isLastStep);

constexpr int kMaxIllustratedStep = 30;

// A PNG drawing of the device outline with the step's area marked and the step number.
std::string renderStepIllustration(std::string_view kind, std::string_view area, int stepNumber);

} // namespace torv::backend
