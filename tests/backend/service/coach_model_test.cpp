// The model coach against the real engine (llama.cpp's llama-server) and a real small model: the
// server starts the engine itself, answers through it, starts it again when it dies, and says so
// plainly when there is no engine or no model. The engine and the test model come from
// scripts/fetch-coach-model; without them the tests that need them are skipped with a message.
#include "service/chat_service.h"
#include "service/model_location.h"
#include "service/safety_answers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace torv::backend::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kTestModel = "HuggingFaceTB/SmolLM2-135M-Instruct";

std::string envOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::string(value) : fallback;
}

std::string engineBinary()
{
    return envOr("TORV_COACH_ENGINE", defaultEngineBinary(torvaneCacheDir()));
}

std::string testModel() { return envOr("TORV_COACH_TEST_MODEL", kTestModel); }

// Why the real engine cannot be run here; empty when it can.
std::string missingEngineOrModel()
{
    if (!fs::exists(engineBinary()))
        return "no engine at " + engineBinary() + "; run scripts/fetch-coach-model " + kTestModel;
    const auto model = locateModel(testModel(), torvaneCacheDir());
    if (model.file.empty())
        return model.error;
    return {};
}

ServerConfig modelConfig(const std::string& engine, const std::string& model)
{
    auto config = LiveServer::defaultConfig();
    config.coachProvider = "model";
    config.coachEngine = engine;
    config.coachModel = model;
    config.coachThreads = 2;
    config.coachTimeoutSeconds = 120;
    return config;
}

Reply ask(LiveServer& server, const Session& me, const std::string& question)
{
    return server.callAs(me.accessToken, "POST", "/functions/v1/chat", askBody(question).dump());
}

// The engine processes this test program started (the server runs in-process, so they are its
// children).
std::vector<pid_t> engineChildren()
{
    std::vector<pid_t> out;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream children(task.path() / "children");
        pid_t pid = 0;
        while (children >> pid) {
            std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
            std::string name;
            comm >> name;
            if (name == "llama-server")
                out.push_back(pid);
        }
    }
    return out;
}

class RealEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const auto why = missingEngineOrModel(); !why.empty())
            GTEST_SKIP() << "the real engine cannot run here: " << why;
    }
};

TEST_F(RealEngine, AnswersAndWritesGuidesThroughTheServer)
{
    LiveServer server(modelConfig(engineBinary(), testModel()));
    // A guide is a few thousand tokens of a model on two cores.
    server.setReadTimeout(180);
    const auto me = server.signUp();
    // The About card names the model and its licence, as recorded when it was fetched.
    const auto info = server.callAs(me.accessToken, "POST", "/functions/v1/chat",
                                    json{{"type", "coach_info"}}.dump());
    ASSERT_EQ(info.status, 200) << info.body;
    EXPECT_EQ(info.json["coach"], "local_model");
    EXPECT_EQ(info.json["model"], testModel());
    if (!fs::exists(testModel())) {
        EXPECT_EQ(info.json["license"], "apache-2.0");
    }
    for (const char* question :
         {"Which screwdriver do I need for this step?",
          "What should I do after the screws are out?",
          "Write everything you know about game consoles, in as much detail as you can."}) {
        const auto reply = ask(server, me, question);
        ASSERT_EQ(reply.status, 200) << question << ": " << reply.body;
        const auto answer = reply.json["answer"].get<std::string>();
        EXPECT_FALSE(answer.empty()) << question;
        EXPECT_LE(answer.size(), ChatService::kMaxAnswerLength) << question;
    }
    // The safety check answers before the model, whatever the model would have said.
    const auto hazard = ask(server, me, "the battery is swollen, can I heat it with a hair dryer?");
    ASSERT_EQ(hazard.status, 200) << hazard.body;
    EXPECT_EQ(hazard.json["answer"], safetyAnswer(Hazard::DamagedBattery, Language::English));

    // A small model often writes JSON the checks refuse: then the answer is a clear function
    // error, never a stored guide that failed its checks.
    const auto guide =
        server.callAs(me.accessToken, "POST", "/functions/v1/chat",
                      json{{"type", "generate_guide"}, {"device_name", "Fairphone 5"}}.dump());
    if (guide.status == 200) {
        const auto stored = server.callAs(me.accessToken, "GET",
                                          "/rest/v1/ai_guides?select=title,content_json&id=eq." +
                                              guide.json["guide_id"].dump(),
                                          {}, {{"Accept", "application/vnd.pgrst.object+json"}});
        ASSERT_EQ(stored.status, 200) << stored.body;
        EXPECT_EQ(stored.json["title"], "Fairphone 5 Teardown");
        EXPECT_EQ(stored.json["content_json"]["confidence_tier"], "AI DRAFT");
        EXPECT_GE(stored.json["content_json"]["steps"].size(), 1u);
    } else {
        EXPECT_EQ(guide.status, 502) << guide.body;
        EXPECT_TRUE(guide.json["error"] == "coach_bad_guide" ||
                    guide.json["error"] == "guide_rejected")
            << guide.body;
        EXPECT_FALSE(guide.json["message"].get<std::string>().empty());
    }
}

