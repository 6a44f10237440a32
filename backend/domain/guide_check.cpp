/*
 * Decides whether a guide draft may be kept and, if not, names the first thing wrong with it.
 * guideRejection drives the rest: it asks guideDraftProblem about completeness, then checks sizes,
 * then the difficulty, then what the lithium, mains and high-voltage flags demand. The wording
 * checks look for English words within a single warning or step, so facts spread over two warnings
 * do not add up. Nothing here changes the draft or keeps state between calls.
 */
#include "domain/guide_check.h"

#include "domain/search_index.h"
#include "util/text.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace torv::backend {

namespace {

bool mentions(std::string_view text, std::initializer_list<std::string_view> words)
{
    // Only the text is lowered, so the words passed in must already be lower case. They match
    // anywhere, even inside longer words, which is why a stem such as "punctur" covers both
    // "puncture" and "puncturing".
    const std::string lower = toLowerAscii(text);
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return lower.find(w) != std::string::npos; });
}

// Characters, not bytes: a limit in characters treats every script alike.
size_t characters(std::string_view text)
{
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        // In UTF-8 the bytes after a character's first one have the form 10xxxxxx, so skipping
        // them counts code points: "é" is the two bytes C3 A9 and counts as one.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

template <class Pred> bool any(const std::vector<std::string>& texts, Pred pred)
{
    return std::any_of(texts.begin(), texts.end(), pred);
}

std::optional<std::string> listProblem(const std::vector<std::string>& items, const char* what,
                                       size_t maxItems, size_t maxChars)
{
    // An empty list passes here. guideDraftProblem refuses empty warnings, tools and next steps,
    // while a single step may go without tools.
    if (items.size() > maxItems) {
        return std::string("the guide has ") + std::to_string(items.size()) + " " + what +
               ", at most " + std::to_string(maxItems) + " are kept";
    }
    for (const auto& item : items) {
        if (characters(item) > maxChars) {
            return std::string("one of the ") + what + " is longer than " +
                   std::to_string(maxChars) + " characters";
        }
    }
    return std::nullopt;
}

// The index is the rank that guideRejection compares, so the labels must run from easiest to
// hardest. Adding one also means raising the upper bound in difficultyLabel.
constexpr std::array<std::string_view, 5> kDifficulties{"Very easy", "Easy", "Moderate",
                                                        "Difficult", "Very difficult"};

} // namespace

bool warnsOfLithiumBattery(std::string_view text)
{
    // Naming the battery is not a warning ("it has a lithium battery"): the text must say what
    // harms the cell or what it does when harmed.
    return mentions(text, {"lithium", "li-ion", "li-po", "lipo"}) &&
           mentions(text, {"punctur", "swell", "swoll", "bend", "pry", "short", "fire", "heat",
                           "thermal runaway", "explo", "dent"});
}

bool warnsOfCapacitorCharge(std::string_view text)
{
    // "charge" also matches inside "discharge" and "charged", so "Discharge the capacitor first"
    // passes; the order of the two words does not matter.
    return mentions(text, {"capacitor"}) && mentions(text, {"charge"});
}

bool warnsOfHighVoltage(std::string_view text)
{
    return mentions(text, {"high voltage", "high-voltage", "lethal"});
}

bool refersToQualifiedTechnician(std::string_view text)
{
    return mentions(text, {"qualified technician", "qualified repair technician"});
}

bool checksCapacitorWithMeter(std::string_view stepText)
{
    // Whole words: "diameter" and "millimeter" measure nothing.
    bool capacitor = false;
    bool meter = false;
    for (const auto& word : deviceWords(stepText, false)) {
        // A prefix is enough here, so "capacitors" counts, while the meter words must match whole.
        // Both may stand anywhere in the step.
        capacitor = capacitor || word.rfind("capacitor", 0) == 0;
        meter = meter || word == "meter" || word == "meters" || word == "multimeter" ||
                word == "multimeters" || word == "voltmeter" || word == "voltmeters";
    }
    return capacitor && meter;
}

int difficultyRank(std::string_view difficulty)
{
    const std::string lower = toLowerAscii(trim(difficulty));
    for (size_t i = 0; i < kDifficulties.size(); ++i) {
        if (toLowerAscii(kDifficulties[i]) == lower)
            return static_cast<int>(i);
    }
    return -1;
}

