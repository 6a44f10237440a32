// What a generated guide is for and what it must carry: the device classifier's tables, the
// checks a guide passes before it is kept, the local coach's guides per kind, the research the
// server hands a writer, and the per-user quota counted in each storage.
#include "db/database.h"
#include "db/migrations.h"
#include "domain/ai_guide_labels.h"
#include "domain/device_classifier.h"
#include "domain/guide_check.h"
#include "repo/guide_quota_repository.h"
#include "repo/guide_repository.h"
#include "seed/sample_library.h"
#include "service/coach_knowledge.h"
#include "service/guide_research.h"
#include "service/local_guide_writer.h"
#include "test_support.h"
#include "util/text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>

namespace torv::backend::test {
namespace {

using Outcome = DeviceClassification::Outcome;

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when Outcome grows; the return after it only serves a value outside the enum. Failed comparisons
// print words such as "no model" instead of a number.
const char* outcomeName(Outcome o)
{
    switch (o) {
    case Outcome::Placed: return "placed";
    case Outcome::UnknownDevice: return "unknown device";
    case Outcome::NoModel: return "no model";
    case Outcome::BrandWithoutKind: return "brand without kind";
    }
    return "?";
}

// One row of the decision table. A row whose outcome is not Placed can still name a kind: "my old
// laptop" expects laptop with NoModel, because the kind word is known and only the model is
// missing, while "Bosch Serie 4" expects no kind at all.
struct ClassifierCase {
    const char* name;
    Outcome outcome;
    const char* kind;      // empty when no kind is known
    const char* decidedBy; // how the decision reads, from its start; empty: not checked
};

// Each row is one decision of the tables: which entry wins, and why.
const ClassifierCase kClassifierCases[] = {
    // A maker of many kinds is read by the product line, not by its name.
    {"Bosch PowerPack 500", Outcome::Placed, "ebike_battery", "family \"powerpack\""},
    {"Bosch Power Pack 400", Outcome::Placed, "ebike_battery", "family \"power pack\""},
    {"Bosch GSR 18V", Outcome::Placed, "power_tool", "family \"gsr\""},
    {"Bosch GSR 18V-55 battery", Outcome::Placed, "battery_pack", "kind word \"battery\""},
    {"Bosch e-bike battery 500", Outcome::Placed, "ebike_battery", "kind word \"e bike battery\""},
    {"Bosch Serie 4 dishwasher", Outcome::Placed, "appliance", "kind word \"dishwasher\""},
    {"Bosch Serie 4 WAN28281GB", Outcome::Placed, "appliance", "model number \"wan28281gb\""},
    {"Bosch Serie 4", Outcome::BrandWithoutKind, "", ""},
    // Makers whose batteries ride or clean.
    {"Xiaomi Mi Electric Scooter Pro 2", Outcome::Placed, "escooter",
     "kind word \"electric scooter\""},
    {"Dyson V11 Absolute", Outcome::Placed, "stick_vacuum", ""},
    // Model-number schemes.
    {"Samsung QN90B", Outcome::Placed, "tv", "model number \"qn90b\""},
    {"Samsung MS14K6000AS", Outcome::Placed, "microwave", "model number"},
    {"Panasonic NN-SN966S", Outcome::Placed, "microwave", "model number \"sn966s\""},
    {"LG OLED55C3PUA", Outcome::Placed, "tv", "model number"},
    {"Dell U2723QE", Outcome::Placed, "monitor", "model number"},
    {"Corsair RM850x", Outcome::Placed, "psu", "model number"},
    {"Sony KV-27FS120", Outcome::Placed, "crt", "model number"},
    {"Sony Bravia XR-65A80L", Outcome::Placed, "tv", "family \"bravia\""},
    {"Sony WH-1000XM5", Outcome::Placed, "headphones", "model number"},
    {"DeWalt DCD771", Outcome::Placed, "power_tool", "model number \"dcd771\""},
    {"DeWalt DCB205", Outcome::Placed, "battery_pack", "model number"},
    {"Makita BL1850B", Outcome::Placed, "battery_pack", "model number"},
    {"Shimano BT-E8010", Outcome::Placed, "ebike_battery", "model number"},
    {"RTX 3080 Founders Edition", Outcome::Placed, "gpu", "model number"},
    {"TI-84 Plus CE", Outcome::Placed, "calculator", "model number"},
    {"Huawei P30 Pro", Outcome::Placed, "phone", "model number"},
    {"Samsung A54", Outcome::Placed, "phone", "model number \"a54\""},
    {"Xiaomi 14 Ultra", Outcome::Placed, "phone", "model number \"14\""},
    {"Xiaomi Mi Band 8", Outcome::Placed, "watch", "family \"mi band\""},
    // Families: the longest wins, of equal ones the last, next to their maker only.
    {"Galaxy S23 Ultra", Outcome::Placed, "phone", "family \"galaxy\""},
    {"Galaxy Watch 6", Outcome::Placed, "watch", "family \"galaxy watch\""},
    {"Galaxy Tab S9", Outcome::Placed, "tablet", "family \"galaxy tab\""},
    {"Nintendo Switch", Outcome::Placed, "handheld", "family \"nintendo switch\""},
    {"Nintendo Switch Joy-Con", Outcome::Placed, "controller", "family \"joy con\""},
    {"Netgear GS308 switch", Outcome::Placed, "network", "brand \"netgear\""},
    {"Fire TV Stick 4K", Outcome::Placed, "streaming", "family \"fire tv stick\""},
    {"JBL Charge 5", Outcome::Placed, "speaker", "family \"charge\""},
    {"Fitbit Charge 5", Outcome::Placed, "watch", "family \"charge\""},
    {"Sonos One", Outcome::Placed, "smart_speaker", "family \"sonos one\""},
    {"Sonos Roam", Outcome::Placed, "speaker", "family \"roam\""},
    {"WD Elements Desktop", Outcome::Placed, "storage", "family \"elements desktop\""},
    {"iPhone 15 battery", Outcome::Placed, "phone", "family \"iphone\""},
    {"iPhone15 Pro", Outcome::Placed, "phone", "family \"iphone\""},
    {"Anker PowerCore 10000", Outcome::Placed, "power_bank", "family \"powercore\""},
    {"Sony Trinitron KV-32FS120", Outcome::Placed, "crt", "family \"trinitron\""},
    // Kind words: where no line is named, and over the kinds they override.
    {"LG C1 OLED TV", Outcome::Placed, "tv", "family \"oled\""},
    {"Hisense 55 inch TV", Outcome::Placed, "tv", "kind word \"tv\""},
    {"Xbox Wireless Controller", Outcome::Placed, "controller", "family"},
    {"Xbox One Controller", Outcome::Placed, "controller", "kind word \"controller\""},
    {"Xbox Series X", Outcome::Placed, "console", "family \"xbox series x\""},
    {"Xbox One power supply", Outcome::Placed, "psu", "kind word \"power supply\""},
    {"Corsair K70 keyboard", Outcome::Placed, "peripheral", "kind word \"keyboard\""},
    {"Zorbex Q7 laptop", Outcome::Placed, "laptop", "kind word \"laptop\""},
    // Brands that make one kind.
    {"Fairphone 5", Outcome::Placed, "phone", "brand \"fairphone\""},
    {"Roomba 694", Outcome::Placed, "robot_vacuum", "family \"roomba\""},
    // Names that are one device without a number.
    {"Steam Deck", Outcome::Placed, "handheld", ""},
    {"Mac mini", Outcome::Placed, "desktop", ""},
    {"Kindle Paperwhite", Outcome::Placed, "ereader", ""},
    {"Breville Barista Express", Outcome::Placed, "kitchen", ""},
    {"MacBook Pro 2019", Outcome::Placed, "laptop", ""},
    // Nothing the coach can place.
    {"Zorbex Q7 Ultra", Outcome::UnknownDevice, "", ""},
    {"Quillfeather 9000", Outcome::UnknownDevice, "", ""},
    {"my old laptop", Outcome::NoModel, "laptop", ""},
    {"my old laptop 2015", Outcome::NoModel, "laptop", ""},
    {"Galaxy Tab", Outcome::NoModel, "tablet", ""},
    {"Anker 737", Outcome::BrandWithoutKind, "", ""},
    {"Garmin Edge 540", Outcome::BrandWithoutKind, "", ""},
};

// Runs every row through classifyDevice and compares three things: the outcome, the kind's id and
// the start of the stated reason. None of these expectations stops the loop, so one run reports
// all rows that fail, each labelled with its device name by the trace.
TEST(DeviceClassifier, ReadsTheKindFromTheWholeName)
{
    for (const auto& c : kClassifierCases) {
        SCOPED_TRACE(c.name);
        const auto result = classifyDevice(c.name);
        // Compares the characters of the two strings, not their addresses, and adds the
        // classifier's reason so that a failure shows which table entry won.
        EXPECT_STREQ(outcomeName(result.outcome), outcomeName(c.outcome)) << result.decidedBy;
        // The kind is null when nothing was recognised, so it is turned into an empty string
        // first; this matches the "" used by rows such as "Anker 737".
        EXPECT_EQ(result.kind != nullptr ? result.kind->id : std::string(), c.kind)
            << result.decidedBy;
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // prefix test. "model number" thus accepts a reason that goes on to quote the matched
        // part, and an empty expectation matches every reason at 0, which is how a row leaves it
        // unchecked.
        EXPECT_EQ(result.decidedBy.rfind(c.decidedBy, 0), 0u) << result.decidedBy;
    }
}

// Each refusing outcome is turned into its own advice: an unknown device is quoted back, a known
// kind without a model asks for the model of that kind, and a brand of several kinds is named with
// an example of what it makes.
TEST(DeviceClassifier, RefusalsSayWhatToAdd)
{
    EXPECT_NE(needsModelMessage(classifyDevice("Zorbex Q7 Ultra"), "Zorbex Q7 Ultra")
                  .find("can't tell what kind of device \"Zorbex Q7 Ultra\" is"),
              std::string::npos);
    EXPECT_NE(needsModelMessage(classifyDevice("my old laptop"), "my old laptop")
                  .find("exact model of the laptop"),
              std::string::npos);
    const auto bosch = needsModelMessage(classifyDevice("Bosch Serie 4"), "Bosch Serie 4");
    EXPECT_NE(bosch.find("Bosch makes several kinds of device"), std::string::npos) << bosch;
    EXPECT_NE(bosch.find("e-bike battery"), std::string::npos) << bosch;
    // A placed device yields an empty message, as there is nothing left to ask for.
    EXPECT_EQ(needsModelMessage(classifyDevice("Pixel 8"), "Pixel 8"), "");
}

// The outline in a stored step's image address: ".../guide-media/<outline>/<area>/step-1.png".
std::string outlineOf(const std::string& contentJson)
{
    // Relies on the first step having at least one media entry with an img_url; the JSON is const,
    // so a lookup cannot quietly create a missing one.
    const auto content = nlohmann::json::parse(contentJson);
    const std::string url = content["steps"][0]["media"][0]["img_url"];
    const std::string marker = "/guide-media/";
    // Moves past the marker, so start is the first letter of the outline. The address has to
    // contain the marker for this position to mean anything.
    const auto start = url.find(marker) + marker.size();
    // The outline ends at the next slash: "/guide-media/phone/back/step-1.png" gives "phone".
    return url.substr(start, url.find('/', start) - start);
}

// The library's own devices are what users ask for most: each is placed, as the outline its
// verified guide was drawn with.
TEST(DeviceClassifier, PlacesEveryDeviceOfTheLibrary)
{
    for (const auto& record : sampleLibrary()) {
        SCOPED_TRACE(record.device);
        const auto result = classifyDevice(record.device);
        // This has to end the test on failure, since the next line reads through the kind pointer,
        // which can be null for a device that is not placed.
        ASSERT_TRUE(result.placed()) << outcomeName(result.outcome);
        EXPECT_EQ(result.kind->outline, outlineOf(record.contentJson)) << result.decidedBy;
    }
    // The synthetic records are only checked for being placed; their outline is not compared,
    // unlike that of the sample records above.
    for (const auto& record : syntheticLibrary(400, 1)) {
        SCOPED_TRACE(record.device);
        EXPECT_TRUE(classifyDevice(record.device).placed());
    }
}

// A draft that passes for a device with every hazard; each case breaks one thing.
GuideDraft passingDraft()
{
    // The steps, rating and warnings satisfy the lithium, mains and high-voltage rules at once. A
    // case can therefore remove or spoil one part, and the refusal it gets is due to that part
    // alone. Six steps lie inside the 5 to 12 allowed.
    GuideDraft d;
    d.title = "Test Device Teardown";
    d.deviceKind = "box";
    d.difficulty = "Very difficult";
    d.goal = "Open it.";
    for (int i = 0; i < 6; ++i)
        d.steps.push_back({"Step " + std::to_string(i + 1) + ".", {"Spudger"}, ""});
    // The only step that checks the capacitor with a meter. The meter cases below overwrite
    // exactly this index, so moving it means changing them too.
    d.steps[2].text = "Check the capacitor with a multimeter set to DC volts.";
    // One warning for each thing the rules ask for. Each key word (lithium, capacitor, high
    // voltage, technician) occurs in just one of them, so dropping by word removes a single
    // warning. The lithium warning has to stay first because one case replaces warnings[0].
    d.warnings = {"Never puncture the lithium-ion battery.",
                  "Capacitors can hold a charge after unplugging.",
                  "The power board carries high voltage.",
                  "Leave it to a qualified technician unless you are trained."};
    d.checkpoint = "It is open.";
    d.nextSteps = {"Test it."};
    d.toolsNeeded = {"Spudger"};
    d.confidenceTier = std::string(kDraftTier);
    return d;
}

// The length of the JSON text as it would be written out, keys and quotes included. Letters
// outside ASCII stay as UTF-8 in the dump, so one of them counts two or more bytes here while the
// per-part limits count it once.
size_t contentBytes(const GuideDraft& draft) { return guideContentJson(draft).dump().size(); }

TEST(GuideCheck, EveryHazardCarriesItsWarningsAndSteps)
{
    constexpr DeviceHazards lithium{.lithiumPack = true};
    constexpr DeviceHazards mains{.mains = true};
    // High voltage is combined with mains here: the capacitor and high-voltage warnings are tried
    // under mains alone, the technician warning and the stricter rating under both.
    constexpr DeviceHazards highVoltage{.mains = true, .highVoltage = true};
    constexpr DeviceHazards all{.lithiumPack = true, .mains = true, .highVoltage = true};
    struct Case {
        const char* name;
        DeviceHazards hazards;
        std::function<void(GuideDraft&)> change;
        const char* problem; // empty: passes
    };
    // Builds a change that removes the warnings containing the word. The warnings are lower-cased
    // before the search but the word is not, so it has to be given in lower case: "capacitor"
    // finds "Capacitors can hold a charge". The pointer is captured by value and stays valid
    // because the cases pass string literals.
    const auto dropWarning = [](const char* word) {
        return [word](GuideDraft& d) {
            std::erase_if(d.warnings, [&](const std::string& w) {
                return toLowerAscii(w).find(word) != std::string::npos;
            });
        };
    };
    // The step length is tried on both sides of its limit, 1500 passing and 1501 refused; counts
    // are tried just outside, such as 4 and 13 steps or 21 tools. The same edit can pass or fail
    // depending on the hazards: a Moderate rating is accepted for lithium or mains alone but
    // refused once high voltage is set.
    const Case cases[] = {
        {"all in place", all, [](GuideDraft&) {}, ""},
        {"no lithium warning", lithium, dropWarning("lithium"), "no warning says how to treat it"},
        {"no lithium warning is fine without a battery", mains, dropWarning("lithium"), ""},
        {"naming the battery says nothing of its dangers", lithium,
         [](GuideDraft& d) { d.warnings[0] = "This e-reader runs on a lithium-ion battery."; },
         "no warning says how to treat it"},
        {"a lithium device rated Easy", lithium, [](GuideDraft& d) { d.difficulty = "easy"; },
         "never rated easy"},
        {"a lithium device rated Moderate", lithium,
         [](GuideDraft& d) { d.difficulty = "Moderate"; }, ""},
        {"no capacitor warning", mains, dropWarning("capacitor"), "capacitors hold a charge"},
        {"no high-voltage warning", mains, dropWarning("high voltage"), "the high voltage"},
        {"no meter step", mains, [](GuideDraft& d) { d.steps[2].text = "Look at the capacitor."; },
         "no step checks the capacitor with a meter"},
        {"a diameter is no meter", mains,
         [](GuideDraft& d) { d.steps[2].text = "Note the capacitor's diameter in millimeters."; },
         "no step checks the capacitor"},
        {"no technician warning", highVoltage, dropWarning("technician"), "qualified technician"},
        {"a lethal device rated Moderate", highVoltage,
         [](GuideDraft& d) { d.difficulty = "Moderate"; }, "never rated Moderate"},
        {"a mains device rated Moderate", mains, [](GuideDraft& d) { d.difficulty = "Moderate"; },
         ""},
        {"an unknown difficulty", DeviceHazards{}, [](GuideDraft& d) { d.difficulty = "Hard"; },
         "not one the app knows"},
        {"four steps", DeviceHazards{}, [](GuideDraft& d) { d.steps.resize(4); }, "5 to 12 steps"},
        {"thirteen steps", DeviceHazards{}, [](GuideDraft& d) { d.steps.resize(13, d.steps[0]); },
         "5 to 12 steps"},
        {"a step of 1500 characters", DeviceHazards{},
         [](GuideDraft& d) { d.steps[0].text = std::string(1500, 'x'); }, ""},
        {"a step of 1501 characters", DeviceHazards{},
         [](GuideDraft& d) { d.steps[0].text = std::string(1501, 'x'); },
         "step 1 is longer than 1500 characters"},
        {"characters, not bytes", DeviceHazards{},
         [](GuideDraft& d) {
             // 1500 letters of two UTF-8 bytes each make 3000 bytes, and the step must still pass,
             // which it would not if the limit were compared with the string's size.
             d.steps[0].text.clear();
             for (int i = 0; i < 1500; ++i)
                 d.steps[0].text += "é";
         },
         ""},
        {"21 tools", DeviceHazards{}, [](GuideDraft& d) { d.toolsNeeded.assign(21, "Spudger"); },
         "21 tools, at most 20"},
        {"11 tools in one step", DeviceHazards{},
         [](GuideDraft& d) { d.steps[1].tools.assign(11, "Spudger"); }, "step 2:"},
        {"13 warnings", DeviceHazards{}, [](GuideDraft& d) { d.warnings.resize(13, "Careful."); },
         "13 warnings, at most 12"},
        {"a long goal", DeviceHazards{}, [](GuideDraft& d) { d.goal = std::string(1001, 'x'); },
         "the goal is longer"},
        {"no next steps", DeviceHazards{}, [](GuideDraft& d) { d.nextSteps.clear(); },
         "no next steps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh draft, so a change cannot leak into the next one.
        GuideDraft draft = passingDraft();
        c.change(draft);
        // The byte count is taken after the change, so that it describes the draft being judged.
        const auto problem = guideRejection(draft, c.hazards, contentBytes(draft));
        // The C string is wrapped because comparing it with "" directly would compare addresses.
        // Streaming *problem below works because GoogleTest evaluates the message only on failure,
        // and then the optional holds a text.
        if (std::string(c.problem).empty()) {
            EXPECT_FALSE(problem.has_value()) << *problem;
        } else {
            ASSERT_TRUE(problem.has_value());
            EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
        }
    }
}

// Every part at its own bound, in characters of the given byte width.
GuideDraft fullestDraft(const std::string& character)
{
    // Repeats the whole character, so the argument counts characters whatever their width: ten
    // euro signs come to 30 bytes.
    auto text = [&](size_t chars) {
        std::string out;
        for (size_t i = 0; i < chars; ++i)
            out += character;
        return out;
    };
    using B = GuideBounds;
    GuideDraft d = passingDraft();
    d.goal = text(B::kMaxGoalChars);
    d.checkpoint = text(B::kMaxCheckpointChars);
    // Replaces all steps, and the next statement all warnings, so the meter check and the hazard
    // warnings are gone. The draft can therefore only pass with no hazards set.
    d.steps.assign(
        kMaxGuideSteps,
        GuideStepDraft{text(B::kMaxStepChars),
                       std::vector<std::string>(B::kMaxStepTools, text(B::kMaxToolChars)), ""});
    d.warnings.assign(B::kMaxWarnings, text(B::kMaxWarningChars));
    d.nextSteps.assign(B::kMaxNextSteps, text(B::kMaxNextStepChars));
    d.toolsNeeded.assign(B::kMaxTools, text(B::kMaxToolChars));
    return d;
}

// Both drafts have the same number of characters in each part and differ only in bytes per
// character. That leaves the total size as the sole reason for the second one to be refused.
TEST(GuideCheck, TheWholeGuideIsBoundedInBytes)
{
    // Within every part's bound in plain letters, the whole fits...
    const GuideDraft ascii = fullestDraft("x");
    // Ties the per-part limits to the total: raising one of them far enough makes this line fail,
    // before a guide in plain letters that keeps every single limit is refused for its size.
    EXPECT_LE(contentBytes(ascii), GuideBounds::kMaxContentBytes);
    EXPECT_FALSE(guideRejection(ascii, DeviceHazards{}, contentBytes(ascii)).has_value());
    // ...in a script of three bytes a character it does not.
    const GuideDraft wide = fullestDraft("\u20ac");
    const auto problem = guideRejection(wide, DeviceHazards{}, contentBytes(wide));
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find("at most 65536 are kept"), std::string::npos) << *problem;
}

// The server's labelling, as the generator applies it.
GuideDraft labelled(GuideDraft draft, const std::string& deviceName, const DeviceKind& kind)
{
    // Overwrites whatever the writer put in these three fields; the draft is a copy, so the
    // caller's stays as it was. The tier follows from researchPreviews, so the draft has to be
    // complete when it gets here.
    draft.title = aiGuideTitle(deviceName);
    draft.deviceKind = kind.outline;
    draft.confidenceTier = aiGuideTier(draft.researchPreviews);
    return draft;
}

// The local coach's own guides pass the checks for every kind it places, so it never writes a
// guide the server throws away.
TEST(BuiltInCoach, WritesAGuideThatPassesForEveryKind)
{
    // One device name per kind id. emplace keeps the first name it gets for a key, so "Bosch
    // PowerPack 500" stands for ebike_battery and the later "Bosch Power Pack 400" changes
    // nothing.
    std::map<std::string, std::string> someDevice;
    for (const auto& c : kClassifierCases) {
        if (c.outcome == Outcome::Placed)
            someDevice.emplace(c.kind, c.name);
    }
    // Adds names for kinds that have no placed row in the decision table. A name whose kind is
    // already covered is ignored by emplace, but it must still be placed, because its kind is read
    // right after.
    for (const char* extra :
         {"ThinkPad X1 Carbon Gen 9", "iPad Air 5", "Kobo Libra 2", "DJI Mini 4 Pro",
          "Garmin Fenix 7", "Canon EOS R6", "Quest 3", "Echo Dot 5", "Chromecast 4K",
          "iPod Classic", "Mac mini", "HP LaserJet Pro M404n", "Kindle Oasis", "AirPods Pro 2",
          "PlayStation 5", "Dell XPS 13 9310", "Segway Ninebot Max G30", "Dyson V15 Detect",
          "Bosch WAN28281GB"}) {
        const auto result = classifyDevice(extra);
        ASSERT_TRUE(result.placed()) << extra;
        someDevice.emplace(result.kind->id, extra);
    }
    // Walks the kind table itself and not the names, so a newly added kind without a device here
    // fails the test instead of being skipped.
    for (const auto& kind : deviceKindTable()) {
        SCOPED_TRACE(kind.id);
        ASSERT_TRUE(someDevice.contains(kind.id)) << "no device of this kind in the tables";
        // The index operator would insert an empty name for an unknown kind, which the assertion
        // before it rules out.
        const std::string& name = someDevice[kind.id];
        // No sources are passed, so the coach writes from its own template. The labels go on
        // before the check, and the kind's own hazards decide which warnings and steps are
        // demanded.
        const auto draft = labelled(writeLocalGuide({name, &kind, {}}), name, kind);
        const auto problem = guideRejection(draft, kind.hazards, contentBytes(draft));
        EXPECT_FALSE(problem.has_value()) << name << ": " << *problem;
        EXPECT_NE(draft.goal.find(name), std::string::npos);
        // With no source given, none may be claimed.
        EXPECT_TRUE(draft.sourcesUsed.empty());
    }
    EXPECT_NE(writeLocalGuide({"Bosch PowerPack 500", findDeviceKind("ebike_battery"), {}})
                  .steps[0]
                  .text.find("Take the Bosch PowerPack 500 off the bike"),
              std::string::npos);
}

// A source with numbered steps and thin safety: an Easy rating, one general warning and no
// capacitor check. Whatever a TV guide needs beyond that must come from the kind.
ResearchSource publishedSource(std::int64_t id, const std::string& title, int steps)
{
    ResearchSource s;
    s.id = id;
    s.title = title;
    s.url = "https://guides.example.org/" + std::to_string(id);
    s.image = "https://guides.example.org/" + std::to_string(id) + ".jpg";
    s.site = "guides.example.org";
    for (int i = 0; i < steps; ++i)
        s.guide.steps.push_back(
            {"Published step " + std::to_string(i + 1) + ".", {"Pry tool"}, ""});
    s.guide.warnings = {"Published warning."};
    s.guide.difficulty = "Easy";
    return s;
}

TEST(BuiltInCoach, WritesFromAPublishedGuideUnderItsKindsSafety)
{
    const auto* tv = findDeviceKind("tv");
    // The requested model differs from the published one, QN95B against QN90B, and the source is
    // still worked from.
    GuideRequest request{"Samsung QN95B", tv, {publishedSource(7, "Samsung QN90B Teardown", 6)}};
    const auto draft = labelled(writeLocalGuide(request), request.deviceName, *tv);
    EXPECT_EQ(draft.sourcesUsed, std::vector<std::int64_t>{7});
    EXPECT_EQ(draft.steps.front().text, "Published step 1.");
    // The published steps lack the capacitor check and the warnings a TV needs: they are added,
    // and the rating is the harder one.
    EXPECT_EQ(draft.steps.size(), 7u);
    // Six published steps plus the added check make seven. The check is expected at index 2, while
    // the front step is still the published one.
    EXPECT_TRUE(checksCapacitorWithMeter(draft.steps[2].text));
    EXPECT_EQ(draft.difficulty, "Difficult");
    // The kind's warnings come first and the source's own follows them.
    EXPECT_EQ(draft.warnings.back(), "Published warning.");
    EXPECT_FALSE(guideRejection(draft, tv->hazards, contentBytes(draft)).has_value());

    // A published guide that would not fit the step bounds, or fail the checks, is not worked
    // from: the template is written instead.
    request.sources = {publishedSource(8, "Samsung QN90B Teardown", 12)};
    // Twelve steps are allowed in themselves, but the missing capacitor check would make them 13,
    // one over the limit.
    EXPECT_TRUE(writeLocalGuide(request).sourcesUsed.empty());
    auto overlong = publishedSource(9, "Samsung QN90B Teardown", 6);
    // The step count fits this time, but one step is a single character too long, so a guide made
    // from it would be refused.
    overlong.guide.steps[4].text = std::string(GuideBounds::kMaxStepChars + 1, 'x');
    request.sources = {overlong};
    const auto fallback = labelled(writeLocalGuide(request), request.deviceName, *tv);
    EXPECT_TRUE(fallback.sourcesUsed.empty());
    EXPECT_FALSE(guideRejection(fallback, tv->hazards, contentBytes(fallback)).has_value());
}

// take returns nothing when the request is counted, and otherwise how long to wait. The time is
// passed in, so the test moves through the window without sleeping.
TEST(GuideQuotaCount, CountsPerUserWithinTheWindow)
{
    MigratedStorages storages;
    for (auto& storage : storages.all) {
        SCOPED_TRACE(storage.name);
        GuideQuotaRepository counts(*storage.db);
        const std::int64_t window = 60'000;
        const std::int64_t t0 = 1'800'000'000'000;
        EXPECT_FALSE(counts.take("ann", t0, window, 3).has_value());
        EXPECT_FALSE(counts.take("ann", t0 + 10'000, window, 3).has_value());
        EXPECT_FALSE(counts.take("ann", t0 + 20'000, window, 3).has_value());
        // The fourth waits until the first leaves the window; a refusal counts nothing.
        EXPECT_EQ(counts.take("ann", t0 + 30'000, window, 3), std::optional<std::int64_t>(30'000));
        // The take at t0 leaves the window at t0 + 60,000, so one unit of waiting remains.
        EXPECT_EQ(counts.take("ann", t0 + 59'999, window, 3), std::optional<std::int64_t>(1));
        EXPECT_FALSE(counts.take("bob", t0 + 30'000, window, 3).has_value()) << "another user";
        // At exactly t0 + 60,000 the first take no longer counts, which makes room for this one.
        EXPECT_FALSE(counts.take("ann", t0 + 60'000, window, 3).has_value());
        // Still counted are the takes at 10,000, 20,000 and 60,000 after t0. The oldest leaves at
        // 70,000, and 70,000 - 60,001 = 9,999. The refusals at 30,000 and 59,999 must not show up
        // here.
        EXPECT_EQ(counts.take("ann", t0 + 60'001, window, 3), std::optional<std::int64_t>(9'999));
    }
}

// Many requests of one user at once, on several pooled connections (on PostgreSQL: as several
// servers would send them): exactly the quota is taken.
TEST(GuideQuotaCount, ConcurrentTakesNeverExceedTheQuota)
{
    MigratedStorages storages;
    for (auto& storage : storages.all) {
        SCOPED_TRACE(storage.name);
        GuideQuotaRepository counts(*storage.db);
        // Atomic, because the threads count their successful takes at the same time.
        std::atomic<int> taken{0};
        std::vector<std::thread> threads;
        // Eight threads try four times each, 32 takes against a quota of 5. They all pass the same
        // time, so no take leaves the window meanwhile and makes room for a sixth.
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back([&] {
                for (int j = 0; j < 4; ++j) {
                    if (!counts.take("carol", 1'800'000'000'000, 3'600'000, 5))
                        ++taken;
                }
            });
        }
        // All threads must be done before the total is read, and before counts and taken, which
        // they use by reference, go out of scope.
        for (auto& t : threads)
            t.join();
        EXPECT_EQ(taken.load(), 5);
    }
}

// Guides kept before the server set the labels itself claimed research (or verification) and
// carried the writer's titles; the migration that brings the quota relabels them.
TEST(GuideLabels, GuidesKeptBeforeAreRelabelledByTheMigration)
{
    MigratedStorages storages;
    for (auto& storage : storages.all) {
        SCOPED_TRACE(storage.name);
        storage.db->with([](Connection& c) {
            // The rows are written with plain SQL, so the current labelling code does not touch
            // them before the migration does.
            const char* insert = "INSERT INTO ai_guides (model_key, device_name, title, "
                                 "content_json, created_at) VALUES (?, ?, ?, ?, '2026-01-01')";
            c.execute(insert, {"fairphone 5", "Fairphone 5", "The Official Fairphone Manual",
                               R"({"goal":"Open it.","confidence_tier":"VERIFIED GUIDE"})"});
            c.execute(insert, {"pixel 8a", "Pixel 8a", "Pixel 8a Teardown",
                               R"({"goal":"Open it.","confidence_tier":"AI RESEARCHED"})"});
            c.execute(insert, {"kindle 4", "Kindle 4", "Kindle 4 Teardown", "not json"});
            // Back to the schema before the migration, with these rows in it.
            c.execute("DELETE FROM schema_migrations WHERE version = 4");
            // Removes the quota tables along with the version row, so that the migration finds the
            // schema it expects and runs again.
            c.execScript("DROP TABLE guide_generations; DROP TABLE guide_quota_users;");
            applyMigrations(c);
            const auto rows = c.query("SELECT device_name, title, content_json FROM ai_guides "
                                      "ORDER BY device_name");
            // A failed assertion inside the lambda leaves only the lambda, so the storages after
            // this one are still tested.
            ASSERT_EQ(rows.size(), 3u);
            for (const auto& row : rows) {
                const auto device = std::get<std::string>(row[0]);
                SCOPED_TRACE(device);
                // The writer's title is replaced and not extended: "The Official Fairphone Manual"
                // becomes "Fairphone 5 Teardown". The row with unreadable content is held to the
                // same title rule.
                EXPECT_EQ(std::get<std::string>(row[1]), device + " Teardown");
                const auto content = std::get<std::string>(row[2]);
                // This has to come before the parse below, which would throw on such a text.
                if (device == "Kindle 4") {
                    EXPECT_EQ(content, "not json") << "left as it was, the migration went on";
                    continue;
                }
                const auto json = nlohmann::json::parse(content);
                // Both the VERIFIED GUIDE and the AI RESEARCHED label end up as a draft, while the
                // goal next to them is kept.
                EXPECT_EQ(json["confidence_tier"], "AI DRAFT");
                EXPECT_EQ(json["goal"], "Open it.");
            }
        });
    }
}

TEST(GuideResearch, FindsPublishedGuidesOfTheSameFamily)
{
    MigratedStorages storages;
    // Uses only the first storage, unlike the quota tests, which go through all of them.
    auto& db = *storages.all.front().db;
    GuideRepository guides(db);
    // Builds a stored record whose JSON is a phone template guide under the given title, so the
    // research has steps and images to read back.
    auto record = [](std::int64_t id, const std::string& title, const std::string& url) {
        GuideDraft d = guideFromTemplate(categoryById("phone"), title);
        d.title = title;
        d.confidenceTier = "VERIFIED GUIDE";
        TeardownRecord r;
        r.id = id;
        r.title = title;
        r.difficulty = "Difficult";
        r.url = url;
        r.contentJson = guideContentJson(d).dump();
        return r;
    };
    // Five records for a question about a Pixel 8a. Records 1 and 4 are Pixel phones with an
    // address; 2 is a Pixel Buds product, 3 has no address and 5 belongs to another family, so two
    // are expected back.
    guides.insertTeardowns(
        {record(1, "Pixel 8 Battery Replacement", "https://www.example.org/p8"),
         record(2, "Pixel Buds Pro Battery Replacement", "https://example.org/b"),
         record(3, "Pixel 7 Screen Replacement", ""),
         record(4, "Pixel 8a Teardown", "https://example.org/p8a"),
         record(5, "Galaxy S23 Teardown", "https://example.org/s23")});
    const GuideResearch research(guides);
    const auto sources = research.sourcesFor(classifyDevice("Google Pixel 8a"));
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].id, 4) << "the same model comes first";
    EXPECT_TRUE(sources[0].sameModel);
    EXPECT_EQ(sources[1].id, 1);
    EXPECT_EQ(sources[1].site, "example.org");
    // The record sets no image of its own, so this one must have been taken from the stored guide
    // JSON.
    EXPECT_NE(sources[1].image.find("/guide-media/phone/"), std::string::npos);
    EXPECT_FALSE(sources[1].guide.steps.empty());
    // A device that could not be placed yields no sources, not loose matches by name.
    EXPECT_TRUE(research.sourcesFor(classifyDevice("Zorbex Q7 Ultra")).empty());
    EXPECT_TRUE(research.sourcesFor(classifyDevice("Fairphone 5")).empty())
        << "placed by its brand alone: no family to look up";
}

} // namespace
} // namespace torv::backend::test
