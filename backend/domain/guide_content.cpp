/*
 * Turns guide drafts into the stored content JSON and back, reads the form a writer sends, and
 * says what a draft still lacks. The readers throw only on a wrong shape or a missing required
 * key; emptiness is mostly left to guideDraftProblem, which should therefore see a draft before
 * guideContentJson stores it. Title, difficulty and device kind are not fields of the content, so
 * a draft read back from it needs them filled in again before it can pass that check.
 */
#include "domain/guide_content.h"

#include "media/step_illustrator.h"

#include <stdexcept>

namespace torv::backend {

namespace {

std::string requireText(const nlohmann::json& json, const char* key, bool required)
{
    // A null counts as missing. The contains test has to come first, because reading an absent key
    // of a const nlohmann object with [] is undefined.
    if (!json.contains(key) || json[key].is_null()) {
        if (required)
            throw std::invalid_argument(std::string("missing ") + key);
        return {};
    }
    // "required" concerns presence only: an empty string is returned as it is, and
    // guideDraftProblem refuses it later where text is needed.
    if (!json[key].is_string())
        throw std::invalid_argument(std::string(key) + " must be text");
    return json[key].get<std::string>();
}

std::vector<std::string> textList(const nlohmann::json& json, const char* key)
{
    std::vector<std::string> out;
    if (!json.contains(key) || json[key].is_null())
        return out;
    if (!json[key].is_array())
        throw std::invalid_argument(std::string(key) + " must be a list");
    for (const auto& item : json[key]) {
        if (!item.is_string())
            throw std::invalid_argument(std::string(key) + " must hold text");
        // Empty entries are dropped, so a list holding only "" comes back empty and
        // guideDraftProblem treats it as not given.
        if (!item.get<std::string>().empty())
            out.push_back(item.get<std::string>());
    }
    return out;
}

} // namespace

std::string mediaPathFor(std::string_view kind, std::string_view area, int stepNumber)
{
    // Kind K, area A and step 3 give "{{TORV_MEDIA}}/guide-media/K/A/step-3.png". Both names go in
    // unescaped, so they must be fit for a path.
    return std::string(kMediaPlaceholder) + "/guide-media/" + std::string(kind) + "/" +
           std::string(area) + "/step-" + std::to_string(stepNumber) + ".png";
}

std::optional<std::string> guideDraftProblem(const GuideDraft& draft)
{
    if (draft.title.empty())
        return "the guide has no title";
    if (draft.goal.empty())
        return "the guide has no goal";
    // The message spells out 5 and 12, so it must change together with kMinGuideSteps and
    // kMaxGuideSteps.
    if (draft.steps.size() < kMinGuideSteps || draft.steps.size() > kMaxGuideSteps) {
        return "a guide needs 5 to 12 steps, this one has " + std::to_string(draft.steps.size());
    }
    for (size_t i = 0; i < draft.steps.size(); ++i) {
        if (draft.steps[i].text.empty())
            return "step " + std::to_string(i + 1) + " has no text";
    }
    if (draft.warnings.empty())
        return "the guide has no warnings";
    if (draft.checkpoint.empty())
        return "the guide has no checkpoint";
    if (draft.nextSteps.empty())
        return "the guide has no next steps";
    if (draft.toolsNeeded.empty())
        return "the guide lists no tools";
    // The kind becomes part of each illustration's path in guideContentJson, which does not check
    // it again.
    if (!isDeviceKind(draft.deviceKind))
        return "unknown device kind \"" + draft.deviceKind + "\"";
    return std::nullopt;
}

nlohmann::json guideContentJson(const GuideDraft& draft)
{
    nlohmann::ordered_json content;
    content["goal"] = draft.goal;
    // Starting from an explicit array makes a draft without steps come out as [] rather than null.
    auto steps = nlohmann::ordered_json::array();
    for (size_t i = 0; i < draft.steps.size(); ++i) {
        const auto& step = draft.steps[i];
        const bool last = i + 1 == draft.steps.size();
        // A known area from the writer wins; an empty or unknown one is inferred from the text and
        // from whether the step is the last. The area is stored only inside the image path, so a
        // draft read back and written again has its areas inferred anew.
        const std::string area = isStepArea(step.area) ? step.area : inferStepArea(step.text, last);
        nlohmann::ordered_json s;
        s["text_clean"] = step.text;
        s["tools_used"] = step.tools;
        // The explicit array() keeps "media" a list even though it holds a single object. Step
        // numbers in the path start at 1.
        s["media"] = nlohmann::ordered_json::array({nlohmann::ordered_json{
            {"img_url", mediaPathFor(draft.deviceKind, area, static_cast<int>(i + 1))}}});
        steps.push_back(std::move(s));
    }
    content["steps"] = std::move(steps);
    content["warnings"] = draft.warnings;
    content["checkpoint"] = draft.checkpoint;
    content["next_steps"] = draft.nextSteps;
    content["tools_needed"] = draft.toolsNeeded;
    content["confidence_tier"] = draft.confidenceTier;
    if (!draft.researchPreviews.empty()) {
        auto previews = nlohmann::ordered_json::array();
        for (const auto& p : draft.researchPreviews) {
            previews.push_back(nlohmann::ordered_json{
                {"url", p.url}, {"title", p.title}, {"image", p.image}, {"site", p.site}});
        }
        content["research_previews"] = std::move(previews);
    }
    return nlohmann::json(content);
}

GuideDraft guideDraftFromContent(const nlohmann::json& content)
{
    if (!content.is_object())
        throw std::invalid_argument("guide content must be a JSON object");
    GuideDraft draft;
    draft.goal = requireText(content, "goal", false);
    draft.checkpoint = requireText(content, "checkpoint", false);
    draft.confidenceTier = requireText(content, "confidence_tier", false);
    draft.warnings = textList(content, "warnings");
    draft.nextSteps = textList(content, "next_steps");
    draft.toolsNeeded = textList(content, "tools_needed");
    // Stored content may lack steps or have them null, which gives a draft without steps; any
    // other non-list is refused.
    if (content.contains("steps") && !content["steps"].is_null()) {
        if (!content["steps"].is_array())
            throw std::invalid_argument("steps must be a list");
        for (const auto& s : content["steps"]) {
            if (!s.is_object())
                throw std::invalid_argument("each step must be an object");
            // The fields are filled by position, so this depends on the order text, tools, area in
            // GuideStepDraft. The area stays empty because the content has no such key.
            draft.steps.push_back(
                {requireText(s, "text_clean", false), textList(s, "tools_used"), {}});
        }
    }
    // Previews are read more leniently than steps: a value that is no list is ignored and an entry
    // that is no object is skipped. A field of the wrong type inside an entry still throws.
    if (content.contains("research_previews") && content["research_previews"].is_array()) {
        for (const auto& p : content["research_previews"]) {
            if (!p.is_object())
                continue;
            // All four fields are strings, so reordering SourcePreview would still compile and
            // silently mix them up.
            draft.researchPreviews.push_back(
                {requireText(p, "url", false), requireText(p, "title", false),
                 requireText(p, "image", false), requireText(p, "site", false)});
        }
    }
    return draft;
}

GuideDraft guideDraftFromJson(const nlohmann::json& json)
{
    if (!json.is_object())
        throw std::invalid_argument("a guide must be a JSON object");
    GuideDraft draft;
    draft.title = requireText(json, "title", false);
    draft.difficulty = requireText(json, "difficulty", false);
    draft.deviceKind = requireText(json, "device_kind", false);
    // Of the top-level texts only the goal must be present. The others may come back empty, so
    // that guideDraftProblem can name what is lacking.
    draft.goal = requireText(json, "goal", true);
    draft.checkpoint = requireText(json, "checkpoint", false);
    // The writer's tier is copied as given, so a tier decided by the server has to be set after
    // this call.
    draft.confidenceTier = requireText(json, "confidence_tier", false);
    draft.warnings = textList(json, "warnings");
    draft.nextSteps = textList(json, "next_steps");
    draft.toolsNeeded = textList(json, "tools_needed");
    // Unlike in stored content, a missing or null list of steps is an error here, and each step
    // must have a "text" key.
    if (!json.contains("steps") || !json["steps"].is_array())
        throw std::invalid_argument("steps must be a list");
    for (const auto& s : json["steps"]) {
        if (!s.is_object())
            throw std::invalid_argument("each step must be an object");
        GuideStepDraft step;
        step.text = requireText(s, "text", true);
        step.tools = textList(s, "tools");
        step.area = requireText(s, "area", false);
        draft.steps.push_back(std::move(step));
    }
    return draft;
}

} // namespace torv::backend
