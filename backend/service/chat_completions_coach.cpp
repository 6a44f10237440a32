#include "service/chat_completions_coach.h"

#include "domain/domain_error.h"
#include "domain/guide_check.h"
#include "media/step_illustrator.h"
#include "service/answer_bound.h"
#include "util/text.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace torv::backend {

namespace {

// Five short sentences take well under 200 tokens in any of the coach's languages; 400 leaves
// room for a longer step and keeps a model that rambles to a few seconds on two cores.
constexpr int kAnswerTokens = 400;

std::string stripCodeFence(std::string text)
{
    text = trim(text);
    if (text.rfind("```", 0) == 0) {
        const auto firstNewline = text.find('\n');
        const auto lastFence = text.rfind("```");
        if (firstNewline != std::string::npos && lastFence > firstNewline) {
            text = text.substr(firstNewline + 1, lastFence - firstNewline - 1);
        }
    }
    return text;
}

constexpr size_t kMaxGuideReplyChars = 4 * GuideBounds::kMaxContentBytes;
// Past this the answer is stopped: the server keeps 2,000 characters, cut at a sentence end.
constexpr size_t kAnswerBudgetChars = 2400;
// A related guide's steps in the answer prompt: about 300 tokens.
constexpr size_t kMaxRelatedChars = 1200;
// The longest guide the response format admits is about 7,000 characters of JSON; the budget
// stops a model that ignores the format from writing until the context is full (a cut reply
// fails its parse and is refused).
constexpr int kGuideTokens = 2500;
constexpr size_t kMaxSourceChars = 6000;

std::string joinAreas()
{
    std::string out;
    for (const auto& a : stepAreas())
        out += (out.empty() ? "" : ", ") + a;
    return out;
}

// The rules a guide for this kind of device is checked against, told up front.
std::string safetyRules(const DeviceKind& kind)
{
    const auto& h = kind.hazards;
    std::string rules = "Disconnect batteries before other cables. ";
    if (h.lithiumPack) {
        rules += "This device has a lithium battery: include a warning about the lithium battery "
                 "(never puncture, bend or short it; stop at a swollen one), and rate it Moderate "
                 "or harder. ";
    }
    if (h.mains) {
        rules +=
            "This device runs on mains: include a warning that its capacitors hold a charge "
            "after unplugging, a warning about the high voltage inside, and a step that checks "
            "the capacitor with a multimeter before the board is touched. ";
    }
    if (h.highVoltage) {
        rules += "It stores lethal voltages: include a warning to leave the repair to a qualified "
                 "technician unless the user is trained to discharge high-voltage capacitors, and "
                 "rate it Difficult or Very difficult. ";
    }
    return rules;
}

// The published guides the server found, as text the model can work from, each within a bound.
std::string sourcesText(const std::vector<ResearchSource>& sources)
{
    std::string out;
    for (const auto& source : sources) {
        std::string text = "Published guide \"" + source.title + "\" (" + source.url + "):\n";
        for (size_t i = 0; i < source.guide.steps.size(); ++i)
            text += std::to_string(i + 1) + ". " + source.guide.steps[i].text + "\n";
        for (const auto& w : source.guide.warnings)
            text += "Warning: " + w + "\n";
        if (text.size() > kMaxSourceChars)
            text.resize(kMaxSourceChars);
        out += text + "\n";
    }
    return out;
}

// The guide's JSON schema, sent as the response format: engines that take it (llama.cpp turns it
// into a grammar) can only write a reply of this shape; the server checks it either way. Its
// lengths are tighter than what the checks allow, so that the longest reply it admits still fits
// the token budget: a small model that repeats itself would otherwise fill a string until the
// budget cuts the JSON.
nlohmann::json guideResponseFormat(const DeviceKind& kind)
{
    // A mains device's guide gets the server's capacitor check as one more step.
    const int mostSteps = kind.hazards.mains ? 11 : 12;
    using nlohmann::json;
    auto text = [](int most) { return json{{"type", "string"}, {"maxLength", most}}; };
    // The checks keep no guide without next steps or tools; warnings the server adds itself.
    auto list = [&](int fewest, int items, int chars) {
        return json{
            {"type", "array"}, {"items", text(chars)}, {"minItems", fewest}, {"maxItems", items}};
    };
    json areas = json::array();
    for (const auto& a : stepAreas())
        areas.push_back(a);
    const json step{{"type", "object"},
                    {"properties",
                     {{"text", text(300)},
                      {"tools", list(0, 3, 40)},
                      {"area", {{"type", "string"}, {"enum", areas}}}}},
                    {"required", {"text", "tools", "area"}},
                    {"additionalProperties", false}};
    const json schema{
        {"type", "object"},
        {"properties",
         {{"difficulty",
           {{"type", "string"},
            {"enum", {"Very easy", "Easy", "Moderate", "Difficult", "Very difficult"}}}},
          {"goal", text(200)},
          {"steps", {{"type", "array"}, {"items", step}, {"minItems", 5}, {"maxItems", mostSteps}}},
          {"warnings", list(0, 5, 200)},
          {"checkpoint", text(200)},
          {"next_steps", list(1, 3, 100)},
          {"tools_needed", list(1, 8, 40)}}},
        {"required",
         {"difficulty", "goal", "steps", "warnings", "checkpoint", "next_steps", "tools_needed"}},
        {"additionalProperties", false}};
    return {{"type", "json_schema"},
            {"json_schema", {{"name", "guide"}, {"strict", true}, {"schema", schema}}}};
}

nlohmann::json guideMessages(const GuideRequest& request)
{
    using B = GuideBounds;
    const std::string system =
        "You write safe, concrete teardown guides for electronic devices. Answer with one JSON "
        "object only, with the keys: difficulty (one of 'Very easy', 'Easy', 'Moderate', "
        "'Difficult', 'Very difficult'), goal (text), steps (5 to " +
        std::to_string(request.kind->hazards.mains ? 11 : 12) + " objects with text (at most " +
        std::to_string(B::kMaxStepChars) +
        " characters), tools (list of text) and area (one of: " + joinAreas() +
        ")), warnings (list of at most " + std::to_string(B::kMaxWarnings) +
        " texts), checkpoint (text), next_steps (list of text), tools_needed (list of at most " +
        std::to_string(B::kMaxTools) + " texts). " + safetyRules(*request.kind) +
        "Warn about glued glass where there is some.";
    const std::string& label = request.kind->label;
    const bool vowel = std::string_view("aeiouAEIOU").find(label.front()) != std::string_view::npos;
    std::string user =
        "Device: " + request.deviceName + " (" + (vowel ? "an " : "a ") + label + ").";
    if (!request.sources.empty()) {
        user += "\nWrite the guide from these published guides of the same family, keeping their "
                "procedure where it applies to this device:\n\n" +
                sourcesText(request.sources);
    }
    return nlohmann::json::array(
        {{{"role", "system"}, {"content", system}}, {{"role", "user"}, {"content", user}}});
}

std::string joined(const std::vector<std::string>& items)
{
    std::string out;
    for (const auto& item : items)
        out += (out.empty() ? "" : "; ") + item;
    return out;
}

// The steps of the library's verified guides for the device, each within a bound.
std::string relatedText(const std::vector<ResearchSource>& related)
{
    std::string out;
    for (const auto& source : related) {
        std::string text = "Verified guide of the library, \"" + source.title + "\": ";
        for (size_t i = 0; i < source.guide.steps.size(); ++i)
            text += std::to_string(i + 1) + ". " + source.guide.steps[i].text + " ";
        out += boundAnswer(text, kMaxRelatedChars) + "\n";
    }
    return out;
}

// What the model answers from. What stays the same for every question in a guide comes first, so
// the engine reuses what it read for the previous question and reads only the rest.
std::string answerContext(const AskRequest& request)
{
    const auto& g = request.guide;
    std::string context =
        "You are Velka, a calm repair coach beside a person opening a device. Answer in the "
        "language of the user's question, in at most five short sentences. Answer from the guide "
        "and the verified guide below; name the tool of the step when it helps. When they do not "
        "cover the question, or you are not sure, say so plainly instead of guessing. Never "
        "advise heat near a battery; a swollen, dented or hot battery means stop.\n"
        "Guide: " +
        g.title + " (difficulty " + g.difficulty + "). Goal: " + g.goal +
        "\nTools for the guide: " + joined(g.toolsNeeded) + "\nWarnings: " + joined(g.warnings) +
        "\n" + relatedText(request.related);
    if (g.currentStep > 0) {
        context += "The user is on step " + std::to_string(g.currentStep) + " of " +
                   std::to_string(g.totalSteps) + ": " + g.stepText +
                   "\nTools for this step: " + joined(g.stepTools);
    }
    return context;
}

} // namespace

