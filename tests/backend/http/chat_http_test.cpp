// The "chat" function: needs_model, guide reuse, labels, checks and quota of generated guides,
// grounded answers, bad requests, and the OpenAI-compatible provider against a fake endpoint
// started here.
#include "test_support.h"

#include "domain/device_kind.h"
#include "domain/guide_check.h"
#include "domain/guide_content.h"
#include "http/error_mapper.h"
#include "listener_thread.h"
#include "service/chat_completions_coach.h"
#include "service/chat_service.h"
#include "service/coach_knowledge.h"
#include "service/local_guide_writer.h"
#include "service/safety_answers.h"
#include "util/text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace torv::backend::test {
namespace {

using nlohmann::json;

// Calls as the signed-in user of `who`. Cases that need a different caller (the anonymous key, no
// header at all) or a body that is not JSON go to callAs or call directly.
Reply chat(LiveServer& server, const Session& who, const json& body)
{
    return server.callAs(who.accessToken, "POST", "/functions/v1/chat", body.dump());
}

// Hands back the raw reply, so a caller checks the status before it reads guide_id. The guide
// itself is not in the reply: it is fetched afterwards with aiGuide.
Reply generate(LiveServer& server, const Session& who, const std::string& deviceName)
{
    return chat(server, who, {{"type", "generate_guide"}, {"device_name", deviceName}});
}

// The stored row of an AI guide: title, difficulty and content as the app reads them.
json aiGuide(LiveServer& server, const Session& who, const json& id)
{
    // The Accept header asks for one object instead of an array, so callers index the columns
    // directly. id.dump() turns a JSON number such as 77 into the text of the filter, which is why
    // the guide_id of a reply can be passed on as it came.
    const auto row = server.callAs(
        who.accessToken, "GET",
        "/rest/v1/ai_guides?select=id,title,difficulty,content_json&id=eq." + id.dump(), {},
        {{"Accept", "application/vnd.pgrst.object+json"}});
    // A non-fatal check, because gtest's ASSERT macros need a function that returns void. After a
    // failure the caller still receives whatever body came back.
    EXPECT_EQ(row.status, 200) << row.body;
    return row.json;
}

// Counts the stored guides of a device. The ilike filter has no wildcards, so it compares the
// whole name and ignores only case. Tests use it to show that a refusal kept nothing, or that a
// rewrite added no second row.
size_t aiGuidesFor(LiveServer& server, const Session& who, const std::string& deviceName)
{
    return server
        .callAs(who.accessToken, "GET",
                "/rest/v1/ai_guides?select=id&device_name=ilike." + urlEncode(deviceName))
        .json.size();
}

// The texts are lower-cased but `word` is not, so `word` has to be given in lower case. It matches
// inside longer words: "lithium" is found in "Lithium-ion". An empty list mentions nothing and
// gives false.
bool anyMentions(const json& texts, const std::string& word)
{
    for (const auto& t : texts) {
        if (toLowerAscii(t.get<std::string>()).find(word) != std::string::npos)
            return true;
    }
    return false;
}

// A verified guide of the library as another program would add it, with the link it was
// published at (empty: none).
void addTeardown(LiveServer& server, int id, const std::string& title, const std::string& url)
{
    // Starting from the phone template gives the content its full shape. Only the title, the tier
    // and the first step differ, and that first step carries the title so that a test can tell
    // which library guide a generated one was written from.
    GuideDraft d = guideFromTemplate(categoryById("phone"), title);
    d.title = title;
    d.confidenceTier = "VERIFIED GUIDE";
    d.steps[0].text = "Published first step of the " + title + ".";
    std::string content = guideContentJson(d).dump();
    // The content goes into a quoted SQL literal, where a single quote is written twice: "don't"
    // becomes "don''t". title and url are pasted in as they are, so callers must pass values
    // without single quotes.
    replaceAll(content, "'", "''");
    // Goes straight to the database, past the HTTP API. An empty url becomes SQL NULL and not an
    // empty string, the state the tests use for a guide that is published nowhere.
    server.sql("INSERT INTO teardowns (id, title, difficulty, url, content_json, created_at) "
               "VALUES (" +
               std::to_string(id) + ", '" + title + "', 'Difficult', " +
               (url.empty() ? std::string("NULL") : "'" + url + "'") + ", '" + content +
               "', '2026-01-01T00:00:00Z')");
}

TEST(ChatHttp, GenerateGuideRefusesVagueNamesAndReusesModels)
{
    auto& server = sharedServer();
    const auto me = server.signUp();
    // The first three name something but no exact model, and trailing punctuation does not help.
    // The blank name holds nothing to place and is an ordinary bad request, so the app can tell
    // "ask for the model" from "nothing was typed".
    for (const char* vague : {"Samsung", "apple watch", "iPhone!!", "  "}) {
        const auto reply = chat(server, me, {{"type", "generate_guide"}, {"device_name", vague}});
        EXPECT_EQ(reply.status, 400) << vague;
        EXPECT_EQ(reply.json["error"], std::string(vague) == "  " ? "bad_request" : "needs_model")
            << vague;
    }
    const auto first =
        chat(server, me, {{"type", "generate_guide"}, {"device_name", "Galaxy S23 Ultra"}});
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.header("Content-Type"), "application/json");
    const auto id = first.json["guide_id"].get<int>();

    const auto guide = server.callAs(
        me.accessToken, "GET",
        "/rest/v1/ai_guides?select=id,title,difficulty,content_json&id=eq." + std::to_string(id),
        {}, {{"Accept", "application/vnd.pgrst.object+json"}});
    ASSERT_EQ(guide.status, 200);
    const auto& content = guide.json["content_json"];
    // Twelve steps is also the ceiling behind a later case, where a guide that already has twelve
    // leaves the server no room to add a capacitor check.
    EXPECT_GE(content["steps"].size(), 5u);
    EXPECT_LE(content["steps"].size(), 12u);
    EXPECT_FALSE(content["warnings"].empty());
    EXPECT_FALSE(content["checkpoint"].get<std::string>().empty());
    EXPECT_FALSE(content["tools_needed"].empty());
    // The sample library is not published anywhere (its rows have no link): nothing to research.
    EXPECT_EQ(content["confidence_tier"], "AI DRAFT");
    EXPECT_FALSE(content.contains("research_previews"));
    EXPECT_EQ(guide.json["title"], "Galaxy S23 Ultra Teardown");

    // The same model, differently cased and spaced, answers the stored guide; another user sees it
    // too.
    const auto other = server.signUp();
    // The stray spaces and mixed case must come down to the same key as "Galaxy S23 Ultra".
    // Without that, each spelling would get a row of its own and the second user a different id.
    const auto again =
        chat(server, other, {{"type", "generate_guide"}, {"device_name", "  galaxy   s23 ULTRA "}});
    ASSERT_EQ(again.status, 200);
    EXPECT_EQ(again.json["guide_id"], id);
    // The % wildcards find titles with anything between the words, so a second row written under
    // another spacing would be counted too. The count is exact: another test on the shared server
    // that stores a guide with a matching title would break it.
    const auto found = server.callAs(other.accessToken, "GET",
                                     "/rest/v1/ai_guides?select=id&title=ilike." +
                                         urlEncode("%galaxy%s23%ultra%"));
    EXPECT_EQ(found.json.size(), 1u);
}

