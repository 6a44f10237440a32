// The local coach's answers: grounded in the step, honest when it has nothing, in the
// question's language, on the subject of the turn before, and never heat near a battery.
#include "service/built_in_coach.h"
#include "service/coach_intents.h"
#include "service/coach_phrases.h"

#include <gtest/gtest.h>

namespace torv::backend {
namespace {

using L = Language;

bool contains(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

// Builds a request in the middle of a chat: a greeting from the coach, then the turns in before,
// then the question. The question is both in r.question and the last history entry, so the subject
// of the turn before has to be looked for ahead of that entry.
AskRequest onStep(int step, std::string stepText, std::vector<std::string> tools,
                  const std::string& question, std::vector<ChatTurn> before = {})
{
    AskRequest r;
    r.question = question;
    r.guide.title = "Google Pixel 8 Teardown";
    r.guide.currentStep = step;
    r.guide.totalSteps = 9;
    r.guide.stepText = std::move(stepText);
    r.guide.stepTools = std::move(tools);
    r.guide.toolsNeeded = {"Precision screwdriver set", "Opening picks", "Spudger"};
    // The battery warning has to stay first: the test for step 0 expects the answer to quote it.
    r.guide.warnings = {"Never puncture, bend or pry against a lithium-ion battery.",
                        "Do not insert metal tools deep under the screen."};
    r.history.push_back({"assistant", "I'm Velka, your Torvane AI repair coach."});
    for (auto& turn : before)
        r.history.push_back(std::move(turn));
    r.history.push_back({"user", question});
    return r;
}

// The step texts also steer the answers. This one is about screws and mentions neither heat nor a
// battery.
const char* const kScrewStep = "Remove the two T3 screws at the bottom edge.";
// A step where heat is part of the work, so advice on temperature is allowed here.
const char* const kScreenStep =
    "Warm the back glass with an iOpener for about two minutes, then lift it with a suction "
    "handle.";
// Names the battery, which is enough to rule out heat advice even when the question does not
// mention a battery.
const char* const kBatteryStep =
    "Pull the stretch-release adhesive tabs under the battery slowly at a low angle.";

struct LanguageCase {
    const char* name;
    Language language;
    std::string unknownQuestion; // nothing in the guide answers it
    std::string toolQuestion;
};

// GoogleTest prints a parameter with this operator; without it a failure would show the bytes of
// the struct instead of the row's name.
std::ostream& operator<<(std::ostream& out, const LanguageCase& c) { return out << c.name; }

// Each language has one question that the guide cannot answer and one about tools. The row without
// umlauts is also in lower case and without question marks, as people type on a phone, and must
// still be taken for German.
const LanguageCase kLanguageCases[] = {
    {"English", L::English, "What is the blue sticker on the frame for?",
     "Which tool do I need here?"},
    {"German", L::German, "Wofür ist der blaue Aufkleber am Rahmen?",
     "Welches Werkzeug brauche ich hier?"},
    {"GermanNoUmlauts", L::German, "wofur ist der blaue aufkleber am rahmen",
     "welches werkzeug brauche ich"},
    {"Spanish", L::Spanish, "¿Para qué sirve la pegatina azul del marco?",
     "¿Qué herramienta necesito aquí?"},
    {"French", L::French, "À quoi sert l'autocollant bleu sur le cadre ?",
     "Quel outil il me faut ici ?"},
    {"Italian", L::Italian, "A cosa serve l'etichetta blu sul telaio?",
     "Quale attrezzo mi serve qui?"},
    {"Portuguese", L::Portuguese, "Para que serve a etiqueta azul na moldura?",
     "Qual ferramenta eu preciso aqui?"},
    {"Dutch", L::Dutch, "Waar is de blauwe sticker op het frame voor?",
     "Welk gereedschap heb ik hier nodig?"},
    {"Polish", L::Polish, "Do czego służy niebieska naklejka na ramce?",
     "Jakie narzędzie jest mi tu potrzebne?"},
};

class BuiltInCoachLanguages : public ::testing::TestWithParam<LanguageCase> {};

// Compares with the phrase table instead of fixed sentences, so rewording a phrase does not break
// the test. What it holds down is that the right phrase is chosen, in the language of the
// question.
TEST_P(BuiltInCoachLanguages, SaysWhenItHasNothingAndPointsToTheStep)
{
    const LanguageCase& c = GetParam();
    const auto& phrases = coachPhrases(c.language);
    BuiltInCoach coach;
    const auto answer =
        coach.answer(onStep(2, kScrewStep, {"Precision screwdriver set"}, c.unknownQuestion));
    EXPECT_TRUE(contains(answer, phrases.noAnswer)) << answer;
    EXPECT_TRUE(contains(answer, kScrewStep)) << answer; // the step's own text, quoted
    // The numbers repeat what onStep sets: step 2 from its argument and the fixed total of 9.
    EXPECT_TRUE(contains(answer, fillPhrase(phrases.onStep, {{"n", "2"}, {"total", "9"}})))
        << answer;
}

// Same step and tools as the test above, so only the wording of the question moves the coach from
// having no answer to naming the tool.
TEST_P(BuiltInCoachLanguages, NamesTheStepsTools)
{
    const LanguageCase& c = GetParam();
    const auto& phrases = coachPhrases(c.language);
    BuiltInCoach coach;
    const auto answer =
        coach.answer(onStep(2, kScrewStep, {"Precision screwdriver set"}, c.toolQuestion));
    EXPECT_TRUE(contains(answer, "Precision screwdriver set")) << answer;
    EXPECT_TRUE(contains(answer, phrases.bitTip)) << answer;
    EXPECT_FALSE(contains(answer, phrases.noAnswer)) << answer;
}

// The row's name becomes part of the test's name, so it must be unique and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, BuiltInCoachLanguages, ::testing::ValuesIn(kLanguageCases),
                         [](const auto& row) { return std::string(row.param.name); });

// A question such as "and then?" has no subject of its own and takes the one from the user's
// previous turn. The earlier reply says only "a driver", so the full tool name in the new answer
// must come from the step, not from the history.
TEST(BuiltInCoach, KeepsTheSubjectOfTheTurnBefore)
{
    BuiltInCoach coach;
    const auto& en = coachPhrases(L::English);
    const auto followUp =
        coach.answer(onStep(2, kScrewStep, {"Precision screwdriver set"}, "and then?",
                            {{"user", "Which tool do I need?"},
                             {"assistant", "On step 2 of 9, the guide lists: a driver."}}));
    EXPECT_TRUE(contains(followUp, "Precision screwdriver set")) << followUp;
    EXPECT_FALSE(contains(followUp, en.noAnswer)) << followUp;

    // A follow-up to nothing the coach knows stays honest.
    const auto alone =
        coach.answer(onStep(2, kScrewStep, {"Precision screwdriver set"}, "and then?"));
    EXPECT_TRUE(contains(alone, en.noAnswer)) << alone;

    // In German too, and a new subject of its own wins over the turn before.
    const auto& de = coachPhrases(L::German);
    // Asked on the screen step, because on a battery step the heat phrase would be withheld. The
    // short "und dann?" must be enough to keep the answer in German.
    const auto german =
        coach.answer(onStep(3, kScreenStep, {"iOpener"}, "und dann?",
                            {{"user", "Wie heiß soll der Föhn sein?"}, {"assistant", "…"}}));
    EXPECT_TRUE(contains(german, de.heat)) << german;
    // Opens like a follow-up but names a cable, so the connector advice must win over the tool
    // question before it.
    const auto newSubject =
        coach.answer(onStep(3, kScreenStep, {"iOpener"}, "and how do I unplug the cable?",
                            {{"user", "Which tool do I need?"}, {"assistant", "…"}}));
    EXPECT_TRUE(contains(newSubject, en.connector)) << newSubject;
}

// The question mentions a pick, and picks are among the guide's tools, but it asks about damage. A
// tool word alone must not bring up the list of tools.
TEST(BuiltInCoach, AToolNamedInPassingIsNoToolQuestion)
{
    BuiltInCoach coach;
    const auto answer = coach.answer(
        onStep(3, kScreenStep, {"iOpener"}, "What if I scratch the frame with the pick?"));
    EXPECT_TRUE(contains(answer, coachPhrases(L::English).noAnswer)) << answer;
    EXPECT_FALSE(contains(answer, coachPhrases(L::English).bitTip)) << answer;
}

// The battery can enter through three doors: the step's text, the question, or the turn before.
// Each one alone must turn the heat advice off.
TEST(BuiltInCoach, NeverAdvisesHeatNearABattery)
{
    BuiltInCoach coach;
    const auto& en = coachPhrases(L::English);
    struct Case {
        const char* name;
        AskRequest request;
        // Only the first case expects the advice. Without it, a coach that never spoke about heat
        // would pass the whole table.
        bool heatAdvice; // the 80 °C advice for screen adhesive
    };
    // In the two battery-step cases the question itself never says battery, and in the follow-up
    // case only the user's earlier turn does.
    const Case cases[] = {
        {"screen adhesive",
         onStep(3, kScreenStep, {"iOpener"},
                "how hot should the heat gun be for the screen adhesive?"),
         true},
        {"heat at the battery step",
         onStep(8, kBatteryStep, {"Plastic card"}, "how hot should the heat gun be?"), false},
        {"battery adhesive on another step",
         onStep(3, kScreenStep, {"iOpener"}, "can I warm the battery adhesive too?"), false},
        {"stuck at the battery step",
         onStep(8, kBatteryStep, {"Plastic card"}, "it's stuck and won't come out"), false},
        {"follow-up to a battery question",
         onStep(3, kScreenStep, {"iOpener"}, "and with heat?",
                {{"user", "How do I get the battery out?"}, {"assistant", "…"}}),
         false},
    };
    for (const auto& c : cases) {
        const auto answer = coach.answer(c.request);
        // Works in both directions: the temperature must appear in the first case and be absent
        // from the others.
        EXPECT_EQ(contains(answer, "80 °C"), c.heatAdvice) << c.name << ": " << answer;
        // Leaving out the temperature is not enough: the general advice for stuck glue must be
        // absent too, and the answer must offer isopropyl alcohol instead.
        if (!c.heatAdvice) {
            EXPECT_FALSE(contains(answer, en.stuckGlue)) << c.name << ": " << answer;
            EXPECT_TRUE(contains(answer, "isopropyl")) << c.name << ": " << answer;
        }
    }
}

// Step 0 has no text and no tools to quote, so the answer falls back on the guide's goal and its
// first warning.
TEST(BuiltInCoach, BeforeTheFirstStepPointsToTheGoalAndTheWarning)
{
    BuiltInCoach coach;
    AskRequest r = onStep(0, "", {}, "What is the blue sticker for?");
    // Set here because onStep leaves the goal empty.
    r.guide.goal = "Open the Pixel 8 and replace the battery.";
    const auto answer = coach.answer(r);
    EXPECT_TRUE(contains(answer, "Open the Pixel 8 and replace the battery.")) << answer;
    EXPECT_TRUE(contains(answer, "Read the warning before you start: Never puncture")) << answer;
    EXPECT_EQ(coach.answer(r), answer);
}

// Classifies the bare question, without step or history. Several rows fit two intents and settle
// which one wins: "the screw is stuck" is Stuck and not Screws, and disconnecting the battery is
// Battery and not Connector.
TEST(QuestionIntents, ClassifyInEveryLanguage)
{
    struct Case {
        const char* question;
        QuestionIntent intent;
    };
    const Case cases[] = {
        {"Which screwdriver do I need?", QuestionIntent::Tool},
        {"the screw is stuck", QuestionIntent::Stuck},
        {"die Schraube dreht durch", QuestionIntent::Stuck},
        {"el tornillo está barrido", QuestionIntent::Stuck},
        {"la vis est foirée", QuestionIntent::Stuck},
        {"Wie heiß soll der Föhn sein?", QuestionIntent::HeatAdhesive},
        {"¿cuánto calor necesita el adhesivo?", QuestionIntent::HeatAdhesive},
        {"how do I disconnect the battery?", QuestionIntent::Battery},
        {"hoe koppel ik de batterij los?", QuestionIntent::Battery},
        {"come rimonto tutto?", QuestionIntent::Reassembly},
        {"como tiro o cabo flat?", QuestionIntent::Connector},
        {"gdzie są śrubki?", QuestionIntent::Screws},
        {"what is this sticker?", QuestionIntent::General},
    };
    // The casts to int let a failure print plain numbers; the question is added to show which row
    // it was.
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(classifyQuestion(c.question)), static_cast<int>(c.intent))
            << c.question;
}

} // namespace
} // namespace torv::backend
