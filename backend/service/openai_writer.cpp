/*
 * Writes teardown guides and answers questions through a chat completions API. The constructor
 * splits the base URL once, and both writeGuide and answer build a message list and pass it to
 * complete(), which makes the HTTP call and returns the text of the first choice. A guide is asked
 * for as JSON, described both in the prompt and in a response format, and its reply goes through a
 * size check, fence removal, parsing and conversion before it becomes a draft. An answer is plain
 * text and is only trimmed. Failures of the provider are thrown as coach_unavailable, and unusable
 * guides get error codes of their own.
 */
#include "service/openai_writer.h"

#include "domain/api_error.h"
#include "domain/guide_check.h"
#include "media/step_illustrator.h"
#include "util/text.h"

#include <httplib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace torv::backend {

namespace {

// Five short sentences take well under 200 tokens in any of the coach's languages; 400 leaves
// room for a longer step and keeps a model that rambles to a few seconds on two cores.
constexpr int kAnswerTokens = 400;

// Gives every transport and protocol failure the same error code; just the status and the message
// differ. It returns the error, so the caller has to throw it.
ApiError providerError(int status, const std::string& message)
{
    return functionError(status, {{"error", "coach_unavailable"}, {"message", message}});
}

// Some models wrap their JSON in a Markdown fence even when told not to. The whole first line is
// dropped, language tag included, so "```json", "{}", "```" on three lines leaves "{}" and its
// line end.
std::string stripCodeFence(std::string text)
{
    text = trim(text);
    if (text.rfind("```", 0) == 0) {
        const auto firstNewline = text.find('\n');
        const auto lastFence = text.rfind("```");
        // With no closing fence the last fence found is the opening one at 0, which lies before
        // the newline; the text then stays as it is.
        if (firstNewline != std::string::npos && lastFence > firstNewline) {
            text = text.substr(firstNewline + 1, lastFence - firstNewline - 1);
        }
    }
    return text;
}

// Applies to the raw reply, before the fence is removed, and is wider than the bound on the
// guide's content itself.
constexpr size_t kMaxGuideReplyBytes = 4 * GuideBounds::kMaxContentBytes;
// The longest guide the response format admits is about 7,000 characters of JSON; the budget
// stops a model that ignores the format from writing until the context is full (a cut reply
// fails its parse and is refused).
constexpr int kGuideTokens = 2500;
// Holds for each source on its own, heading and URL included, so the prompt still grows with the
// number of sources.
constexpr size_t kMaxSourceChars = 6000;

// Reads the same list as the schema's enum, so the prompt and the response format name the same
// areas.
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
    // The hazards are tested independently, so a device with several gets the rules of each. Every
    // sentence ends in a space because the next text is joined on directly.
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
nlohmann::json guideResponseFormat()
{
    using nlohmann::json;
    // The limit counts characters of one string; list() below puts a limit on the number of items
    // as well.
    auto text = [](int most) { return json{{"type", "string"}, {"maxLength", most}}; };
    auto list = [&](int items, int chars) {
        return json{{"type", "array"}, {"items", text(chars)}, {"maxItems", items}};
    };
    json areas = json::array();
    for (const auto& a : stepAreas())
        areas.push_back(a);
    // Strict schemas want each property listed as required and no others allowed, so a new key has
    // to be added in both places, here and in the outer object.
    const json step{{"type", "object"},
                    {"properties",
                     {{"text", text(300)},
                      {"tools", list(3, 40)},
                      {"area", {{"type", "string"}, {"enum", areas}}}}},
                    {"required", {"text", "tools", "area"}},
                    {"additionalProperties", false}};
    // The text alone can reach 12 steps of 300 + 3 × 40 characters, which is 5,040, plus 2,020 for
    // the goal, warnings, checkpoint, next steps and tools: 7,060 before keys, areas and
    // punctuation. Raising a limit here means checking kGuideTokens again.
    const json schema{
        {"type", "object"},
        {"properties",
         {{"difficulty",
           {{"type", "string"},
            {"enum", {"Very easy", "Easy", "Moderate", "Difficult", "Very difficult"}}}},
          {"goal", text(200)},
          {"steps", {{"type", "array"}, {"items", step}, {"minItems", 5}, {"maxItems", 12}}},
          {"warnings", list(5, 200)},
          {"checkpoint", text(200)},
          {"next_steps", list(3, 100)},
          {"tools_needed", list(8, 40)}}},
        {"required",
         {"difficulty", "goal", "steps", "warnings", "checkpoint", "next_steps", "tools_needed"}},
        {"additionalProperties", false}};
    return {{"type", "json_schema"},
            {"json_schema", {{"name", "guide"}, {"strict", true}, {"schema", schema}}}};
}

// Builds two messages: the system one holds the format and the safety rules, the user one the
// device and any published guides. request.kind is dereferenced, so it must point to a device
// kind.
nlohmann::json guideMessages(const GuideRequest& request)
{
    using B = GuideBounds;
    // Spells out the keys and limits in words as well, for engines that ignore the response
    // format. The numbers taken from GuideBounds are the ones for the checks, not the tighter ones
    // of the schema.
    const std::string system =
        "You write safe, concrete teardown guides for electronic devices. Answer with one JSON "
        "object only, with the keys: difficulty (one of 'Very easy', 'Easy', 'Moderate', "
        "'Difficult', 'Very difficult'), goal (text), steps (5 to 12 objects with text (at most " +
        std::to_string(B::kMaxStepChars) +
        " characters), tools (list of text) and area (one of: " + joinAreas() +
        ")), warnings (list of at most " + std::to_string(B::kMaxWarnings) +
        " texts), checkpoint (text), next_steps (list of text), tools_needed (list of at most " +
        std::to_string(B::kMaxTools) + " texts). " + safetyRules(*request.kind) +
        "Warn about glued glass where there is some.";
    const std::string& label = request.kind->label;
    // Chooses the article by the first letter alone: "an oven", "a laptop". front() needs a label
    // that is not empty.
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

} // namespace

// A named key file takes precedence over the environment. When it is missing or open to others
// this throws and does not fall back to the variable, so a wrong setup shows at once.
std::string loadCoachApiKey(const std::string& keyFile)
{
    if (!keyFile.empty()) {
        struct stat st {};
        if (::stat(keyFile.c_str(), &st) != 0)
            throw std::runtime_error("coach key file not found: " + keyFile);
        // Any permission bit for group or others is refused: 0640 fails, 0600 and 0400 pass.
        if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
            throw std::runtime_error("coach key file " + keyFile +
                                     " must be readable by its owner only (chmod 600)");
        }
        std::ifstream in(keyFile);
        std::stringstream buffer;
        buffer << in.rdbuf();
        // Editors end files with a newline, which must not get into the Authorization header.
        return trim(buffer.str());
    }
    // An unset variable gives an empty key, and complete() then sends no Authorization header, as
    // suits an engine that asks for none.
    const char* env = std::getenv("TORV_COACH_API_KEY");
    return env != nullptr ? std::string(env) : std::string();
}

