#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace torv::backend {

struct StepTemplate {
    const char* text; // "{model}" is replaced by the device name
    std::vector<std::string> tools;
    const char* area;
};

// How one kind of device is usually opened: the local coach's knowledge.
struct CategoryKnowledge {
    std::string id;
    std::string deviceKind; // outline for the illustrations
    std::string difficulty;
    std::vector<std::string> matchWords;
    std::string goal;
    std::vector<StepTemplate> steps;
    std::vector<std::string> warnings;
    std::string checkpoint;
    std::vector<std::string> nextSteps;
    std::vector<std::string> toolsNeeded;
    std::string openingTip; // how this kind of device is opened, for answers
};

const std::vector<CategoryKnowledge>& coachCategories();
// The template of that id; the generic one for an unknown id.
const CategoryKnowledge& categoryById(std::string_view id);
// The category whose words fit the device name best; the generic category when none does.
const CategoryKnowledge& categoryForDevice(std::string_view deviceName);

} // namespace torv::backend
