/*
 * Turns the JSON body of a chat call into one of three typed requests, or throws a DomainError.
 * parseChatRequest reads "type" first and hands the body to the matching reader, which pulls its
 * fields through textOf, intOf and listOf. These treat an absent key and a null alike. Reading
 * stops at the first field refused, and no state is kept between calls.
 */
#include "http/chat_request.h"

#include "domain/domain_error.h"
#include "service/chat_service.h"
#include "util/case_fold.h"
#include "util/text.h"

namespace torv::backend {

namespace {

DomainError invalid(const std::string& message)
{
    return DomainError(DomainError::Kind::InvalidInput, message);
}

// `required` refuses an absent or null field but lets an empty string through, so callers that
// need content test for empty themselves. The limit counts bytes, not characters.
std::string textOf(const nlohmann::json& object, const char* key, bool required, size_t maxLength)
{
    // The contains test has to come first: operator[] on a const json must not be given a missing
    // key.
    if (!object.contains(key) || object[key].is_null()) {
        if (required)
            throw invalid(std::string("\"") + key + "\" is required");
        return {};
    }
    if (!object[key].is_string())
        throw invalid(std::string("\"") + key + "\" must be text");
    auto value = object[key].get<std::string>();
    if (value.size() > maxLength)
        throw invalid(std::string("\"") + key + "\" is too long");
    return value;
}

// A device name becomes a shared guide's title: one line of plain characters. Tabs and line breaks
// become spaces; other control and direction-override characters, and bytes that are not UTF-8,
// are refused.
std::string deviceNameOf(const nlohmann::json& body)
{
    // A UTF-8 character takes at most four bytes, so this byte limit cannot refuse a name within
    // the character limit. It bounds the work of the loop; the exact count is checked after it.
    const std::string raw =
        textOf(body, "device_name", true, ChatService::kMaxDeviceNameLength * 4);
    size_t characters = 0;
    for (size_t i = 0; i < raw.size(); ++characters) {
        const auto ch = decodeUtf8(raw, i);
        const bool lineSpace = ch.code == '\t' || ch.code == '\n' || ch.code == '\r';
        const bool control = ch.code < 0x20 || (ch.code >= 0x7F && ch.code <= 0x9F) ||
                             ch.code == 0x200B || ch.code == 0x200E || ch.code == 0x200F ||
                             (ch.code >= 0x2028 && ch.code <= 0x202E) ||
                             (ch.code >= 0x2066 && ch.code <= 0x2069) || ch.code == 0xFEFF;
        // A genuine U+FFFD takes three bytes in UTF-8, so the same code with length 1 marks a byte
        // that did not decode.
        if (ch.code == 0xFFFD && ch.length == 1)
            throw invalid("\"device_name\" is not valid UTF-8");
        if (control && !lineSpace)
            throw invalid("\"device_name\" must not contain control characters");
        i += ch.length;
    }
    if (characters > ChatService::kMaxDeviceNameLength) {
        throw invalid("\"device_name\" is too long (at most " +
                      std::to_string(ChatService::kMaxDeviceNameLength) + " characters)");
    }
    return collapseSpaces(raw);
}

int intOf(const nlohmann::json& object, const char* key)
{
    if (!object.contains(key) || object[key].is_null())
        return 0;
    if (!object[key].is_number())
        throw invalid(std::string("\"guide.") + key + "\" must be a number");
    // Read as a double, so 3.0 and 3.7 are both taken and become 3. The range test precedes the
    // cast because converting a double that int cannot hold is undefined.
    const double v = object[key].get<double>();
    if (v < 0 || v > 10000)
        throw invalid(std::string("\"guide.") + key + "\" is out of range");
    return static_cast<int>(v);
}

std::vector<std::string> listOf(const nlohmann::json& object, const char* key)
{
    std::vector<std::string> out;
    if (!object.contains(key) || object[key].is_null())
        return out;
    if (!object[key].is_array() || object[key].size() > 100) {
        throw invalid(std::string("\"guide.") + key + "\" must be a list of text");
    }
    // Numbers are kept as their JSON text, so [5, "mm"] gives "5" and "mm"; a bool, null, object
    // or nested list refuses the whole field.
    for (const auto& item : object[key]) {
        if (item.is_string())
            out.push_back(item.get<std::string>());
        else if (item.is_number())
            out.push_back(item.dump());
        else
            throw invalid(std::string("\"guide.") + key + "\" must be a list of text");
    }
    return out;
}

GenerateGuideRequest generateGuideOf(const nlohmann::json& body)
{
    GenerateGuideRequest request{deviceNameOf(body)};
    if (request.deviceName.empty())
        throw invalid("\"device_name\" is empty");
    return request;
}

AskRequest askOf(const nlohmann::json& body)
{
    AskRequest request;
    // The length limit applies before trimming, so surrounding blanks count towards it. The empty
    // test comes after, so a question of blanks alone is refused.
    request.question = trim(textOf(body, "question", true, ChatService::kMaxQuestionLength));
    if (request.question.empty())
        throw invalid("\"question\" is empty");
    if (body.contains("history") && !body["history"].is_null()) {
        const auto& history = body["history"];
        if (!history.is_array())
            throw invalid("\"history\" must be a list");
        // The app sends the last seven messages; only those are read whatever arrives.
        const size_t kept = ChatService::kMaxHistory;
        // The subtraction is unsigned, so it runs only when the list is longer than the limit.
        // With a limit of 7, 10 entries give skip 3: entries 3 to 9 are read in order and the
        // first three are not checked.
        const size_t skip = history.size() > kept ? history.size() - kept : 0;
        for (size_t i = skip; i < history.size(); ++i) {
            const auto& item = history[i];
            if (!item.is_object())
                throw invalid("each history entry must be an object");
            ChatTurn turn{textOf(item, "role", true, 16),
                          textOf(item, "content", false, std::string::npos)};
            if (turn.role != "user" && turn.role != "assistant")
                throw invalid("history roles are user or assistant");
            request.history.push_back(std::move(turn));
        }
    }
    // The guide object is required for a question, yet each of its fields is optional: {} gives
    // empty texts, zeros and empty lists.
    if (!body.contains("guide") || !body["guide"].is_object())
        throw invalid("\"guide\" must be an object");
    const auto& g = body["guide"];
    request.guide.title = textOf(g, "title", false, 500);
    request.guide.difficulty = textOf(g, "difficulty", false, 100);
    request.guide.confidenceTier = textOf(g, "confidence_tier", false, 100);
    request.guide.goal = textOf(g, "goal", false, 4000);
    request.guide.currentStep = intOf(g, "current_step");
    request.guide.totalSteps = intOf(g, "total_steps");
    request.guide.stepText = textOf(g, "step_text", false, 8000);
    request.guide.stepTools = listOf(g, "step_tools");
    request.guide.toolsNeeded = listOf(g, "tools_needed");
    request.guide.warnings = listOf(g, "warnings");
    return request;
}

} // namespace

ChatRequest parseChatRequest(const nlohmann::json& body)
{
    // Tested before any field is read, so an array or a bare number is reported as a malformed
    // body, not as a missing "type".
    if (!body.is_object())
        throw DomainError(DomainError::Kind::MalformedRequest, "the body must be a JSON object");
    const std::string type = textOf(body, "type", true, 64);
    if (type == "generate_guide")
        return generateGuideOf(body);
    if (type == "ask")
        return askOf(body);
    if (type == "coach_info")
        return CoachInfoRequest{};
    throw invalid("unknown type \"" + type + "\"");
}

} // namespace torv::backend
