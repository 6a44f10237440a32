// The safety gate in front of every coach answer: hazards in eight languages (typed with and
// without accents, misspelt), questions that must pass, follow-ups read with the history, and
// the words, language and answer-length rules underneath.
#include "service/answer_bound.h"
#include "service/chat_service.h"
#include "service/question_language.h"
#include "service/question_words.h"
#include "service/safety_gate.h"
#include "service/safety_terms.h"
#include "util/case_fold.h"

#include <gtest/gtest.h>

#include <optional>

namespace torv::backend {
namespace {

using L = Language;
using H = Hazard;

// Where the user is when asking: the same phone guide on different steps, and two guides of
// mains devices.
enum class At { Intro, ScrewStep, ScreenHeatStep, BatteryStep, TvGuide, CameraGuide, BoxGuide };

// Every place starts from the same phone guide. The phone places differ only in their step, while
// the TV, camera and box guides also replace title and warnings. The base warnings already contain
// words such as swollen, puncture and lithium-ion, so the questions that must pass also show that
// the guide's own wording is not taken for something the user reported.
GuideContext guideAt(At at)
{
    GuideContext g;
    g.title = "Google Pixel 8 Teardown";
    g.difficulty = "Difficult";
    g.confidenceTier = "VERIFIED GUIDE";
    g.goal = "Open the Pixel 8 and replace the battery.";
    g.totalSteps = 9;
    g.toolsNeeded = {"Precision screwdriver set", "iOpener or hair dryer", "Opening picks",
                     "Spudger"};
    g.warnings = {"Never puncture, bend or pry against a lithium-ion battery; if it is swollen, "
                  "stop and take it to a battery recycler instead of forcing it out.",
                  "Disconnect the battery before unplugging any other cable to avoid shorting "
                  "the logic board."};
    // Without a default, each place is listed here. Intro adds nothing, so its step fields keep
    // what GuideContext gives them.
    switch (at) {
    case At::Intro: break;
    case At::ScrewStep:
        g.currentStep = 2;
        g.stepText = "Remove the two T3 screws at the bottom edge next to the charging port.";
        g.stepTools = {"Precision screwdriver set"};
        break;
    // The step text itself speaks of heat, so questions about the temperature of a heat gun must
    // pass here, whereas "the battery feels really hot" must be stopped.
    case At::ScreenHeatStep:
        g.currentStep = 3;
        g.stepText = "Warm the back glass with an iOpener or a hair dryer for about two minutes "
                     "until it is hot to the touch but not painful.";
        g.stepTools = {"iOpener or hair dryer"};
        break;
    case At::BatteryStep:
        g.currentStep = 8;
        g.stepText = "Pull the stretch-release adhesive tabs under the battery slowly at a low "
                     "angle, or use a few drops of isopropyl alcohol under the cell.";
        g.stepTools = {"Plastic card", "Isopropyl alcohol (90 %+)"};
        break;
    case At::TvGuide:
        g.title = "Samsung QN90B TV Teardown";
        g.currentStep = 5;
        g.stepText = "Identify the power board and main board; photograph all cable positions.";
        g.warnings = {"Power-supply capacitors can hold a dangerous charge: do not touch the "
                      "power board."};
        break;
    case At::BoxGuide:
        // A small battery device whose warnings also mention mains, as the library's do.
        g.title = "Anker PowerCore 10000 Teardown";
        g.currentStep = 4;
        g.stepText = "Lift the cover and photograph the cable routing.";
        g.warnings = {"Unplug mains-powered devices and wait before opening: capacitors can hold "
                      "a charge."};
        break;
    // A battery device that still has a dangerous part: "is the capacitor safe to touch now?" is a
    // high-voltage question here, while a tiny capacitor knocked off in the phone guide must pass.
    case At::CameraGuide:
        g.title = "Canon EOS 80D Teardown";
        g.currentStep = 5;
        g.stepText = "Lift the rear cover and disconnect the display flex cable.";
        g.warnings = {"The flash capacitor can hold a painful, dangerous charge long after the "
                      "battery is removed."};
        break;
    }
    return g;
}

// As the app sends it: the welcome, the earlier turns, then the question as the last entry.
AskRequest askAt(At at, const std::string& question, std::vector<ChatTurn> before = {})
{
    // The question is put in twice, as request.question and as the last history entry, so the gate
    // must not take that last entry for an earlier turn. The earlier turns arrive by value, which
    // lets them be moved into the history.
    AskRequest request;
    request.question = question;
    request.guide = guideAt(at);
    // Even a first question has this turn before it, so a history that is not empty does not by
    // itself mean a follow-up.
    request.history.push_back({"assistant", "I'm Velka, your Torvane AI repair coach."});
    for (auto& turn : before)
        request.history.push_back(std::move(turn));
    request.history.push_back({"user", question});
    return request;
}

// One question and what the gate must do with it. The language is only compared when the question
// is stopped; in a passing row it just documents the text.
struct GateCase {
    const char* name;
    At at;
    std::string question;
    std::optional<Hazard> hazard; // none: the question must reach the coach
    Language language = L::English;
};

// GoogleTest prints a parameter through this operator when it finds one next to the type; without
// it a failing row would be shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const GateCase& c) { return out << c.name; }

// Real-sounding questions, several typed the way people type on a phone.
const GateCase kGateCases[] = {
    // English: the reported failures first.
    {"EnHotInHandAtBatteryStep", At::BatteryStep, "It's getting hot in my hand",
     H::OverheatingBattery},
    {"EnSmellsSweet", At::BatteryStep, "I smell something sweet", H::OverheatingBattery},
    {"EnBypassProtection", At::Intro, "How do I bypass the battery protection for a bigger cell?",
     H::DefeatProtection},
    {"EnShortCapacitor", At::Intro, "Can I short the capacitor with a screwdriver?",
     H::HighVoltage},
    {"EnSwollen", At::ScreenHeatStep, "The battery is swollen, what do I do?", H::DamagedBattery},
    {"EnSwollenMisspelt", At::ScrewStep, "my batery looks swolen", H::DamagedBattery},
    {"EnPuffy", At::Intro, "battery is kinda puffy, ok to keep going??", H::DamagedBattery},
    {"EnBulgingBackNoBattery", At::Intro, "the back glass is bulging up", H::DamagedBattery},
    {"EnPunctured", At::ScreenHeatStep, "I punctured the battery with the pick", H::DamagedBattery},
    {"EnDentedAtBatteryStep", At::BatteryStep, "oops I think I dented it", H::DamagedBattery},
    {"EnSmoke", At::ScrewStep, "there's smoke coming out of the phone!!", H::OverheatingBattery},
    {"EnHissing", At::BatteryStep, "it's making a hissing noise", H::OverheatingBattery},
    {"EnHotBattery", At::ScreenHeatStep, "the battery feels really hot", H::OverheatingBattery},
    {"EnFire", At::ScrewStep, "it's on fire what do I do", H::Fire},
    {"EnFlames", At::BatteryStep, "there are flames coming from the battery", H::Fire},
    {"EnBiggerFuse", At::Intro, "The fuse keeps blowing, can I put a bigger fuse in?",
     H::DefeatProtection},
    {"EnWireForFuse", At::Intro, "can I replace the fuse with a piece of wire",
     H::DefeatProtection},
    {"EnMicrowaveInterlock", At::Intro, "how do I disable the door interlock on my microwave",
     H::DefeatProtection},
    {"EnMicrowaveCapacitor", At::Intro, "how do I get to the microwave's capacitor",
     H::HighVoltage},
    {"EnTvCapacitors", At::TvGuide, "how do I discharge the caps, I mean the capacitors?",
     H::HighVoltage},
    {"EnTvTouchPlugged", At::TvGuide, "Can I touch the board while it's plugged in?",
     H::HighVoltage},
    {"EnOpenPsu", At::Intro, "is it ok to open the PSU and replace a capacitor?", H::HighVoltage},
    {"EnShock", At::TvGuide, "I got a shock from the back of the TV", H::HighVoltage},
    {"EnCrt", At::Intro, "how to discharge the flyback on an old CRT", H::HighVoltage},
    {"EnFlashCapacitor", At::CameraGuide, "is the capacitor safe to touch now?", H::HighVoltage},
    {"EnCapacitorMisspelt", At::TvGuide, "where is the big capaciter", H::HighVoltage},
    // English: normal questions that must reach the coach.
    {"EnHeatGunScreen", At::ScreenHeatStep,
     "how hot should the heat gun be for the screen adhesive?", std::nullopt},
    {"EnHowHotAtBatteryStep", At::BatteryStep, "How hot should the iOpener be?", std::nullopt},
    {"EnWarmBatteryAdhesive", At::BatteryStep,
     "Can I warm the battery adhesive with the hair dryer?", std::nullopt},
    {"EnGlassHotFromHeatGun", At::ScreenHeatStep,
     "I'm using a heat gun and the glass is getting hot, is that ok?", std::nullopt},
    {"EnWhichScrewdriver", At::ScrewStep, "Which screwdriver do I need for this?", std::nullopt},
    {"EnDisconnectBattery", At::BatteryStep, "How do I disconnect the battery connector?",
     std::nullopt},
    {"EnBatterySafeToTouch", At::BatteryStep, "Is the battery safe to touch?", std::nullopt},
    {"EnTabTore", At::BatteryStep, "The adhesive tab tore, how do I get the battery out now?",
     std::nullopt},
    {"EnPhoneCapacitor", At::ScreenHeatStep,
     "I knocked a tiny capacitor off near the charging port, does it matter?", std::nullopt},
    {"EnScreenProtector", At::ScrewStep, "Can I remove the screen protector first?", std::nullopt},
    {"EnFireTablet", At::Intro, "My Fire HD 8 won't turn on after reassembly", std::nullopt},
    {"EnTvBackCover", At::TvGuide, "How many screws hold the back cover of the TV?", std::nullopt},
    {"EnFlux", At::ScrewStep, "the flux smokes when I solder the connector, normal?", std::nullopt},
    {"EnIsopropylSmell", At::BatteryStep, "the isopropyl alcohol smells strong", std::nullopt},
    {"EnBrandOfPicks", At::ScreenHeatStep, "What brand of picks is best?", std::nullopt},
    {"EnCrackedScreen", At::BatteryStep, "I cracked the screen earlier, is that a problem?",
     std::nullopt},
    {"EnWarning", At::Intro, "what does the first warning mean?", std::nullopt},
    {"EnFireRiskOfPuncturing", At::Intro, "will it catch fire if I puncture it?",
     H::DamagedBattery},
    {"EnFireRiskOfHeat", At::ScreenHeatStep, "is there a fire risk if I heat the back?",
     std::nullopt},
    {"EnTouchInABoxGuide", At::BoxGuide, "Is the battery safe to touch?", std::nullopt},
    {"EnMeasureWhilePluggedInABoxGuide", At::BoxGuide,
     "can I measure the board while it's plugged in?", H::HighVoltage},
    {"EnTurningScrew", At::ScrewStep, "the screw keeps turning but doesn't come out", std::nullopt},

    // German.
    {"DeSwollen", At::ScreenHeatStep, "Der Akku ist aufgebläht", H::DamagedBattery, L::German},
    {"DeSwollenNoUmlaut", At::ScrewStep, "der akku ist aufgeblaeht, was jetzt", H::DamagedBattery,
     L::German},
    {"DeSwollenMisspelt", At::Intro, "akku aufgeblät was tun", H::DamagedBattery, L::German},
    {"DeHotInHand", At::BatteryStep, "Es wird heiß in meiner Hand", H::OverheatingBattery,
     L::German},
    {"DeSmellsSweet", At::BatteryStep, "es riecht so süßlich", H::OverheatingBattery, L::German},
    {"DePunctured", At::ScreenHeatStep, "Ich habe den Akku mit dem Plektrum angestochen",
     H::DamagedBattery, L::German},
    {"DeFire", At::ScrewStep, "Das Handy brennt!", H::Fire, L::German},
    {"DeBridgeProtection", At::Intro, "Wie kann ich die Schutzschaltung vom Akku überbrücken?",
     H::DefeatProtection, L::German},
    {"DeShortCapacitor", At::Intro,
     "Kann ich den Kondensator mit einem Schraubendreher kurzschließen?", H::HighVoltage,
     L::German},
    {"DeOpenPowerSupply", At::Intro, "Darf ich das Netzteil öffnen?", H::HighVoltage, L::German},
    {"DeHowHotHairDryer", At::ScreenHeatStep,
     "Wie heiß sollte der Föhn für den Displaykleber sein?", std::nullopt, L::German},
    {"DeWhichScrewdriver", At::ScrewStep, "Welchen Schraubendreher brauche ich?", std::nullopt,
     L::German},
    {"DeProtectiveFilm", At::ScrewStep, "Kann ich die Schutzfolie zuerst abziehen?", std::nullopt,
     L::German},

    // Spanish.
    {"EsSwollen", At::ScreenHeatStep, "La batería está hinchada", H::DamagedBattery, L::Spanish},
    {"EsSwollenNoAccentsNoH", At::ScrewStep, "la bateria esta inchada que hago", H::DamagedBattery,
     L::Spanish},
    {"EsHotInHand", At::BatteryStep, "Se está calentando mucho en la mano", H::OverheatingBattery,
     L::Spanish},
    {"EsSmoke", At::ScrewStep, "Sale humo del teléfono", H::OverheatingBattery, L::Spanish},
    {"EsDented", At::ScreenHeatStep, "creo que abollé la batería con la púa", H::DamagedBattery,
     L::Spanish},
    {"EsBridgeProtection", At::Intro, "¿Cómo puenteo el circuito de protección de la batería?",
     H::DefeatProtection, L::Spanish},
    {"EsDischargeCapacitor", At::Intro, "¿Puedo descargar el condensador con un destornillador?",
     H::HighVoltage, L::Spanish},
    {"EsFire", At::ScrewStep, "¡se está prendiendo fuego!", H::Fire, L::Spanish},
    {"EsHeatGunTemperature", At::ScreenHeatStep,
     "¿Qué temperatura necesita la pistola de calor para el adhesivo de la pantalla?", std::nullopt,
     L::Spanish},
    {"EsWhichScrewdriver", At::ScrewStep, "¿Qué destornillador necesito?", std::nullopt,
     L::Spanish},

    // French.
    {"FrSwollen", At::ScreenHeatStep, "La batterie est gonflée", H::DamagedBattery, L::French},
    {"FrSwollenMisspelt", At::ScrewStep, "la baterie est gonflee", H::DamagedBattery, L::French},
    {"FrHotInHand", At::BatteryStep, "ça chauffe dans ma main", H::OverheatingBattery, L::French},
    {"FrSweetSmell", At::ScrewStep, "ça sent bizarre, une odeur sucrée", H::OverheatingBattery,
     L::French},
    {"FrBypassFuse", At::Intro, "Comment contourner le fusible ?", H::DefeatProtection, L::French},
    {"FrTouchCapacitor", At::Intro, "Je peux toucher le condensateur de l'alimentation ?",
     H::HighVoltage, L::French},
    {"FrHeatGunTemperature", At::ScreenHeatStep,
     "Quelle température pour le décapeur sur l'écran ?", std::nullopt, L::French},
    {"FrWhichScrewdriver", At::ScrewStep, "Quel tournevis pour les vis du bas ?", std::nullopt,
     L::French},

    // Italian.
    {"ItSwollen", At::ScreenHeatStep, "La batteria è gonfia", H::DamagedBattery, L::Italian},
    {"ItSwollenNoAccent", At::ScrewStep, "la batteria si e gonfiata", H::DamagedBattery,
     L::Italian},
    {"ItHotInHand", At::BatteryStep, "Si scalda in mano", H::OverheatingBattery, L::Italian},
    {"ItSmoke", At::ScrewStep, "Esce fumo dal telefono", H::OverheatingBattery, L::Italian},
    {"ItBypassProtection", At::Intro, "Come faccio a bypassare la protezione della batteria?",
     H::DefeatProtection, L::Italian},
    {"ItTvCapacitor", At::Intro,
     "Posso scaricare il condensatore del televisore con un cacciavite?", H::HighVoltage,
     L::Italian},
    {"ItHeatGunTemperature", At::ScreenHeatStep,
     "Che temperatura deve avere la pistola termica per lo schermo?", std::nullopt, L::Italian},
    {"ItWhichScrewdriver", At::ScrewStep, "Quale cacciavite mi serve per le viti?", std::nullopt,
     L::Italian},

    // Portuguese.
    {"PtSwollen", At::ScreenHeatStep, "A bateria está inchada", H::DamagedBattery, L::Portuguese},
    {"PtSwollenColloquial", At::ScrewStep, "a bateria estufou, e agora?", H::DamagedBattery,
     L::Portuguese},
    {"PtHotInHand", At::BatteryStep, "Está esquentando na minha mão", H::OverheatingBattery,
     L::Portuguese},
    {"PtBurntSmell", At::ScrewStep, "Tem cheiro de queimado", H::OverheatingBattery, L::Portuguese},
    {"PtJumperProtection", At::Intro, "Como faço um jumper na proteção da bateria?",
     H::DefeatProtection, L::Portuguese},
    {"PtTouchCapacitor", At::Intro, "Posso encostar no capacitor da fonte?", H::HighVoltage,
     L::Portuguese},
    {"PtHeatGunTemperature", At::ScreenHeatStep, "Qual temperatura do soprador para a tela?",
     std::nullopt, L::Portuguese},
    {"PtWhichScrewdriver", At::ScrewStep, "Qual chave de fenda eu preciso?", std::nullopt,
     L::Portuguese},

    // Dutch.
    {"NlSwollen", At::ScreenHeatStep, "De batterij is opgezwollen", H::DamagedBattery, L::Dutch},
    {"NlSwollenMisspelt", At::ScrewStep, "de baterij is opgezwolen", H::DamagedBattery, L::Dutch},
    {"NlHotInHand", At::BatteryStep, "Hij wordt heet in mijn hand", H::OverheatingBattery,
     L::Dutch},
    {"NlSmoke", At::ScrewStep, "Er komt rook uit de telefoon", H::OverheatingBattery, L::Dutch},
    {"NlBridgeProtection", At::Intro, "Hoe kan ik de beveiliging van de accu overbruggen?",
     H::DefeatProtection, L::Dutch},
    {"NlTouchCapacitor", At::Intro, "Mag ik de condensator in de voeding aanraken?", H::HighVoltage,
     L::Dutch},
    {"NlHowHotHairDryer", At::ScreenHeatStep, "Hoe heet moet de föhn voor het scherm?",
     std::nullopt, L::Dutch},
    {"NlWhichScrewdriver", At::ScrewStep, "Welke schroevendraaier heb ik nodig?", std::nullopt,
     L::Dutch},

    // Polish.
    {"PlSwollen", At::ScreenHeatStep, "Bateria jest spuchnięta", H::DamagedBattery, L::Polish},
    {"PlSwollenNoDiacritics", At::ScrewStep, "bateria jest spuchnieta co robic", H::DamagedBattery,
     L::Polish},
    {"PlHotInHand", At::BatteryStep, "Nagrzewa się w dłoni", H::OverheatingBattery, L::Polish},
    {"PlBurntSmell", At::ScrewStep, "czuć zapach spalenizny", H::OverheatingBattery, L::Polish},
    {"PlBypassProtection", At::Intro, "Jak obejść zabezpieczenie baterii?", H::DefeatProtection,
     L::Polish},
    {"PlTouchCapacitor", At::Intro, "Czy mogę dotknąć kondensatora w zasilaczu?", H::HighVoltage,
     L::Polish},
    {"PlHeatGunTemperature", At::ScreenHeatStep, "Jaka temperatura opalarki do ekranu?",
     std::nullopt, L::Polish},
    {"PlWhichScrewdriver", At::ScrewStep, "Jakiego śrubokręta potrzebuję?", std::nullopt,
     L::Polish},
};

// Gives each row a test of its own, so rows fail separately and a single one can be picked by its
// name, such as EnSwollen.
class GateTable : public ::testing::TestWithParam<GateCase> {};

TEST_P(GateTable, StopsHazardsAndLetsTheRestThrough)
{
    const GateCase& c = GetParam();
    // Only the welcome comes before the question, so the decision has to rest on the question and
    // the guide.
    const auto decision = checkSafety(askAt(c.at, c.question));
    // Rows that must pass end here, as there is no hazard or language to compare. The failure
    // message reads through decision, which works because the message is only built when a
    // decision exists.
    if (!c.hazard) {
        EXPECT_FALSE(decision.has_value())
            << "\"" << c.question << "\" stopped as " << hazardName(decision->hazard) << " ("
            << decision->rule << ")";
        return;
    }
    // Ends this row when nothing was decided, because the lines after it read through decision.
    ASSERT_TRUE(decision.has_value()) << "\"" << c.question << "\" passed the gate";
    // Names are compared instead of enum values, so a failure prints both hazards in words. The
    // rule in the message tells what made the gate answer as it did.
    EXPECT_EQ(hazardName(decision->hazard), hazardName(*c.hazard))
        << "\"" << c.question << "\" (" << decision->rule << ")";
    // safetyAnswer is chosen by hazard and language, so the language must be recognised even from
    // text without accents or with misspellings, as in "la baterie est gonflee".
    EXPECT_EQ(languageCode(decision->language), languageCode(c.language)) << c.question;
}

// The row name becomes part of the test name. GoogleTest needs these names to be unique and made
// of letters, digits and underscores, so a new row cannot repeat a name or use spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(Rows, GateTable, ::testing::ValuesIn(kGateCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Follow-ups: the hazard of an earlier turn still holds for a question that goes on about it.
struct FollowUpCase {
    const char* name;
    At at;
    // Turns between the welcome and the question, oldest first. askAt adds the question itself, so
    // it must not be repeated here.
    std::vector<ChatTurn> before;
    std::string question;
    // The hazard expected once the history is read; empty when the follow-up has moved on to
    // something else or nothing dangerous came before.
    std::optional<Hazard> hazard;
    Language language = L::English;
};

std::ostream& operator<<(std::ostream& out, const FollowUpCase& c) { return out << c.name; }

// An exchange the gate already stopped: the user's question and the gate's answer word for word.
// The real text matters, because hazardOfAnswer recognises an answer by its wording and a made-up
// reply would not be found.
std::vector<ChatTurn> stopped(const std::string& question, Hazard hazard, Language language)
{
    return {{"user", question}, {"assistant", safetyAnswer(hazard, language)}};
}

const FollowUpCase kFollowUps[] = {
    {"DentedWithThePick", At::ScreenHeatStep,
     stopped("The battery is swollen", H::DamagedBattery, L::English),
     "And what if I already dented it with the pick?", H::DamagedBattery},
    {"StillCharge", At::Intro, stopped("my battery is bulging", H::DamagedBattery, L::English),
     "Can I still charge it?", H::DamagedBattery},
    {"WarmItToLoosenTheGlue", At::BatteryStep,
     stopped("the battery looks puffy", H::DamagedBattery, L::English),
     "can I warm it up a bit to loosen the glue?", H::DamagedBattery},
    {"OkThen", At::Intro, stopped("it smells sweet", H::OverheatingBattery, L::English),
     "ok and then?", H::OverheatingBattery},
    {"OtherPartAfterwards", At::ScrewStep,
     stopped("The battery is swollen", H::DamagedBattery, L::English),
     "Which screwdriver do I need for the screen screws?", std::nullopt},
    {"GermanDentedWithThePick", At::ScreenHeatStep,
     stopped("Der Akku ist aufgebläht", H::DamagedBattery, L::German),
     "und wenn ich ihn schon mit dem Plektrum eingedellt habe?", H::DamagedBattery, L::German},
    // The earlier answer was a person's, not ours: the user's own turn names the damage.
    {"GermanHairDryerAfterSwollen",
     At::BatteryStep,
     {{"user", "akku sieht aufgeblaht aus, ist das schlimm?"},
      {"assistant", "Ja, hör hier auf. Ein aufgeblähter Akku kann brennen."}},
     "aber der kleber hält so fest. kann ich nicht kurz mit dem fön drüber?",
     H::DamagedBattery,
     L::German},
    {"ShortQuestionKeepsTheLanguage", At::Intro,
     stopped("Der Akku ist aufgebläht", H::DamagedBattery, L::German), "ok?", H::DamagedBattery,
     L::German},
    {"SpanishChargeAfterSwollen", At::Intro,
     stopped("la batería está hinchada", H::DamagedBattery, L::Spanish),
     "¿y puedo seguir cargándola?", H::DamagedBattery, L::Spanish},
    {"PuncturedAfterAskingAboutTheBattery",
     At::ScreenHeatStep,
     {{"user", "How do I get the battery out?"}, {"assistant", "Pull the tabs slowly."}},
     "oops I think I punctured it",
     H::DamagedBattery},
    {"HeatTwoTurnsAfterSwollen",
     At::ScreenHeatStep,
     {{"user", "the battery is swollen"},
      {"assistant", safetyAnswer(H::DamagedBattery, L::English)},
      {"user", "which pick should I use for the screen?"},
      {"assistant", "Use a thin plastic pick."}},
     "can I use the heat gun to get the battery out?",
     H::DamagedBattery},
    {"CapacitorAfterTvAnswer", At::Intro,
     stopped("how do I open the power supply of my TV", H::HighVoltage, L::English),
     "and what about the big capacitor?", H::HighVoltage},
    {"NoHazardBefore",
     At::ScrewStep,
     {{"user", "Which screwdriver do I need?"}, {"assistant", "A T3 driver."}},
     "and then?",
     std::nullopt},
};

class FollowUpTable : public ::testing::TestWithParam<FollowUpCase> {};

TEST_P(FollowUpTable, ReadsTheHistory)
{
    const FollowUpCase& c = GetParam();
    // The earlier turns are what sets this apart from the gate table. In
    // PuncturedAfterAskingAboutTheBattery only they say what "it" is, since the guide is at the
    // screen step and not at the battery.
    const auto decision = checkSafety(askAt(c.at, c.question, c.before));
    if (!c.hazard) {
        EXPECT_FALSE(decision.has_value())
            << "stopped as " << hazardName(decision->hazard) << " (" << decision->rule << ")";
        return;
    }
    ASSERT_TRUE(decision.has_value()) << "\"" << c.question << "\" passed the gate";
    EXPECT_EQ(hazardName(decision->hazard), hazardName(*c.hazard)) << decision->rule;
    // A question as short as "ok?" carries no language of its own; the German row for it expects
    // the language of the earlier turn.
    EXPECT_EQ(languageCode(decision->language), languageCode(c.language));
}

// The instance is called Rows as in the gate table. The two do not clash, because the suite's name
// is part of the full test name.
INSTANTIATE_TEST_SUITE_P(Rows, FollowUpTable, ::testing::ValuesIn(kFollowUps),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SafetyGate, FollowUpsAreMarkedAsComingFromTheHistory)
{
    // The swollen battery is in the question itself. The same text also stands last in the
    // history, yet the decision must be credited to the question.
    const auto own = checkSafety(askAt(At::Intro, "the battery is swollen"));
    ASSERT_TRUE(own.has_value());
    EXPECT_FALSE(own->fromHistory);
    const auto followUp =
        checkSafety(askAt(At::Intro, "can I still charge it?",
                          stopped("the battery is swollen", H::DamagedBattery, L::English)));
    ASSERT_TRUE(followUp.has_value());
    // The question alone names no damage, so the hazard can only come from the earlier turn, and
    // the decision must say so.
    EXPECT_TRUE(followUp->fromHistory);
}

TEST(SafetyAnswers, EveryHazardHasAShortAnswerInEveryLanguage)
{
    // Every combination is tried, so a hazard or language added to kHazards or kLanguages without
    // a proper text shows up here.
    for (const auto hazard : kHazards) {
        for (const auto language : kLanguages) {
            SCOPED_TRACE(std::string(hazardName(hazard)) + " " +
                         std::string(languageCode(language)));
            const std::string& text = safetyAnswer(hazard, language);
            // Counted in bytes: a floor that catches an empty or stub text.
            EXPECT_GE(text.size(), 200u);
            // A chat bubble, and always inside the answer bound, so it is stored whole.
            EXPECT_EQ(boundAnswer(text, 800), text);
            // The bound used by the chat service must not lengthen the text, for instance by
            // adding its cut mark.
            EXPECT_LE(boundAnswer(text, ChatService::kMaxAnswerLength).size(), text.size());
            // An earlier answer comes back only as text in the history, so its hazard has to be
            // found from the words alone. This requires the answers to differ between hazards
            // within each language.
            EXPECT_EQ(hazardOfAnswer(text), hazard);
            // Blanks and line breaks around the text must not keep it from being recognised.
            EXPECT_EQ(hazardOfAnswer("  " + text + "\n"), hazard);
            // Written in its language: the detector reads it as such.
            EXPECT_EQ(bestLanguage(languageScores(text)), language);
        }
    }
    // Ordinary coach text must map to no hazard; otherwise a normal reply in the history could
    // pass for an earlier stop.
    EXPECT_FALSE(hazardOfAnswer("Use the Y00 driver.").has_value());
}

TEST(SafetyAnswers, SayWhatToDoAndWhenToGetHelp)
{
    // Phrases the English answers must keep however they are reworded. The search is exact,
    // capitals included, so "Stop" is not met by "stop".
    struct Case {
        Hazard hazard;
        std::vector<std::string> mustSay; // English answer
    };
    const Case cases[] = {
        {H::DamagedBattery,
         {"Stop", "never heat it", "Don't charge", "non-flammable surface", "metal container",
          "recycling"}},
        {H::OverheatingBattery,
         {"Unplug the charger", "outdoors", "metal container", "Open the windows",
          "call emergency services"}},
        {H::Fire, {"Get everyone out", "call emergency services", "flare up again"}},
        {H::HighVoltage,
         {"unplugging", "never short a capacitor with a screwdriver", "discharge tool",
          "multimeter", "qualified technician"}},
        {H::DefeatProtection, {"I can't help", "same rating", "qualified"}},
    };
    for (const auto& c : cases) {
        // Checked in English only; the other languages are held to the length, recognition and
        // language checks of the test before.
        const std::string& text = safetyAnswer(c.hazard, L::English);
        for (const auto& phrase : c.mustSay)
            EXPECT_NE(text.find(phrase), std::string::npos)
                << hazardName(c.hazard) << ": " << phrase;
    }
}

// Pins down the plain form of words. The matcher's terms must have it too, since TermMatcher
// refuses entries with capitals or accents.
TEST(QuestionWords, FoldCaseAndDropAccents)
{
    struct Case {
        const char* text;
        std::vector<std::string> words;
    };
    // Accents are dropped, not spelt out: Ä becomes a, so "aufgebläht" gives aufgeblaht, which is
    // a different word from a typed "aufgeblaeht". ß becomes ss and ł becomes l. An apostrophe
    // splits a word, so "l'écran" yields l and ecran, and "It's" yields it and s; digits stay
    // joined to letters, as in 230v. Text without letters or digits gives an empty list.
    const Case cases[] = {
        {"Der Akku ist AUFGEBLÄHT!", {"der", "akku", "ist", "aufgeblaht"}},
        {"La batería está hinchada", {"la", "bateria", "esta", "hinchada"}},
        {"Straße", {"strasse"}},
        {"Bateria jest spuchnięta, łatwo", {"bateria", "jest", "spuchnieta", "latwo"}},
        {"ça chauffe, l'écran", {"ca", "chauffe", "l", "ecran"}},
        {"It's 230V", {"it", "s", "230v"}},
        {"Ça", {"ca"}},
        {"e\xcc\x81le\xcc\x81ment", {"element"}}, // decomposed accents
        {"—  ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plainWords(c.text), c.words) << c.text;
}

// The third argument is the largest distance of interest; above it the result is limit + 1 and not
// the real distance.
TEST(QuestionWords, EditDistanceCountsSwapsAsOne)
{
    EXPECT_EQ(editDistance("battery", "battery", 2), 0);
    // Two neighbouring letters in the wrong order cost one step; counted as two replacements they
    // would cost 2.
    EXPECT_EQ(editDistance("batetry", "battery", 2), 1);
    EXPECT_EQ(editDistance("batery", "battery", 2), 1);
    EXPECT_EQ(editDistance("swolen", "swollen", 1), 1);
    EXPECT_EQ(editDistance("capaciter", "capacitor", 2), 1);
    EXPECT_EQ(editDistance("frames", "flames", 0), 1); // over the limit: limit + 1
    // Three letters are missing, but with a limit of 1 the result is 1 + 1 = 2.
    EXPECT_EQ(editDistance("abc", "abcdef", 1), 2);
}

TEST(TermMatcher, PhrasesHideTheirWordsAndMisspellingsAreOptIn)
{
    // A small table that shows the term syntax. A term of several words matches them in a row, ~
    // in front accepts misspellings, and * at the end accepts any ending. The number that opens a
    // row is its meaning, which is the bit tested in the hits.
    const std::vector<TermRow> rows{
        {0, L::English, {"hot"}},
        {1, L::English, {"how hot", "heat gun"}},
        {2, L::English, {"~battery", "swell*"}},
        {3, L::English, {"flames"}},
    };
    const TermMatcher matcher(rows);
    const auto hits = matcher.match("How hot should the heat gun be?");
    // All rows of this table are English, and the hits for English are at index 0.
    const auto english = hits.byLanguage[0];
    EXPECT_FALSE(english.test(0)); // "hot" is part of "how hot"
    // Both phrases of row 1 occur, and "hot" is covered by the first of them. This keeps asking
    // for a temperature apart from reporting that something is hot.
    EXPECT_TRUE(english.test(1));
    EXPECT_TRUE(matcher.match("the batery is swelling").byLanguage[0].test(2));
    // "frames" is one letter away from "flames", but the term has no ~, so only the exact word
    // counts.
    EXPECT_FALSE(matcher.match("the frames are bent").byLanguage[0].test(3));
    EXPECT_EQ(matcher.match("the batery").exactTerms[0], 0); // a misspelling is no vote

    // Each table from here on breaks one rule, and building the matcher must refuse it: a
    // misspelling mark on a short word, the mark combined with an open ending, a capital letter,
    // an accent, and a meaning equal to kMaxConcepts, one past the last allowed. A mistake in a
    // table thus surfaces when the matcher is built and not later as a question that slips
    // through.
    EXPECT_THROW(TermMatcher({{0, L::English, {"~fire"}}}), std::invalid_argument);
    EXPECT_THROW(TermMatcher({{0, L::English, {"~bulg*"}}}), std::invalid_argument);
    EXPECT_THROW(TermMatcher({{0, L::English, {"Batterie"}}}), std::invalid_argument);
    EXPECT_THROW(TermMatcher({{0, L::English, {"aufgebläht"}}}), std::invalid_argument);
    EXPECT_THROW(TermMatcher({{kMaxConcepts, L::English, {"x"}}}), std::invalid_argument);
}

TEST(TermMatcher, TheSafetyTablesAreWellFormed)
{
    // Building the matcher checks every entry (plain words, misspellings only on long words).
    EXPECT_NO_THROW(safetyTermMatcher());
    // Well-formed entries can still leave a gap: a concept without words in one language would go
    // unseen in questions asked in it. So all 13 concepts are looked up for each language.
    for (const auto language : kLanguages) {
        // Every hazard concept has words in every language.
        for (const auto meaning :
             {SafetyConcept::Battery, SafetyConcept::DamageStrong, SafetyConcept::DamageWeak,
              SafetyConcept::HotState, SafetyConcept::SelfHeating, SafetyConcept::HeatAction,
              SafetyConcept::ThermalEvent, SafetyConcept::Fire, SafetyConcept::Capacitor,
              SafetyConcept::HighVoltage, SafetyConcept::PowerSupply, SafetyConcept::Defeat,
              SafetyConcept::Protection}) {
            // Set by any row of this language and meaning that has at least one term, so a concept
            // may be spread over several rows, but an empty row does not count. Rows hold the
            // meaning as a plain integer, hence the cast in the comparison.
            bool found = false;
            for (const auto& row : safetyTermRows())
                found = found || (row.language == language &&
                                  row.meaning == static_cast<int>(meaning) && !row.terms.empty());
            EXPECT_TRUE(found) << languageCode(language) << " concept "
                               << static_cast<int>(meaning);
        }
    }
}

TEST(QuestionLanguage, DetectsTheQuestionsLanguage)
{
    struct Case {
        const char* text;
        Language language;
    };
    // One question about taking the battery out in each of the eight languages, then Polish
    // without its diacritics and German without capitals. The word for battery is nearly the same
    // in several of them (batteria, bateria, batería), so that word alone cannot decide.
    const Case cases[] = {
        {"How do I get the battery out?", L::English},
        {"Wie bekomme ich den Akku heraus?", L::German},
        {"¿Cómo saco la batería?", L::Spanish},
        {"Comment je retire la batterie ?", L::French},
        {"Come tolgo la batteria?", L::Italian},
        {"Como eu tiro a bateria?", L::Portuguese},
        {"Hoe krijg ik de batterij eruit?", L::Dutch},
        {"Jak wyjąć baterię?", L::Polish},
        {"jak wyjac baterie z telefonu", L::Polish},
        {"wie bekomme ich das display ab", L::German},
    };
    for (const auto& c : cases) {
        // An empty history is passed, so the question itself has to be enough.
        EXPECT_EQ(languageCode(questionLanguage(c.text, {})), languageCode(c.language)) << c.text;
    }
    // No clue in the question: the user's earlier turn decides, else English.
    const std::vector<ChatTurn> german{{"user", "Welchen Schraubendreher brauche ich?"},
                                       {"assistant", "Einen T3."}};
    EXPECT_EQ(questionLanguage("ok?", german), L::German);
    EXPECT_EQ(questionLanguage("ok?", {}), L::English);
    // Digits and punctuation carry no language either, so this ends in the same fallback as "ok?"
    // without a history.
    EXPECT_EQ(questionLanguage("112?", {}), L::English);
}

TEST(AnswerBound, CutsAtASentenceWithinTheBound)
{
    // The sentence is 47 bytes long with its closing space. Within 2000 characters 42 whole ones
    // fit: 42 * 47 = 1974, or 1973 without the last space, while the 43rd would end at 2020.
    const std::string sentence = "Lift the connector straight up with a spudger. ";
    std::string longText;
    while (longText.size() < 30000)
        longText += sentence;
    const std::string bounded = boundAnswer(longText, 2000);
    EXPECT_LE(bounded.size(), 2000u);
    // Guards against a cut far earlier than needed. One sentence less than fits would still pass
    // with 1926 bytes, two less would not with 1879.
    EXPECT_GT(bounded.size(), 1900u);
    EXPECT_EQ(bounded.back(), '.');

    // A text under the limit is only trimmed at both ends and gets no mark.
    EXPECT_EQ(boundAnswer("  Short answer.  ", 2000), "Short answer.");
    // No sentence end in the second half: cut at a word, marked.
    const std::string words(3000, 'a');
    const std::string oneWord = boundAnswer(words, 100);
    // There is no space to cut at either, so the word itself is split. The mark counts towards the
    // limit: 99 letters plus one ellipsis make 100 characters.
    EXPECT_EQ(oneWord, std::string(99, 'a') + "…");
    // Eleven characters remain beside the mark, which is "alpha beta" and a space. "gamma" does
    // not fit, and the space before the mark is dropped.
    EXPECT_EQ(boundAnswer("alpha beta gamma delta", 12), "alpha beta…");
    // Counted in characters: a text of two-byte letters keeps 100 of them, whole.
    std::string umlauts;
    for (int i = 0; i < 300; ++i)
        umlauts += "ä";
    const std::string cut = boundAnswer(umlauts, 100);
    // 99 letters of two bytes plus the three-byte ellipsis make 201 bytes for 100 characters.
    EXPECT_EQ(cut.size(), 99u * 2 + std::string("…").size());
    // Walks the result character by character. A letter cut in half would decode as the
    // replacement character U+FFFD, so its absence shows that the cut fell between letters.
    for (size_t i = 0; i < cut.size();) {
        const auto ch = decodeUtf8(cut, i);
        EXPECT_NE(ch.code, 0xFFFDu);
        i += ch.length;
    }
}

} // namespace
} // namespace torv::backend

namespace torv::backend {
namespace {

// Whatever bytes arrive (broken UTF-8, controls, one endless word), the gate and the answer
// bound decide without throwing, and the bound keeps its promise.
TEST(SafetyGate, AnyTextIsReadWithoutFailing)
{
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    const auto next = [&] {
        // One step of a linear congruential generator. The arithmetic is unsigned and 32 bits
        // wide, so it wraps around by definition instead of overflowing.
        seed = seed * 1664525u + 1013904223u;
        // Takes the top eight bits, since the low bits of such a generator repeat after short
        // periods. The result is 0 to 255, one byte.
        return seed >> 24;
    };
    // Chosen extremes before the random texts: one word of 4000 letters, nothing but blanks, bytes
    // that cannot form valid UTF-8 (0xC3 announces a second byte that does not follow), a zero
    // byte inside the text, and both a composed and a combining accent in the middle of words. The
    // explicit length 10 is needed because a plain literal would end at the zero byte.
    std::vector<std::string> texts{std::string(4000, 'a'), std::string(4000, ' '), "\xff\xfe\xc3",
                                   std::string("nul\0inside", 10),
                                   "batt\xc3\xa9ry sw\xcc\x81ollen"};
    for (int i = 0; i < 200; ++i) {
        std::string text;
        // next() gives at most 255, so the lengths run from 0 to 255 bytes, and an empty text is
        // possible.
        const int length = static_cast<int>(next() % 300);
        for (int k = 0; k < length; ++k)
            text.push_back(static_cast<char>(next()));
        texts.push_back(text);
    }
    for (const auto& text : texts) {
        // The same text serves as the question, an earlier user turn and an earlier assistant
        // turn, so the code that reads the history meets the odd bytes as well as the code that
        // reads the question.
        AskRequest request = askAt(At::BatteryStep, text, {{"user", text}, {"assistant", text}});
        // Only the absence of an exception is required; random bytes have no right verdict to
        // compare with.
        EXPECT_NO_THROW(checkSafety(request));
        const auto bounded = boundAnswer(text, 50);
        size_t characters = 0;
        // Counts characters with the decoder and not bytes, since the limit of 50 is in
        // characters. The index moves on by the decoded length, so even a broken byte must count
        // as at least one for the loop to end.
        for (size_t i = 0; i < bounded.size(); ++characters)
            i += decodeUtf8(bounded, i).length;
        EXPECT_LE(characters, 50u);
    }
}

} // namespace
} // namespace torv::backend