std::string loadCoachApiKey(const std::string& keyFile)
{
    if (!keyFile.empty()) {
        struct stat st {};
        if (::stat(keyFile.c_str(), &st) != 0)
            throw std::runtime_error("coach key file not found: " + keyFile);
        if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
            throw std::runtime_error("coach key file " + keyFile +
                                     " must be readable by its owner only (chmod 600)");
        }
        std::ifstream in(keyFile);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return trim(buffer.str());
    }
    const char* env = std::getenv("TORV_COACH_API_KEY");
    return env != nullptr ? std::string(env) : std::string();
}

ChatCompletionsCoach::ChatCompletionsCoach(ChatCompletionsSettings settings)
    : settings_(std::move(settings))
{
    const auto schemeEnd = settings_.baseUrl.find("://");
    if (schemeEnd == std::string::npos)
        throw std::invalid_argument("coach base URL needs http:// or https://");
    const auto pathStart = settings_.baseUrl.find('/', schemeEnd + 3);
    endpoint_.schemeHostPort = settings_.baseUrl.substr(0, pathStart);
    std::string prefix = pathStart == std::string::npos ? "" : settings_.baseUrl.substr(pathStart);
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    endpoint_.path = prefix + "/chat/completions";
    endpoint_.apiKey = settings_.apiKey;
    endpoint_.totalTimeout = std::chrono::seconds(std::max(settings_.timeoutSeconds, 1));
    endpoint_.firstByteTimeout = std::min(endpoint_.totalTimeout, std::chrono::seconds(60));
}