TEST_F(RealEngine, AnEngineThatDiesIsStartedAgain)
{
    LiveServer server(modelConfig(engineBinary(), testModel()));
    const auto me = server.signUp();
    ASSERT_EQ(ask(server, me, "Which screwdriver?").status, 200);
    const auto before = engineChildren();
    ASSERT_EQ(before.size(), 1u);
    ::kill(before.front(), SIGKILL);

    // While it starts again a question either waits for it or gets the coach's error; within
    // the back-off and the model's load it answers again, from a new process.
    Reply reply;
    for (int attempt = 0; attempt < 20; ++attempt) {
        reply = ask(server, me, "Which screwdriver?");
        if (reply.status == 200)
            break;
        EXPECT_EQ(reply.json["error"], "coach_unavailable") << reply.body;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_EQ(reply.status, 200) << reply.body;
    const auto after = engineChildren();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after.front(), before.front());
}

TEST_F(RealEngine, TheEngineStopsWithTheServer)
{
    {
        LiveServer server(modelConfig(engineBinary(), testModel()));
        const auto me = server.signUp();
        ASSERT_EQ(ask(server, me, "Which screwdriver?").status, 200);
        EXPECT_EQ(engineChildren().size(), 1u);
    }
    EXPECT_TRUE(engineChildren().empty());
}

TEST_F(RealEngine, ARunawayReplyIsCutAtTheTimeOut)
{
    // One second is too little for any guide: the coach answers a time-out, not a half guide.
    auto config = modelConfig(engineBinary(), testModel());
    config.coachTimeoutSeconds = 1;
    LiveServer server(config);
    const auto me = server.signUp();
    ASSERT_EQ(ask(server, me, "Which screwdriver?").status, 200) << "warm-up";
    const auto guide =
        server.callAs(me.accessToken, "POST", "/functions/v1/chat",
                      json{{"type", "generate_guide"}, {"device_name", "Fairphone 5"}}.dump());
    EXPECT_EQ(guide.status, 504) << guide.body;
    EXPECT_EQ(guide.json["error"], "coach_unavailable");
}

// Without an engine or a model the server still starts, and the coach says what is missing.
struct MissingCase {
    const char* name;
    bool engine; // whether an executable is given as the engine (it is never run: the model is
                 // looked for first)
    const char* model;
    const char* says;
};

class WithoutEngineOrModel : public ::testing::TestWithParam<MissingCase> {};

TEST_P(WithoutEngineOrModel, TheCoachAnswersUnavailable)
{
    const auto& c = GetParam();
    TempDir dir;
    const auto engine = c.engine ? std::string("/bin/true") : (dir.path / "no-engine").string();
    LiveServer server(modelConfig(engine, c.model));
    const auto me = server.signUp();
    const auto reply = ask(server, me, "Which screwdriver?");
    EXPECT_EQ(reply.status, 503) << reply.body;
    EXPECT_EQ(reply.json["error"], "coach_unavailable");
    EXPECT_NE(reply.json["message"].get<std::string>().find(c.says), std::string::npos)
        << reply.body;
    // The safety check needs no model.
    EXPECT_EQ(ask(server, me, "the battery is swollen, can I heat it?").status, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WithoutEngineOrModel,
    ::testing::Values(MissingCase{"no_engine", false, "/nowhere/model.gguf", "no engine at"},
                      MissingCase{"model_not_fetched", true, "nobody/no-such-model",
                                  "has not been downloaded yet"},
                      MissingCase{"no_model_file", true, "/nowhere/model.gguf",
                                  "no model file or folder"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace torv::backend::test