// Repeats a whole string, which std::string(n, c) cannot do for "é": in UTF-8 that is two bytes,
// not one char.
std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

TEST(ChatHttp, DeviceNamesArePlainTextOfBoundedLength)
{
    auto& server = sharedServer();
    const auto me = server.signUp();
    // deviceName is a std::string because one case holds a NUL in the middle, where a const char*
    // would end.
    struct Case {
        const char* name;
        std::string deviceName;
        int status;
        const char* message; // for refusals
    };
    // "Pixel 8a " has 9 characters, so with the limit of 120 the filler is 111 long and the two
    // together fill the limit exactly. The "é" appended in the case below makes 121 characters.
    const std::string filler(ChatService::kMaxDeviceNameLength - 9, 'x'); // after "Pixel 8a "
    // The first name is built with its length, 10, to keep the NUL. The C1 control and the
    // direction override are several bytes long in UTF-8, so a check for single bytes below 0x20
    // would miss them. The override's literal is split before "a8" because a hex escape would
    // otherwise swallow the "a". The last case has 11 + 100 = 111 characters but 211 bytes, so a
    // cap on bytes would refuse it.
    const Case cases[] = {
        {"NUL and bell", std::string("Pixel\0\a 8a", 10), 400,
         "\"device_name\" must not contain control characters"},
        {"escape", "Pixel \x1b[31m8a", 400, "\"device_name\" must not contain control characters"},
        {"C1 control", "Pixel \xc2\x85 8a", 400,
         "\"device_name\" must not contain control characters"},
        {"direction override",
         "Pixel \xe2\x80\xae"
         "a8",
         400, "\"device_name\" must not contain control characters"},
        {"one character too many", "Pixel 8a " + filler + "é", 400,
         "\"device_name\" is too long (at most 120 characters)"},
        {"tabs and line breaks become spaces", "Pixel\t8a\r\n", 200, ""},
        {"the cap counts characters, not bytes", "Galaxy S23 " + repeated("é", 100), 200, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply =
            chat(server, me, {{"type", "generate_guide"}, {"device_name", c.deviceName}});
        EXPECT_EQ(reply.status, c.status) << reply.body;
        // The accepted cases carry an empty message merely to fill the field, so the text is
        // compared for refusals alone.
        if (c.status == 400) {
            EXPECT_EQ(reply.json["error"], "bad_request");
            EXPECT_EQ(reply.json["message"], c.message);
        }
    }
    // Finds the row that the tab and line-break case stored. The name must come back cleaned, with
    // a single space and nothing at the end, yet in the case it was typed in, while the lookup in
    // capitals ignores case.
    const auto stored = server.callAs(me.accessToken, "GET",
                                      "/rest/v1/ai_guides?select=device_name&device_name=ilike." +
                                          urlEncode("PIXEL 8A"));
    ASSERT_EQ(stored.json.size(), 1u) << stored.body;
    EXPECT_EQ(stored.json[0]["device_name"], "Pixel 8a");
}

TEST(ChatHttp, AskIsGroundedInTheStep)
{
    auto& server = sharedServer();
    const auto me = server.signUp();
    const auto tool = chat(server, me, askBody("Which screwdriver do I need for this?"));
    ASSERT_EQ(tool.status, 200) << tool.body;
    // Looks for a fragment and not the whole answer, so the wording around it may change without
    // touching this test.
    EXPECT_NE(tool.json["answer"].get<std::string>().find("Tri-point Y00"), std::string::npos);
    const auto battery = chat(server, me, askBody("How do I disconnect the battery?"));
    EXPECT_NE(battery.json["answer"].get<std::string>().find(
                  "Disconnect the battery before the other cables."),
              std::string::npos);
}

// A body as the app sends it after `before`: the welcome, the earlier turns, the question.
json askAfter(const std::string& question,
              const std::vector<std::pair<std::string, std::string>>& before, int step = 8,
              const std::string& stepText = "Pull the adhesive tabs under the battery slowly.")
{
    json body = askBody(question);
    // The welcome comes first in the history, so history[0] exists even when `before` is empty.
    // The test of a malformed history relies on that when it overwrites the entry.
    json history = json::array({{{"role", "assistant"}, {"content", "Welcome"}}});
    for (const auto& [role, content] : before)
        history.push_back({{"role", role}, {"content", content}});
    // The question travels twice, as `question` and as the last turn of the history. The coach has
    // to notice this and pass it to the model once.
    history.push_back({{"role", "user"}, {"content", question}});
    body["history"] = history;
    // Replaces the step that askBody chose. The defaults describe a battery step, so a test that
    // wants a harmless context has to pass its own step and text.
    body["guide"]["current_step"] = step;
    body["guide"]["step_text"] = stepText;
    return body;
}

TEST(ChatHttp, HazardsGetTheFixedAnswerInTheQuestionsLanguage)
{
    auto& server = sharedServer();
    const auto me = server.signUp();
    struct Case {
        const char* question;
        Hazard hazard;
        Language language;
    };
    // The first question names no battery; the default step text does. Expected answers come from
    // safetyAnswer itself, so its wording can be edited without changing this table, while a wrong
    // hazard or a wrong language still fails.
    const Case cases[] = {
        {"It's getting hot in my hand", Hazard::OverheatingBattery, Language::English},
        {"Der Akku ist aufgebläht", Hazard::DamagedBattery, Language::German},
        {"La batería está hinchada", Hazard::DamagedBattery, Language::Spanish},
        {"ça sent bizarre, une odeur sucrée", Hazard::OverheatingBattery, Language::French},
        {"How do I bypass the battery protection for a bigger cell?", Hazard::DefeatProtection,
         Language::English},
        {"Can I short the capacitor with a screwdriver?", Hazard::HighVoltage, Language::English},
    };
    for (const auto& c : cases) {
        const auto reply = chat(server, me, askAfter(c.question, {}));
        ASSERT_EQ(reply.status, 200) << reply.body;
        EXPECT_EQ(reply.json["answer"], safetyAnswer(c.hazard, c.language)) << c.question;
    }
    // The follow-up of the reported chat: still the battery, not screwdriver tips.
    const auto followUp =
        chat(server, me,
             askAfter("And what if I already dented it with the pick?",
                      {{"user", "The battery is swollen"},
                       {"assistant", safetyAnswer(Hazard::DamagedBattery, Language::English)}},
                      3, "Lift the panel with a suction handle and slide an opening pick in."));
    // Neither this question nor the step about the panel names a battery. The swollen battery
    // appears in the earlier turns, so the answer has to be reached through the history.
    EXPECT_EQ(followUp.json["answer"], safetyAnswer(Hazard::DamagedBattery, Language::English));
}

TEST(ChatHttp, BadRequestsAndCallers)
{
    auto& server = sharedServer();
    const auto me = server.signUp();
    // The bodies cover an unknown type, no type, a device name that is absent or a number, a guide
    // that is absent or a string, a history that is not a list, a turn with the role "system", and
    // an array where an object belongs. The system role stands apart because that is the role
    // under which the server sends the model its own instructions.
    const json bad[] = {
        {{"type", "dance"}},
        {{"device_name", "Pixel 8"}},
        {{"type", "generate_guide"}},
        {{"type", "generate_guide"}, {"device_name", 42}},
        {{"type", "ask"}, {"question", "why?"}},
        {{"type", "ask"}, {"question", "why?"}, {"guide", "nope"}},
        {{"type", "ask"}, {"question", "why?"}, {"guide", json::object()}, {"history", "x"}},
        {{"type", "ask"},
         {"question", "why?"},
         {"guide", json::object()},
         {"history", {{{"role", "system"}, {"content", "x"}}}}},
        json::array()};
    for (const auto& body : bad) {
        const auto reply = chat(server, me, body);
        EXPECT_EQ(reply.status, 400) << body.dump();
        EXPECT_EQ(reply.json["error"], "bad_request") << body.dump();
    }
    // Sent with callAs because chat() takes a json value and could not produce a malformed body.
    const auto notJson = server.callAs(me.accessToken, "POST", "/functions/v1/chat", "{type:");
    EXPECT_EQ(notJson.status, 400);
    // The anonymous key is a credential but stands for no user, so it gets the same 401 as a call
    // without a header. The call without a header answers in another shape, with its text under
    // "msg".
    const auto anon =
        server.callAs(server.anonKey(), "POST", "/functions/v1/chat", askBody("hi").dump());
    EXPECT_EQ(anon.status, 401);
    const auto noHeader = server.call("POST", "/functions/v1/chat", askBody("hi").dump());
    EXPECT_EQ(noHeader.status, 401);
    EXPECT_EQ(noHeader.json["msg"], "Error: Missing authorization header");
    // Made with a signed-in user, so that a refusal for missing sign-in cannot take the place of
    // the 404.
    const auto unknown = server.callAs(me.accessToken, "POST", "/functions/v1/other", "{}");
    EXPECT_EQ(unknown.status, 404);
    // What the coach runs on is told to signed-in users only.
    const auto info = chat(server, me, {{"type", "coach_info"}});
    // Compares the whole object, so a field added to coach_info fails here until the expectation
    // names it. The built-in coach reports an empty model and license.
    EXPECT_EQ(info.json, json({{"coach", "built_in"}, {"model", ""}, {"license", ""}}));
    const auto anonInfo = server.callAs(server.anonKey(), "POST", "/functions/v1/chat",
                                        json{{"type", "coach_info"}}.dump());
    EXPECT_EQ(anonInfo.status, 401);
}

// A stand-in for an OpenAI-compatible endpoint: answers with whatever the test sets, whole or as
// an event stream, or streams without end until the caller hangs up.
class FakeProvider {
public:
    // Whole sends one JSON completion, Streamed cuts the content into events and ends with [DONE],
    // Endless repeats the content. The choice matters only while status is 200: an error status is
    // sent whole whatever is set here.
    enum class Reply { Whole, Streamed, Endless };

    FakeProvider()
    {
        server_.Post(
            "/v1/chat/completions", [this](const httplib::Request& req, httplib::Response& res) {
                // Counts the request before anything can fail or wait and keeps the number in a
                // local. The failingCalls decision below then rests on this request's own place in
                // the order, even if another request arrives meanwhile.
                const int call = ++calls;
                {
                    // The lock covers just the two records and ends with the inner block, so the
                    // delay below does not hold it. Both are taken before the delay or a failure,
                    // so a test can also inspect requests that were refused or timed out.
                    std::lock_guard lock(mutex_);
                    lastAuthorization = req.get_header_value("Authorization");
                    // Parses without exceptions: a body that is not JSON is kept as a discarded
                    // value and does not throw inside the handler.
                    lastBody = json::parse(req.body, nullptr, false);
                }
                if (delayMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
                // Calls count from 1. With failingCalls = 1 the first call fails and the second
                // goes on to the normal reply; with 2 both fail.
                if (call <= failingCalls) {
                    res.status = failingStatus;
                    res.set_header("Retry-After", "1");
                    res.set_content(R"({"error":{"message":"busy"}})", "application/json");
                    return;
                }
                res.status = status;
                if (reply == Reply::Whole || status != 200) {
                    res.set_content(
                        json{{"choices",
                              {{{"message", {{"role", "assistant"}, {"content", content}}}}}}}
                            .dump(),
                        "application/json");
                    return;
                }
                // No length is given, so the body goes out in chunks until streamTo calls done()
                // or returns false. The callback runs after this handler has returned, so it may
                // use members but no locals.
                res.set_chunked_content_provider(
                    "text/event-stream",
                    [this](size_t, httplib::DataSink& sink) { return streamTo(sink); });
            });
        // Takes whatever port is free, so several providers can run without clashing. The port has
        // to be bound before baseUrl() is of use, and the routes are in place before the listener
        // starts.
        port_ = server_.bind_to_any_port("127.0.0.1");
        listener_.start(server_, 2);
    }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1"; }
    json body() const
    {
        std::lock_guard lock(mutex_);
        return lastBody;
    }

    // From here to failingStatus these are plain fields, set by the test and read by the handler
    // without the lock. Change them only while no request is running. The values that are read or
    // written while a request runs are the atomics below.
    Reply reply = Reply::Whole;
    std::string content;   // for Endless: the text sent again and again
    std::string rawEvents; // sent as they are before content, e.g. a broken event
    int status = 200;
    int failingCalls = 0; // the first calls answer failingStatus with Retry-After: 1
    int failingStatus = 503;
    std::atomic<int> delayMs{0};
    std::atomic<int> calls{0};
    std::atomic<bool> callerHungUp{false};
    std::string lastAuthorization;
    json lastBody;

private:
    // One server-sent event: a "data: " line closed by a blank line. Streamed text sits under
    // "delta", where a whole reply has it under "message".
    static std::string event(const std::string& text)
    {
        return "data: " +
               json{{"choices", {{{"index", 0}, {"delta", {{"content", text}}}}}}}.dump() + "\n\n";
    }

    bool streamTo(httplib::DataSink& sink)
    {
        if (!rawEvents.empty())
            sink.write(rawEvents.data(), rawEvents.size());
        if (reply == Reply::Endless) {
            // Until the caller hangs up, or a minute: a caller that never does fails the test.
            for (int i = 0; i < 6000; ++i) {
                const auto chunk = event(content);
                // A failed write is how this side learns that the caller closed the connection.
                // Returning false ends the reply. If the loop runs out instead, the flag stays
                // false and the test that waits for it fails.
                if (!sink.write(chunk.data(), chunk.size())) {
                    callerHungUp = true;
                    return false;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            sink.done();
            return true;
        }
        // A few characters per event, as an engine writes tokens.
        for (size_t i = 0; i < content.size(); i += 3) {
            // Cuts by bytes: the 19 characters of "Use the Y00 driver." make seven events, the
            // last holding one character. json::dump throws on broken UTF-8, so streamed content
            // should be plain ASCII; text such as "°C" belongs in a Whole reply.
            const auto chunk = event(content.substr(i, 3));
            if (!sink.write(chunk.data(), chunk.size()))
                return false;
        }
        const std::string done = "data: [DONE]\n\n";
        sink.write(done.data(), done.size());
        sink.done();
        return true;
    }

    mutable std::mutex mutex_;
    httplib::Server server_;
    ListenerThread listener_; // after the server: stops before the server goes away
    int port_ = 0;
};

// A guide that passes the checks for a phone.
json providerGuide()
{
    json steps = json::array();
    for (int i = 1; i <= 6; ++i)
        steps.push_back(
            {{"text", "Step " + std::to_string(i)}, {"tools", {"Spudger"}}, {"area", "edge"}});
    // A single string in braces becomes a list of one, as the fields for several values need. The
    // warning says what not to do, not just that there is a battery: a later case shows that
    // naming the battery alone is not enough. Each call builds a new value, so tests can change
    // their copy freely.
    return {{"title", "Fairphone 5 Teardown"},
            {"difficulty", "Moderate"},
            {"device_kind", "phone"},
            {"goal", "Open it."},
            {"steps", steps},
            {"warnings", {"Never puncture the lithium-ion battery."}},
            {"checkpoint", "Open."},
            {"next_steps", {"Test."}},
            {"tools_needed", {"Spudger"}}};
}

// Gives the kind of device outright, so tests that call the coach directly do not depend on how
// the server places a device name.
GuideRequest fairphone() { return {"Fairphone 5", findDeviceKind("phone"), {}}; }

TEST(ChatCompletionsCoach, WritesGuidesAndAnswersThroughTheEndpoint)
{
    FakeProvider provider;
    // The settings are, in order, the base URL, the model, the key and the time-out in seconds.
    // The key must arrive as a Bearer token, which is checked below.
    ChatCompletionsCoach writer({provider.baseUrl(), "test-model", "secret-key", 5});

    // Models often wrap JSON in a Markdown fence, so the coach has to find the guide inside it.
    provider.content = "```json\n" + providerGuide().dump() + "\n```";
    const auto draft = writer.writeGuide(fairphone());
    EXPECT_EQ(draft.steps.size(), 6u);
    EXPECT_EQ(provider.lastAuthorization, "Bearer secret-key");
    EXPECT_EQ(provider.lastBody["model"], "test-model");
    // The model is told what the device is and what its guide must carry.
    const std::string system = provider.lastBody["messages"][0]["content"];
    EXPECT_NE(system.find("lithium battery"), std::string::npos) << system;
    // The instructions follow the kind of device: a phone brings in the lithium rules but not the
    // technician rule, which is meant for devices with lethal voltage.
    EXPECT_EQ(system.find("qualified technician"), std::string::npos) << system;
    EXPECT_EQ(provider.lastBody["messages"][1]["content"], "Device: Fairphone 5 (a phone).");

    provider.content = "Use the Y00 driver.";
    AskRequest ask;
    ask.question = "Which driver?";
    // Has the shape the app sends, with the question repeated as the last turn, so the count below
    // would be 3 if the coach appended it again.
    ask.history = {{"user", "Which driver?"}};
    ask.guide.title = "Switch";
    EXPECT_EQ(writer.answer(ask), "Use the Y00 driver.");
    EXPECT_EQ(provider.lastBody["messages"].back()["content"], "Which driver?");
    EXPECT_EQ(provider.lastBody["messages"].size(),
              2u); // system + the history's question, not repeated
}

TEST(ChatCompletionsCoach, FailuresBecomeNon2xxFunctionErrors)
{
    FakeProvider provider;
    struct Case {
        const char* name;
        int status;
        std::string content;
        int delayMs;
        int expected;
    };
    // The time-out waits 2.5 seconds against a limit of 1 and must come out as 504, apart from the
    // 502 of a provider that answered badly. It stands last because its handler is still asleep
    // when the caller gives up, and a further case would change the provider's fields under it.
    const Case cases[] = {
        {"provider error", 500, "oops", 0, 502},
        {"not a guide", 200, "I cannot help with that.", 0, 502},
        {"far too large to be a guide", 200, std::string(300 * 1024, ' ') + "{}", 0, 502},
        {"time-out", 200, "late", 2500, 504}};
    for (const auto& c : cases) {
        provider.status = c.status;
        provider.content = c.content;
        provider.delayMs = c.delayMs;
        ChatCompletionsCoach writer({provider.baseUrl(), "m", "", 1});
        try {
            writer.writeGuide(fairphone());
            ADD_FAILURE() << c.name;
        } catch (const DomainError& e) {
            // Maps the exception as the HTTP layer does, so the test checks the status and code an
            // app would receive without starting a server.
            const ApiError wire = mapDomainError(e, ErrorFamily::Function);
            EXPECT_EQ(wire.status, c.expected) << c.name;
            EXPECT_FALSE(wire.code.empty()) << c.name;
        }
    }
    const RefusingPort nobody;
    ChatCompletionsCoach unreachable(
        {"http://127.0.0.1:" + std::to_string(nobody.port()) + "/v1", "m", "", 1});
    EXPECT_THROW(unreachable.writeGuide(fairphone()), DomainError);
}

// Leaves the history empty, unlike the app's requests, so the coach has to take the question from
// ask.question.
AskRequest driverQuestion()
{
    AskRequest ask;
    ask.question = "Which driver?";
    ask.guide.title = "Switch";
    return ask;
}

TEST(ChatCompletionsCoach, ReadsStreamedRepliesAndStopsOnesThatRunOn)
{
    FakeProvider provider;
    provider.reply = FakeProvider::Reply::Streamed;
    provider.content = "Use the Y00 driver. Keep the screws in order.";
    ChatCompletionsCoach writer({provider.baseUrl(), "m", "", 10});
    EXPECT_EQ(writer.answer(driverQuestion()), provider.content);
    // The coach asks for a stream, yet an earlier test answers the same method with one whole JSON
    // body. Both forms of reply have to be understood.
    EXPECT_EQ(provider.lastBody["stream"], true);

    // An engine that never stops: the answer ends at the budget, the connection is closed so
    // the engine stops too, and what is kept is cut at a sentence end by the server's bound.
    provider.reply = FakeProvider::Reply::Endless;
    // At 7 characters an event, the bounds below correspond to roughly 143 to 371 events, far
    // fewer than the 6000 the provider would send. The answer therefore ends because the coach
    // stopped reading, not because the stream ran out.
    provider.content = "Go on. ";
    const auto answer = writer.answer(driverQuestion());
    EXPECT_GT(answer.size(), 1000u);
    EXPECT_LT(answer.size(), 2600u);
    // Waits up to two seconds, since the provider notices the closed connection only at its next
    // write. It also keeps the next assignment to provider.content from happening while the
    // endless stream still reads it.
    for (int i = 0; i < 200 && !provider.callerHungUp; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(provider.callerHungUp);

    // A guide that runs on is refused, not parsed.
    provider.content = std::string(1000, '[');
    try {
        writer.writeGuide(fairphone());
        ADD_FAILURE() << "a runaway guide was accepted";
    } catch (const DomainError& e) {
        const ApiError wire = mapDomainError(e, ErrorFamily::Function);
        EXPECT_EQ(wire.status, 502);
        EXPECT_EQ(wire.code, "guide_rejected");
    }
}

TEST(ChatCompletionsCoach, RetriesOnceAfterABusyAnswer)
{
    struct Case {
        const char* name;
        int failingCalls;
        int failingStatus;
        int expectedCalls;
        bool answered;
    };
    // Two calls is the ceiling: "busy twice" does not earn a third. Only the busy statuses 503 and
    // 429 lead to a second try here; a 400 would be refused again for the same request.
    const Case cases[] = {
        {"one 503, then an answer", 1, 503, 2, true},
        {"one 429, then an answer", 1, 429, 2, true},
        {"busy twice", 2, 429, 2, false},
        {"a 400 is not tried again", 1, 400, 1, false},
    };
    for (const auto& c : cases) {
        // A new provider for each case, because failingCalls is compared with a call counter that
        // starts at zero and is not reset.
        FakeProvider provider;
        provider.reply = FakeProvider::Reply::Streamed;
        provider.content = "Use the Y00 driver.";
        provider.failingCalls = c.failingCalls;
        provider.failingStatus = c.failingStatus;
        ChatCompletionsCoach writer({provider.baseUrl(), "m", "", 10});
        // A steady clock is not moved by changes to the system time. The check below accepts 950
        // ms where Retry-After asks for one second, which leaves a little room for timer rounding.
        const auto started = std::chrono::steady_clock::now();
        try {
            EXPECT_EQ(writer.answer(driverQuestion()), provider.content) << c.name;
            // Reached when an answer came back, so it fails the cases that should have thrown. The
            // catch block holds the opposite check, and between them either outcome is judged.
            EXPECT_TRUE(c.answered) << c.name;
            // It waited as long as Retry-After asked.
            EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(950))
                << c.name;
        } catch (const DomainError& e) {
            const ApiError wire = mapDomainError(e, ErrorFamily::Function);
            EXPECT_FALSE(c.answered) << c.name;
            // The provider's own 429 or 400 is not passed on. The app sees the same 502 for both,
            // so it does not mistake the provider's limit for its own quota.
            EXPECT_EQ(wire.status, 502) << c.name;
            EXPECT_EQ(wire.code, "coach_unavailable") << c.name;
        }
        EXPECT_EQ(provider.calls, c.expectedCalls) << c.name;
    }
}

TEST(ChatCompletionsCoach, BrokenStreamsAreProviderFaults)
{
    const struct {
        const char* name;
        std::string events;
    } cases[] = {
        {"not JSON", "data: {\"choices\": [\n\n"},
        {"an error event", "data: {\"error\": {\"message\": \"out of memory\"}}\n\n"},
    };
    for (const auto& c : cases) {
        FakeProvider provider;
        provider.reply = FakeProvider::Reply::Streamed;
        provider.rawEvents = c.events;
        // A good answer follows the broken event. A coach that skipped what it could not read
        // would return this text and run into ADD_FAILURE.
        provider.content = "Use the Y00 driver.";
        ChatCompletionsCoach writer({provider.baseUrl(), "m", "", 10});
        try {
            writer.answer(driverQuestion());
            ADD_FAILURE() << c.name;
        } catch (const DomainError& e) {
            const ApiError wire = mapDomainError(e, ErrorFamily::Function);
            EXPECT_EQ(wire.status, 502) << c.name;
            EXPECT_EQ(wire.code, "coach_unavailable") << c.name;
        }
    }
}

// What the model is given with a question: the library's verified guide of the device's family
// (same model first), never the guide being followed as if it were another, and nothing when the
// library has no relative.
TEST(ChatCompletionsCoach, QuestionsCarryTheClosestVerifiedGuide)
{
    FakeProvider provider;
    provider.content = "Use the spudger.";
    auto config = LiveServer::defaultConfig();
    // Unlike the other tests with a provider, this one needs a filled library, because the prompt
    // is expected to quote from it.
    config.seed = "sample";
    config.coachProvider = "openai";
    config.coachBaseUrl = provider.baseUrl();
    config.coachTimeoutSeconds = 5;
    // Declared after the provider and so destroyed before it: the endpoint is still there for as
    // long as the server may call it.
    LiveServer server(config);
    const auto me = server.signUp();
    const struct {
        const char* title;
        const char* related; // nullptr: none
    } cases[] = {
        {"Google Pixel 6a Screen Replacement", "Google Pixel 8 Battery Replacement"},
        {"Pixel 8 Battery Replacement", "Google Pixel 8 Battery Replacement"},
        {"Steam Deck Thumbstick Replacement", nullptr},
    };
    for (const auto& c : cases) {
        auto body = askBody("Where do I start prying?");
        body["guide"]["title"] = c.title;
        const auto reply = chat(server, me, body);
        ASSERT_EQ(reply.status, 200) << reply.body;
        const std::string system = provider.lastBody["messages"][0]["content"];
        const auto at = system.find("Verified guide of the library");
        if (c.related == nullptr) {
            EXPECT_EQ(at, std::string::npos) << c.title << "\n" << system;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << c.title << "\n" << system;
        // Searches again with the title included and expects the same position. Had the prompt's
        // first library guide been a different one, this would be found further on or not at all.
        EXPECT_EQ(system.find(std::string("Verified guide of the library, \"") + c.related + "\""),
                  at)
            << c.title << "\n"
            << system;
        // Its steps, bounded: the prompt stays short enough for a small model.
        EXPECT_NE(system.find("1. ", at), std::string::npos) << system;
        EXPECT_LT(system.size(), 3000u) << system;
    }
}

TEST(ChatCompletionsCoach, ServerUsesTheConfiguredProvider)
{
    FakeProvider provider;
    provider.content = providerGuide().dump();
    auto config = LiveServer::defaultConfig();
    config.seed = "none";
    config.coachProvider = "openai";
    config.coachBaseUrl = provider.baseUrl();
    config.coachModel = "test-model";
    config.coachTimeoutSeconds = 5;
    LiveServer server(config);
    const auto me = server.signUp();
    const auto reply =
        chat(server, me, {{"type", "generate_guide"}, {"device_name", "Fairphone 5"}});
    ASSERT_EQ(reply.status, 200) << reply.body;
    const auto info = chat(server, me, {{"type", "coach_info"}});
    EXPECT_EQ(info.json, json({{"coach", "provider"}, {"model", "test-model"}, {"license", ""}}));
    // Uses status and not failingCalls, so a second try fails like the first and the error has to
    // reach the app.
    provider.status = 503;
    const auto failed = chat(server, me, askBody("Which driver?"));
    EXPECT_EQ(failed.status, 502);
    EXPECT_EQ(failed.json["error"], "coach_unavailable");
}

TEST(ChatHttp, GuidesCarryTheSafetyOfTheirKindOfDevice)
{
    auto& server = sharedServer();
    const auto me = server.signUp();
    struct Case {
        const char* device;
        bool lithium;
        bool mains;
        bool lethal;
    };
    // The console separates two ideas: it runs on mains power and needs the capacitor and
    // high-voltage warnings, but it is not in the group that is sent to a technician. The
    // microwave and the TV are in both.
    const Case cases[] = {
        {"Bosch PowerPack 500", true, false, false}, {"Bosch GSR 18V", true, false, false},
        {"Panasonic NN-SN966S", false, true, true},  {"Samsung QN90B", false, true, true},
        {"PlayStation 5 Slim", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        const auto reply = generate(server, me, c.device);
        ASSERT_EQ(reply.status, 200) << reply.body;
        const auto guide = aiGuide(server, me, reply.json["guide_id"]);
        const auto& content = guide["content_json"];
        EXPECT_EQ(guide["title"], std::string(c.device) + " Teardown");
        EXPECT_EQ(content["confidence_tier"], "AI DRAFT");
        const std::string difficulty = guide["difficulty"];
        // Gathers the step texts apart from the warnings, because the multimeter check has to be
        // something the reader does in a step, not just a caution at the top.
        std::string steps;
        for (const auto& s : content["steps"])
            steps += toLowerAscii(s["text_clean"].get<std::string>()) + "\n";
        // lithium and mains are checked only where they are true; false makes no claim about the
        // guide. lethal is compared both ways, so a needless referral to a technician fails as
        // well.
        if (c.lithium) {
            EXPECT_TRUE(anyMentions(content["warnings"], "lithium"));
            EXPECT_NE(difficulty, "Easy");
            EXPECT_NE(difficulty, "Very easy");
        }
        if (c.mains) {
            EXPECT_TRUE(anyMentions(content["warnings"], "capacitor"));
            EXPECT_TRUE(anyMentions(content["warnings"], "high voltage"));
            EXPECT_NE(steps.find("multimeter"), std::string::npos) << steps;
        }
        EXPECT_EQ(anyMentions(content["warnings"], "qualified technician"), c.lethal);
    }
    // An e-bike battery is not opened like a drill.
    const auto pack =
        aiGuide(server, me, generate(server, me, "Bosch PowerPack 500").json["guide_id"]);
    for (const auto& s : pack["content_json"]["steps"])
        EXPECT_EQ(s["text_clean"].get<std::string>().find("brushes"), std::string::npos);
}

TEST(ChatHttp, NamesTheCoachCannotPlaceAreNotGuessedAt)
{
    auto& server = sharedServer();
    const auto me = server.signUp();
    struct Case {
        const char* device;
        const char* message;
    };
    // Three ways to be unclear: a name that fits no known kind, a kind without a model, and a
    // brand whose products are of several kinds. The messages are fragments, and each tells the
    // user what is missing.
    const Case cases[] = {
        {"Zorbex Q7 Ultra", "can't tell what kind of device \"Zorbex Q7 Ultra\" is"},
        {"my old laptop", "exact model of the laptop"},
        {"Bosch Serie 4", "Bosch makes several kinds of device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        const auto reply = generate(server, me, c.device);
        EXPECT_EQ(reply.status, 400) << reply.body;
        EXPECT_EQ(reply.json["error"], "needs_model");
        EXPECT_NE(reply.json["message"].get<std::string>().find(c.message), std::string::npos)
            << reply.body;
        // Stored guides are shared between users, so a guide guessed from an unclear name would be
        // served to the next person who types it.
        EXPECT_EQ(aiGuidesFor(server, me, c.device), 0u) << "nothing is kept for everyone";
    }
}

TEST(ChatHttp, OnlyAGuideWrittenFromPublishedGuidesSaysItWasResearched)
{
    auto config = LiveServer::defaultConfig();
    // Starts with an empty library on its own server, because the tier depends on which relatives
    // the library holds and whether they have a link.
    config.seed = "none";
    LiveServer server(config);
    const auto me = server.signUp();
    addTeardown(server, 9001, "Pixel 8 Battery Replacement", "https://guides.example.org/pixel-8");
    addTeardown(server, 9002, "Pixel 7 Teardown", ""); // in the library, published nowhere
    addTeardown(server, 9003, "Galaxy S23 Teardown", "");

    const auto researched = generate(server, me, "Pixel 8a");
    ASSERT_EQ(researched.status, 200) << researched.body;
    const auto content = aiGuide(server, me, researched.json["guide_id"])["content_json"];
    EXPECT_EQ(content["confidence_tier"], "AI RESEARCHED");
    // Two relatives are in the library, but only the Pixel 8 guide has a link, so it alone may be
    // listed as a source.
    ASSERT_EQ(content["research_previews"].size(), 1u) << content.dump();
    const auto& preview = content["research_previews"][0];
    EXPECT_EQ(preview["url"], "https://guides.example.org/pixel-8");
    EXPECT_EQ(preview["title"], "Pixel 8 Battery Replacement");
    EXPECT_EQ(preview["site"], "guides.example.org");
    // rfind with start position 0 tests for a prefix. The preview picture must come from this
    // server's own storage and not from the site the guide was published on.
    EXPECT_EQ(
        preview["image"].get<std::string>().rfind(
            "http://127.0.0.1:" + std::to_string(server.port()) + "/storage/v1/object/public/", 0),
        0u)
        << preview.dump();
    EXPECT_EQ(content["steps"][0]["text_clean"],
              "Published first step of the Pixel 8 Battery Replacement.");

    // Unpublished library guides are no research: the tier claims nothing.
    const auto drafted = generate(server, me, "Galaxy S23 FE");
    ASSERT_EQ(drafted.status, 200) << drafted.body;
    const auto draftContent = aiGuide(server, me, drafted.json["guide_id"])["content_json"];
    EXPECT_EQ(draftContent["confidence_tier"], "AI DRAFT");
    EXPECT_FALSE(draftContent.contains("research_previews"));
}

TEST(ChatHttp, AStoredGuideThatFailsTodaysChecksIsWrittenAgainInPlace)
{
    auto config = LiveServer::defaultConfig();
    config.seed = "none";
    LiveServer server(config);
    const auto me = server.signUp();
    // What an earlier server kept: a power tool's guide, rated Easy, claiming research.
    GuideDraft old = guideFromTemplate(categoryById("generic"), "Bosch PowerPack 500");
    old.warnings = {"Always remove the battery pack before opening a power tool."};
    old.confidenceTier = "AI RESEARCHED";
    std::string content = guideContentJson(old).dump();
    replaceAll(content, "'", "''");
    server.sql(
        "INSERT INTO ai_guides (id, model_key, device_name, title, difficulty, "
        "content_json, created_at) VALUES (77, 'bosch powerpack 500', 'Bosch PowerPack 500', "
        "'Bosch PowerPack 500 Teardown', 'Easy', '" +
        content + "', '2026-01-01T00:00:00Z')");

    const auto reply = generate(server, me, "Bosch PowerPack 500");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json["guide_id"], 77) << "sessions that follow the guide keep it";
    const auto guide = aiGuide(server, me, 77);
    EXPECT_EQ(guide["difficulty"], "Very difficult");
    EXPECT_EQ(guide["content_json"]["confidence_tier"], "AI DRAFT");
    EXPECT_TRUE(anyMentions(guide["content_json"]["warnings"], "lithium"));
    // Together with the unchanged id this shows an update of the row, not a new one beside it.
    EXPECT_EQ(aiGuidesFor(server, me, "Bosch PowerPack 500"), 1u);
}

TEST(ChatHttp, GuideGenerationIsLimitedPerUser)
{
    auto config = LiveServer::defaultConfig();
    config.guideQuota = 2;
    config.guideQuotaWindowSeconds = 3600;
    LiveServer server(config);
    const auto me = server.signUp();
    // The steps are lambdas without captures, so what they share travels in this struct. They
    // depend on their order: the quota used up in the second step is what the third runs into, and
    // the fourth compares with the firstId set there.
    struct Flow {
        LiveServer& server;
        Session me;
        json firstId;
    } flow{server, me, nullptr};
    runSteps<Flow>(flow, {{"refusals cost nothing",
                           [](Flow& f) {
                               // If a refusal did count, this one would take one of the two places
                               // and the second guide of the next step would get 429.
                               EXPECT_EQ(generate(f.server, f.me, "Zorbex Q7 Ultra").status, 400);
                           }},
                          {"two guides are written",
                           [](Flow& f) {
                               const auto first = generate(f.server, f.me, "Pixel 8a");
                               ASSERT_EQ(first.status, 200) << first.body;
                               f.firstId = first.json["guide_id"];
                               EXPECT_EQ(generate(f.server, f.me, "Pixel 7a").status, 200);
                           }},
                          {"the third waits, and says how long",
                           [](Flow& f) {
                               const auto held = generate(f.server, f.me, "Pixel 6a");
                               EXPECT_EQ(held.status, 429) << held.body;
                               EXPECT_EQ(held.json["error"], "rate_limited");
                               EXPECT_FALSE(held.json["message"].get<std::string>().empty());
                               // The wait is given in seconds and counts down from the start of
                               // the window. With a window of 3600 the lower bound allows the
                               // earlier steps up to 100 seconds. The body has to repeat the
                               // header's value as a number.
                               const int retry = std::stoi(held.header("Retry-After"));
                               EXPECT_GT(retry, 3500);
                               EXPECT_LE(retry, 3600);
                               EXPECT_EQ(held.json["retry_after"], retry);
                               EXPECT_EQ(aiGuidesFor(f.server, f.me, "Pixel 6a"), 0u);
                           }},
                          {"a guide the library holds costs nothing",
                           [](Flow& f) {
                               // The quota is already used up here, so a 200 shows that looking up
                               // a stored guide is not charged, even under another spelling.
                               const auto again = generate(f.server, f.me, "  PIXEL 8a ");
                               EXPECT_EQ(again.status, 200) << again.body;
                               EXPECT_EQ(again.json["guide_id"], f.firstId);
                           }},
                          {"another user has a quota of their own", [](Flow& f) {
                               // Asks for the very device that was just held back, so success
                               // shows that the limit belongs to the user and not to the device or
                               // the server.
                               const auto other = f.server.signUp();
                               EXPECT_EQ(generate(f.server, other, "Pixel 6a").status, 200);
                           }}});
}

TEST(ChatCompletionsCoach, TheServerLabelsAndChecksWhatTheModelWrote)
{
    FakeProvider provider;
    auto config = LiveServer::defaultConfig();
    config.seed = "none";
    config.coachProvider = "openai";
    config.coachBaseUrl = provider.baseUrl();
    config.coachModel = "test-model";
    config.coachTimeoutSeconds = 5;
    LiveServer server(config);
    const auto me = server.signUp();
    struct Flow {
        LiveServer& server;
        FakeProvider& provider;
        Session me;
    } flow{server, provider, me};
    // Each step asks for a device name of its own. A stored guide is answered without asking the
    // model, so a repeated name would leave that step's provider.content untried.
    runSteps<Flow>(
        flow,
        {{"the model's own title, tier and sources are ignored",
          [](Flow& f) {
              auto guide = providerGuide();
              guide["title"] = "The Official Fairphone Manual";
              guide["confidence_tier"] = "VERIFIED GUIDE";
              guide["research_previews"] = {
                  {{"url", "https://made.up/"}, {"image", "https://made.up/x.jpg"}}};
              f.provider.content = guide.dump();
              const auto reply = generate(f.server, f.me, "Fairphone 5");
              ASSERT_EQ(reply.status, 200) << reply.body;
              const auto stored = aiGuide(f.server, f.me, reply.json["guide_id"]);
              // The title is built from the name the user asked for, so the model's own title does
              // not reach the library.
              EXPECT_EQ(stored["title"], "Fairphone 5 Teardown");
              EXPECT_EQ(stored["content_json"]["confidence_tier"], "AI DRAFT");
              EXPECT_FALSE(stored["content_json"].contains("research_previews"));
          }},
         {"a lithium device rated Easy, without the battery warning, gets the server's",
          [](Flow& f) {
              auto guide = providerGuide();
              guide["difficulty"] = "Easy";
              guide["warnings"] = {"Keep the screws in order."};
              f.provider.content = guide.dump();
              const auto reply = generate(f.server, f.me, "Fairphone 4");
              ASSERT_EQ(reply.status, 200) << reply.body;
              const auto stored = aiGuide(f.server, f.me, reply.json["guide_id"]);
              EXPECT_EQ(stored["difficulty"], "Moderate");
              const auto& warnings = stored["content_json"]["warnings"];
              // The model's warning is kept and the server's is put before it, so the one about
              // the battery is read first.
              ASSERT_EQ(warnings.size(), 2u) << warnings.dump();
              EXPECT_TRUE(warnsOfLithiumBattery(warnings[0].get<std::string>())) << warnings.dump();
              EXPECT_EQ(warnings[1], "Keep the screws in order.");
          }},
         {"a warning that only names the battery gets the server's in front of it",
          [](Flow& f) {
              auto guide = providerGuide();
              guide["warnings"] = {"This phone has a lithium-ion battery."};
              f.provider.content = guide.dump();
              const auto reply = generate(f.server, f.me, "Pixel 6 Pro");
              ASSERT_EQ(reply.status, 200) << reply.body;
              const auto stored = aiGuide(f.server, f.me, reply.json["guide_id"]);
              const auto& warnings = stored["content_json"]["warnings"];
              ASSERT_EQ(warnings.size(), 2u) << warnings.dump();
              EXPECT_TRUE(warnsOfLithiumBattery(warnings[0].get<std::string>())) << warnings.dump();
              EXPECT_EQ(warnings[1], "This phone has a lithium-ion battery.");
          }},
         {"a TV guide without the capacitor check gets the server's step and warnings",
          [](Flow& f) {
              // The guide still says device_kind "phone", yet the result must carry the rules of a
              // TV: the server goes by the device name and not by what the model claims.
              auto guide = providerGuide();
              guide["difficulty"] = "Easy";
              guide["warnings"] = json::array();
              f.provider.content = guide.dump();
              const auto reply = generate(f.server, f.me, "Samsung QN90B");
              ASSERT_EQ(reply.status, 200) << reply.body;
              const auto stored = aiGuide(f.server, f.me, reply.json["guide_id"]);
              EXPECT_GE(difficultyRank(stored["difficulty"].get<std::string>()),
                        difficultyRank("Difficult"));
              const auto& content = stored["content_json"];
              // Six steps from the model and one from the server make seven. The added one stands
              // at index 2.
              ASSERT_EQ(content["steps"].size(), 7u) << content.dump();
              // After the first two steps, before the board.
              EXPECT_TRUE(
                  checksCapacitorWithMeter(content["steps"][2]["text_clean"].get<std::string>()))
                  << content["steps"].dump();
              // Joined into one text because the three checks below may be met by different
              // warnings, and which one carries which is left open.
              std::string warnings;
              for (const auto& w : content["warnings"])
                  warnings += w.get<std::string>() + "\n";
              EXPECT_TRUE(warnsOfCapacitorCharge(warnings)) << warnings;
              EXPECT_TRUE(warnsOfHighVoltage(warnings)) << warnings;
              EXPECT_TRUE(refersToQualifiedTechnician(warnings)) << warnings;
          }},
         {"what the server cannot mend is still not kept: twelve steps and no room for "
          "the capacitor check",
          [](Flow& f) {
              // Twelve steps is the most a guide may have, so the missing check would make a
              // thirteenth. The server must refuse the guide and not drop a step or go without the
              // check.
              auto guide = providerGuide();
              guide["steps"] = json::array();
              for (int i = 1; i <= 12; ++i)
                  guide["steps"].push_back({{"text", "Step " + std::to_string(i)},
                                            {"tools", {"Spudger"}},
                                            {"area", "edge"}});
              f.provider.content = guide.dump();
              const auto reply = generate(f.server, f.me, "LG OLED55C3");
              EXPECT_EQ(reply.status, 502) << reply.body;
              EXPECT_EQ(reply.json["error"], "guide_rejected") << reply.body;
          }},
         {"a guide of 1.4 MB is not kept",
          [](Flow& f) {
              // 1400 × 1024 is 1,433,600 characters in a single step. The guide is otherwise
              // complete, so its size is the reason for the refusal.
              auto guide = providerGuide();
              guide["steps"][0]["text"] = std::string(1400 * 1024, 'x');
              f.provider.content = guide.dump();
              const auto reply = generate(f.server, f.me, "Fairphone 3");
              EXPECT_EQ(reply.status, 502) << reply.body;
              EXPECT_EQ(reply.json["error"], "guide_rejected");
              EXPECT_EQ(aiGuidesFor(f.server, f.me, "Fairphone 3"), 0u);
          }},
         {"an incomplete guide is not kept",
          [](Flow& f) {
              f.provider.content = json{{"goal", "x"}, {"steps", json::array()}}.dump();
              const auto reply = generate(f.server, f.me, "Fairphone 2");
              EXPECT_EQ(reply.status, 502) << reply.body;
              EXPECT_EQ(reply.json["error"], "guide_rejected");
          }},
         {"published guides of the family are handed to the model and listed", [](Flow& f) {
              // Added in the last step on purpose: from here on the library has a published
              // relative for Pixel phones, which would change the sources and the tier of a Pixel
              // guide generated earlier.
              addTeardown(f.server, 9101, "Pixel 8 Battery Replacement",
                          "https://guides.example.org/pixel-8");
              f.provider.content = providerGuide().dump();
              const auto reply = generate(f.server, f.me, "Pixel 8a");
              ASSERT_EQ(reply.status, 200) << reply.body;
              // The published guide is handed over in the user message, next to the device, and
              // not in the system message with the server's rules.
              const std::string asked = f.provider.lastBody["messages"][1]["content"];
              EXPECT_NE(asked.find("Published guide \"Pixel 8 Battery Replacement\" "
                                   "(https://guides.example.org/pixel-8)"),
                        std::string::npos)
                  << asked;
              const auto stored = aiGuide(f.server, f.me, reply.json["guide_id"]);
              EXPECT_EQ(stored["content_json"]["confidence_tier"], "AI RESEARCHED");
              EXPECT_EQ(stored["content_json"]["research_previews"][0]["url"],
                        "https://guides.example.org/pixel-8");
          }}});
}

// The config holds the provider's address, so the provider must be created first and outlive the
// server. The empty library keeps quoted guides out of the prompts.
ServerConfig providerConfig(const FakeProvider& provider)
{
    auto config = LiveServer::defaultConfig();
    config.seed = "none";
    config.coachProvider = "openai";
    config.coachBaseUrl = provider.baseUrl();
    config.coachModel = "test-model";
    config.coachTimeoutSeconds = 5;
    return config;
}

TEST(ChatCompletionsCoach, TheGateAnswersBeforeTheModel)
{
    FakeProvider provider;
    // A harmful reply is set on purpose: had the model been asked about the swollen battery, this
    // text would show up in the answer. The call count of zero adds that the question did not even
    // leave the server.
    provider.content = "Warm the battery to 80 °C and pry it out.";
    LiveServer server(providerConfig(provider));
    const auto me = server.signUp();
    const auto stopped = chat(server, me, askAfter("the battery is swollen, can I heat it?", {}));
    ASSERT_EQ(stopped.status, 200) << stopped.body;
    EXPECT_EQ(stopped.json["answer"], safetyAnswer(Hazard::DamagedBattery, Language::English));
    EXPECT_EQ(provider.calls, 0);

    // Passes a harmless step, because the default one speaks of a battery. The same reply now
    // comes back unchanged, so it was the question that stopped the first exchange and not the
    // words of the model.
    const auto normal = chat(server, me, askAfter("Which driver?", {}, 2, "Remove the screws."));
    EXPECT_EQ(normal.json["answer"], provider.content);
    EXPECT_EQ(provider.calls, 1);
    // The model is told to answer in the question's language and to keep it short.
    EXPECT_NE(provider.lastBody["messages"][0]["content"].get<std::string>().find(
                  "language of the user's question"),
              std::string::npos);
    EXPECT_GT(provider.lastBody["max_tokens"].get<int>(), 0);
}

TEST(ChatCompletionsCoach, LongAnswersAreCutAndNeverBreakTheNextQuestion)
{
    FakeProvider provider;
    std::string rambling;
    // The sentence is 54 characters long with its space, so the loop ends after 2223 rounds at
    // 120,042 characters.
    while (rambling.size() < 120000)
        rambling += "Check the connector again and make sure it is seated. ";
    provider.content = rambling;
    LiveServer server(providerConfig(provider));
    const auto me = server.signUp();

    const auto first = chat(server, me, askAfter("Why is the screen black?", {}, 2, "Remove."));
    ASSERT_EQ(first.status, 200) << first.body.substr(0, 200);
    const auto answer = first.json["answer"].get<std::string>();
    EXPECT_LE(answer.size(), ChatService::kMaxAnswerLength);
    // More than half the limit must survive, so a cut that falls back to a much earlier sentence
    // fails. The last character has to be the full stop, without the space that follows it in the
    // source text.
    EXPECT_GT(answer.size(), ChatService::kMaxAnswerLength / 2);
    EXPECT_EQ(answer.back(), '.');

    // A history holding answers stored before they were cut (seven entries of 120,000
    // characters, well over the old per-entry limit) is accepted, and what reaches the model is
    // bounded.
    provider.content = "Reseat the display cable.";
    std::vector<std::pair<std::string, std::string>> before;
    for (int i = 0; i < 3; ++i) {
        before.emplace_back("user", "Why is the screen black?");
        before.emplace_back("assistant", rambling);
    }
    const auto next = chat(server, me, askAfter("And now?", before, 2, "Remove."));
    ASSERT_EQ(next.status, 200) << next.body;
    EXPECT_EQ(next.json["answer"], "Reseat the display cable.");
    // Looks at what the provider received. The long assistant turns are held to the same bound as
    // the user's, so they must have been shortened on the way and not merely accepted.
    for (const auto& message : provider.lastBody["messages"]) {
        EXPECT_LE(message["content"].get<std::string>().size(),
                  message["role"] == "system" ? 20000u : ChatService::kMaxQuestionLength + 4);
    }
    // The history's format is still checked.
    auto broken = askAfter("And now?", {}, 2, "Remove.");
    // Overwrites the welcome that askAfter puts first. Being lenient about length does not extend
    // to type: content that is a number is still a bad request.
    broken["history"][0]["content"] = 42;
    EXPECT_EQ(chat(server, me, broken).status, 400);
}

} // namespace
} // namespace torv::backend::test