std::string difficultyLabel(int rank)
{
    // Clamping before the cast keeps a negative rank from becoming a huge index: -1 gives "Very
    // easy" and 9 gives "Very difficult".
    return std::string(kDifficulties.at(static_cast<size_t>(std::clamp(rank, 0, 4))));
}

std::optional<std::string> guideRejection(const GuideDraft& draft, const DeviceHazards& hazards,
                                          size_t contentBytes)
{
    using B = GuideBounds;
    // Completeness comes first, so the checks below can count on 5 to 12 steps that have text.
    if (const auto problem = guideDraftProblem(draft))
        return problem;
    // This limit is in bytes of the JSON, unlike the character limits below: 65536 bytes pass,
    // 65537 do not.
    if (contentBytes > B::kMaxContentBytes) {
        return "the guide takes " + std::to_string(contentBytes) + " bytes, at most " +
               std::to_string(B::kMaxContentBytes) + " are kept";
    }
    if (characters(draft.goal) > B::kMaxGoalChars)
        return "the goal is longer than " + std::to_string(B::kMaxGoalChars) + " characters";
    if (characters(draft.checkpoint) > B::kMaxCheckpointChars) {
        return "the checkpoint is longer than " + std::to_string(B::kMaxCheckpointChars) +
               " characters";
    }
    for (size_t i = 0; i < draft.steps.size(); ++i) {
        const auto& step = draft.steps[i];
        const std::string which = "step " + std::to_string(i + 1);
        if (characters(step.text) > B::kMaxStepChars) {
            return which + " is longer than " + std::to_string(B::kMaxStepChars) + " characters";
        }
        // The step number goes in front of the list's own message, so 11 tools in the third step
        // give "step 3: the guide has 11 tools of one step, at most 10 are kept".
        if (const auto p =
                listProblem(step.tools, "tools of one step", B::kMaxStepTools, B::kMaxToolChars))
            return which + ": " + *p;
    }
    if (const auto p = listProblem(draft.toolsNeeded, "tools", B::kMaxTools, B::kMaxToolChars))
        return p;
    if (const auto p =
            listProblem(draft.warnings, "warnings", B::kMaxWarnings, B::kMaxWarningChars))
        return p;
    if (const auto p =
            listProblem(draft.nextSteps, "next steps", B::kMaxNextSteps, B::kMaxNextStepChars))
        return p;
    const int rank = difficultyRank(draft.difficulty);
    // An unknown label has to be refused before the hazard checks. Its rank of -1 would slip
    // through for a device without hazards and would count as too easy for one with a battery.
    if (rank < 0)
        return "the difficulty \"" + draft.difficulty + "\" is not one the app knows";

    std::vector<std::string> stepTexts;
    for (const auto& step : draft.steps)
        stepTexts.push_back(step.text);
    // The hazard blocks are independent, so a device with several flags set must meet the demands
    // of all of them.
    if (hazards.lithiumPack) {
        if (!any(draft.warnings, [](const std::string& w) { return warnsOfLithiumBattery(w); }))
            return "the device has a lithium battery, and no warning says how to treat it";
        // "Moderate" is rank 2, so "Easy" with rank 1 is refused and "Moderate" itself passes.
        if (rank < difficultyRank("Moderate"))
            return "a device with a lithium battery is never rated " + draft.difficulty;
    }
    if (hazards.mains) {
        if (!any(draft.warnings, [](const std::string& w) { return warnsOfCapacitorCharge(w); }))
            return "the device runs on mains, and no warning says its capacitors hold a charge";
        if (!any(draft.warnings, [](const std::string& w) { return warnsOfHighVoltage(w); }))
            return "the device runs on mains, and no warning names the high voltage inside";
        if (!any(stepTexts, [](const std::string& s) { return checksCapacitorWithMeter(s); })) {
            return "the device runs on mains, and no step checks the capacitor with a meter "
                   "before the board is touched";
        }
    }
    if (hazards.highVoltage) {
        if (!any(draft.warnings,
                 [](const std::string& w) { return refersToQualifiedTechnician(w); })) {
            return "the device holds lethal voltages, and no warning leaves the work to a "
                   "qualified technician";
        }
        // The floor here is rank 3, one above the lithium floor, so it decides when both flags are
        // set.
        if (rank < difficultyRank("Difficult"))
            return "a device that holds lethal voltages is never rated " + draft.difficulty;
    }
    return std::nullopt;
}

} // namespace torv::backend