OpenAiWriter::OpenAiWriter(OpenAiSettings settings)
    : settings_(std::move(settings))
{
    const auto schemeEnd = settings_.baseUrl.find("://");
    if (schemeEnd == std::string::npos)
        throw std::invalid_argument("coach base URL needs http:// or https://");
    // Starts after "://" so that its own slashes are not taken for the start of the path. Without
    // a path this is npos, and the substr below then keeps the whole URL.
    const auto pathStart = settings_.baseUrl.find('/', schemeEnd + 3);
    scheme_host_port_ = settings_.baseUrl.substr(0, pathStart);
    pathPrefix_ = pathStart == std::string::npos ? "" : settings_.baseUrl.substr(pathStart);
    // The request path begins with a slash, so one left here would give "/v1//chat/completions".
    while (!pathPrefix_.empty() && pathPrefix_.back() == '/')
        pathPrefix_.pop_back();
}

// Makes one POST and returns the first choice's content, or throws an ApiError; nothing is
// retried. A maxTokens of 0 or less and a null responseFormat are left out of the body, so the
// provider's defaults apply. The client lives for this call only, so calls share no connection.
std::string OpenAiWriter::complete(const nlohmann::json& messages, double temperature,
                                   int maxTokens, const nlohmann::json& responseFormat)
{
    httplib::Client client(scheme_host_port_);
    // These are seconds. The reply is not streamed, so the time the model takes to write falls
    // under the read timeout, the one that can be configured.
    client.set_connection_timeout(10);
    client.set_read_timeout(settings_.timeoutSeconds);
    client.set_write_timeout(30);
    httplib::Headers headers;
    if (!settings_.apiKey.empty())
        headers.emplace("Authorization", "Bearer " + settings_.apiKey);
    nlohmann::json body{
        {"model", settings_.model}, {"messages", messages}, {"temperature", temperature}};
    if (maxTokens > 0)
        body["max_tokens"] = maxTokens;
    if (!responseFormat.is_null())
        body["response_format"] = responseFormat;
    auto result =
        client.Post(pathPrefix_ + "/chat/completions", headers, body.dump(), "application/json");
    // No result means that no HTTP response came back. Failed reads and writes are counted as
    // timeouts and give 504; other errors, such as a refused connection, give 502.
    if (!result) {
        const bool timeout = result.error() == httplib::Error::Read ||
                             result.error() == httplib::Error::Write ||
                             result.error() == httplib::Error::ConnectionTimeout;
        throw providerError(timeout ? 504 : 502, "The coach provider could not be reached (" +
                                                     httplib::to_string(result.error()) + ").");
    }
    // The provider's status goes only into the message: its 401 or 429 reaches our caller as 502.
    if (result->status < 200 || result->status > 299) {
        throw providerError(502, "The coach provider answered with status " +
                                     std::to_string(result->status) + ".");
    }
    const auto reply = nlohmann::json::parse(result->body, nullptr, false);
    // Each level is checked before the next is read, because operator[] on a const json value must
    // not be given a missing key. Broken JSON fails the first test. An empty content string does
    // pass.
    if (!reply.is_object() || !reply.contains("choices") || !reply["choices"].is_array() ||
        reply["choices"].empty() || !reply["choices"][0].is_object() ||
        !reply["choices"][0].contains("message") || !reply["choices"][0]["message"].is_object() ||
        !reply["choices"][0]["message"].contains("content") ||
        !reply["choices"][0]["message"]["content"].is_string()) {
        throw providerError(502, "The coach provider sent a reply without a message.");
    }
    return reply["choices"][0]["message"]["content"].get<std::string>();
}