ChatCompletion ChatCompletionsCoach::complete(const nlohmann::json& messages, double temperature,
                                              int maxTokens, size_t budgetCharacters,
                                              const nlohmann::json& responseFormat)
{
    nlohmann::json body{{"model", settings_.model},
                        {"messages", messages},
                        {"temperature", temperature},
                        {"max_tokens", maxTokens}};
    auto endpoint = endpoint_;
    if (!responseFormat.is_null()) {
        body["response_format"] = responseFormat;
        // A guide is several times an answer's tokens: 90 s for answers gives guides 150 s,
        // inside the 170 s the app waits for either.
        endpoint.totalTimeout = endpoint.totalTimeout * 5 / 3;
    }
    return callChatCompletion(endpoint, std::move(body), budgetCharacters);
}

GuideDraft ChatCompletionsCoach::writeGuide(const GuideRequest& request)
{
    const auto reply = complete(guideMessages(request), 0.2, kGuideTokens, kMaxGuideReplyChars,
                                guideResponseFormat(*request.kind));
    // A reply that runs on far beyond what a guide may hold is stopped and refused unparsed.
    if (reply.cutAtBudget) {
        throw DomainError(DomainError::Kind::GuideRejected,
                          "The coach wrote more than " + std::to_string(kMaxGuideReplyChars) +
                              " characters for a guide; guides are kept only up to " +
                              std::to_string(GuideBounds::kMaxContentBytes) + " bytes.");
    }
    const std::string& content = reply.text;
    const auto json = nlohmann::json::parse(stripCodeFence(content), nullptr, false);
    GuideDraft draft;
    try {
        draft = guideDraftFromJson(json);
    } catch (const std::invalid_argument& e) {
        throw DomainError(DomainError::Kind::UnusableGuide,
                          std::string("The coach wrote an unusable guide: ") + e.what());
    }
    for (auto& step : draft.steps) {
        if (!isStepArea(step.area))
            step.area.clear();
    }
    // Everything it was given is what it wrote from; the server decides what that earns.
    for (const auto& source : request.sources)
        draft.sourcesUsed.push_back(source.id);
    return draft;
}

std::string ChatCompletionsCoach::answer(const AskRequest& request)
{
    nlohmann::json messages =
        nlohmann::json::array({{{"role", "system"}, {"content", answerContext(request)}}});
    for (const auto& turn : request.history)
        messages.push_back({{"role", turn.role}, {"content", turn.content}});
    const bool questionIsLast = !request.history.empty() && request.history.back().role == "user" &&
                                request.history.back().content == request.question;
    if (!questionIsLast)
        messages.push_back({{"role", "user"}, {"content", request.question}});
    // The server cuts answers at 2,000 characters anyway; the token limit and the budget keep a
    // model that rambles from taking minutes over it.
    return trim(complete(messages, 0.3, kAnswerTokens, kAnswerBudgetChars).text);
}

} // namespace torv::backend