// Asks at a low temperature, then refuses or converts the reply in order of cost: size first, then
// parsing, then the draft. Errors from complete() pass through unchanged.
GuideDraft OpenAiWriter::writeGuide(const GuideRequest& request)
{
    const auto content = complete(guideMessages(request), 0.2, kGuideTokens, guideResponseFormat());
    // A reply far beyond what a guide may hold is refused before it is parsed.
    if (content.size() > kMaxGuideReplyBytes) {
        throw functionError(
            502, {{"error", "guide_rejected"},
                  {"message", "The coach wrote a guide of " + std::to_string(content.size()) +
                                  " bytes; guides are kept only up to " +
                                  std::to_string(GuideBounds::kMaxContentBytes) + " bytes."}});
    }
    // A parse failure does not throw here; it yields a discarded value, which is left to
    // guideDraftFromJson to refuse. Its std::invalid_argument becomes coach_bad_guide below.
    const auto json = nlohmann::json::parse(stripCodeFence(content), nullptr, false);
    GuideDraft draft;
    try {
        draft = guideDraftFromJson(json);
    } catch (const std::invalid_argument& e) {
        throw functionError(
            502, {{"error", "coach_bad_guide"},
                  {"message", std::string("The coach wrote an unusable guide: ") + e.what()}});
    }
    // An unknown area costs the step just its area, not the whole guide; an engine that ignores
    // the schema's enum can send one.
    for (auto& step : draft.steps) {
        if (!isStepArea(step.area))
            step.area.clear();
    }
    // Everything it was given is what it wrote from; the server decides what that earns.
    for (const auto& source : request.sources)
        draft.sourcesUsed.push_back(source.id);
    return draft;
}

// Sends one system message with the guide as context, then the earlier turns in order, then the
// question. The reply is free text, so no response format is passed.
std::string OpenAiWriter::answer(const AskRequest& request)
{
    const auto& g = request.guide;
    std::string context =
        "You are Velka, a calm repair coach. Answer in the language of the user's question, in "
        "at most five short sentences, grounded in the guide; when the guide does not cover "
        "the question, say so. Never advise heat near a battery. Guide: " +
        g.title + " (difficulty " + g.difficulty + "). Goal: " + g.goal + ". ";
    // Steps count from 1, and 0 means the user is on none; the step's text and tools are then left
    // out, while the guide's tools and warnings are sent either way.
    if (g.currentStep > 0) {
        context += "The user is on step " + std::to_string(g.currentStep) + " of " +
                   std::to_string(g.totalSteps) + ": " + g.stepText + " Tools for this step: ";
        for (const auto& t : g.stepTools)
            context += t + "; ";
    }
    context += " Tools for the guide: ";
    for (const auto& t : g.toolsNeeded)
        context += t + "; ";
    context += " Warnings: ";
    for (const auto& w : g.warnings)
        context += w + " ";
    nlohmann::json messages = nlohmann::json::array({{{"role", "system"}, {"content", context}}});
    for (const auto& turn : request.history)
        messages.push_back({{"role", turn.role}, {"content", turn.content}});
    // The history may already end with this question. It is added only when the last turn is not
    // the user's or its text differs, so the model does not see it twice in a row.
    const bool questionIsLast = !request.history.empty() && request.history.back().role == "user" &&
                                request.history.back().content == request.question;
    if (!questionIsLast)
        messages.push_back({{"role", "user"}, {"content", request.question}});
    // The server cuts answers at 2,000 characters anyway; the token limit keeps a model that
    // rambles from taking minutes over it.
    return trim(complete(messages, 0.3, kAnswerTokens));
}

} // namespace torv::backend
