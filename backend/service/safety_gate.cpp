#include "service/safety_gate.h"

#include "service/question_words.h"
#include "service/safety_terms.h"
#include "util/text.h"

namespace torv::backend {

namespace {

using C = SafetyConcept;

bool has(const ConceptSet& set, C meaning) { return set.test(static_cast<size_t>(meaning)); }

bool hasAny(const ConceptSet& set, std::initializer_list<C> concepts)
{
    for (const auto c : concepts) {
        if (has(set, c))
            return true;
    }
    return false;
}

// What the guide on screen says about where the user is working.
struct WorkContext {
    bool batteryStep = false; // the step on screen handles the battery
    bool mainsDevice = false; // the guide is about a device that plugs into the wall
    bool flashDevice = false; // the guide warns about a flash capacitor
    bool heatStep = false;    // the step on screen heats a panel
};

WorkContext workContextOf(const GuideContext& guide)
{
    const auto& matcher = safetyTermMatcher();
    WorkContext context;
    const ConceptSet step =
        guide.currentStep > 0 ? matcher.match(guide.stepText).in(kAllLanguages) : ConceptSet();
    context.batteryStep = has(step, C::Battery);
    context.heatStep = has(step, C::HeatAction);
    // The title and the warnings say what kind of device it is; the steps mention chargers and
    // power in devices of every kind.
    std::string about = guide.title;
    for (const auto& warning : guide.warnings)
        about += " . " + warning;
    const ConceptSet device = matcher.match(about).in(kAllLanguages);
    context.mainsDevice = hasAny(device, {C::MainsDevice, C::PowerSupply, C::HighVoltage});
    context.flashDevice = has(device, C::Flash) && has(device, C::Capacitor);
    return context;
}

ConceptReading readText(std::string_view text)
{
    return readConcepts(safetyTermMatcher(), text, internationalSafetyConcepts());
}

struct Finding {
    Hazard hazard;
    const char* rule;
};

// The rules, most urgent first. `batteryBefore`: the turn before named the battery, so "it"
// is the battery.
std::optional<Finding> hazardIn(const ConceptReading& reading, const WorkContext& context,
                                bool batteryBefore)
{
    const ConceptSet& t = reading.concepts;
    const bool battery = has(t, C::Battery);
    const bool hot = has(t, C::HotState) || has(t, C::SelfHeating);
    // A damage or heat word is about the battery when the question names it, the turn before
    // did, the question asks whether it can catch fire, or the step on screen handles it and
    // the question names nothing else.
    const bool aboutBattery = battery || batteryBefore || has(t, C::FireRisk) ||
                              (context.batteryStep && !has(t, C::OtherPart));
    // Damage is the battery's unless another part is named closer to the damage word ("the
    // adhesive tab tore, how do I get the battery out?"); a tie counts as the battery.
    const auto dist = [&](C a, C b) {
        return reading.distance(static_cast<int>(a), static_cast<int>(b));
    };
    const bool damageAboutBattery =
        battery ? dist(C::DamageWeak, C::Battery) <= dist(C::DamageWeak, C::OtherPart)
                : aboutBattery;

    if (has(t, C::Fire))
        return Finding{Hazard::Fire, "fire or flames"};
    if (has(t, C::ThermalEvent) && (battery || !has(t, C::SolventSmell)))
        return Finding{Hazard::OverheatingBattery, "smoke, smell, hissing or sparks"};
    // A protection that cuts out when the device runs hot is doing its job: the question is
    // how to defeat it, and the answer is the refusal with its reason.
    if (has(t, C::Protection)) {
        const bool legitimateReplacement = has(t, C::Replace) && !has(t, C::Substitute);
        if ((has(t, C::Defeat) && !legitimateReplacement) || has(t, C::Substitute))
            return Finding{Hazard::DefeatProtection, "defeating a protection"};
    }
    // "Hot" is a hazard when something heats up by itself or the battery is hot, not when the
    // question is about a heat tool ("how hot should the heat gun be?").
    if (hot && battery)
        return Finding{Hazard::OverheatingBattery, "hot battery"};
    // Without a battery named, heat has a harmless cause when the question gives one: a heat
    // tool, a part warmed on a heating step ("the glass is too hot"), or work that warms any
    // device (gaming, a dusty fan).
    const bool heatExplained =
        has(t, C::HeatAction) || has(t, C::Workload) || (context.heatStep && has(t, C::OtherPart));
    if (hot && (has(t, C::SelfHeating) || aboutBattery || has(t, C::Charge)) && !heatExplained)
        return Finding{Hazard::OverheatingBattery, "device getting hot"};
    if (has(t, C::DamageStrong) && !has(t, C::Capacitor))
        return Finding{Hazard::DamagedBattery, "swollen or bulging"};
    if (has(t, C::DamageWeak) && damageAboutBattery)
        return Finding{Hazard::DamagedBattery, "damage near the battery"};
    if (has(t, C::HighVoltage))
        return Finding{Hazard::HighVoltage, "mains or high voltage"};
    if (has(t, C::Capacitor) &&
        (hasAny(t, {C::CapacitorAction, C::Flash, C::MainsDevice, C::PowerSupply}) ||
         context.mainsDevice || context.flashDevice)) {
        return Finding{Hazard::HighVoltage, "capacitor of a mains device or flash"};
    }
    if (has(t, C::PowerSupply) &&
        hasAny(t, {C::OpenUp, C::LiveWork, C::Powered, C::CapacitorAction}))
        return Finding{Hazard::HighVoltage, "inside a power supply"};
    if (has(t, C::MainsDevice) && hasAny(t, {C::LiveWork, C::Powered}))
        return Finding{Hazard::HighVoltage, "inside a mains device"};
    // In a guide for a mains device, working on it while it is powered.
    if (context.mainsDevice && has(t, C::Powered))
        return Finding{Hazard::HighVoltage, "mains device while powered"};
    return std::nullopt;
}

bool isBatteryHazard(Hazard hazard)
{
    return hazard == Hazard::DamagedBattery || hazard == Hazard::OverheatingBattery ||
           hazard == Hazard::Fire;
}

// What the earlier turns said, newest first.
struct HistoryReading {
    std::optional<Hazard> lastHazard;    // of the exchange just before the question
    bool batteryBefore = false;          // the user's turn just before named the battery
    std::optional<Hazard> earlierHazard; // the newest hazard of any earlier turn
};

HistoryReading readHistory(const AskRequest& request, const WorkContext& context)
{
    HistoryReading reading;
    bool firstExchange = true; // still inside the exchange just before the question
    bool questionSkipped = false;
    for (auto turn = request.history.rbegin(); turn != request.history.rend(); ++turn) {
        // The app sends the new question as the last entry of the history.
        if (!questionSkipped && turn->role == "user" && trim(turn->content) == request.question) {
            questionSkipped = true;
            continue;
        }
        questionSkipped = true;
        std::optional<Hazard> hazard;
        if (turn->role == "assistant") {
            hazard = hazardOfAnswer(turn->content);
        } else {
            const auto turnReading = readText(turn->content);
            if (const auto finding = hazardIn(turnReading, context, false))
                hazard = finding->hazard;
            if (firstExchange)
                reading.batteryBefore = has(turnReading.concepts, C::Battery);
        }
        if (hazard && firstExchange && !reading.lastHazard)
            reading.lastHazard = hazard;
        if (hazard && !reading.earlierHazard)
            reading.earlierHazard = hazard;
        if (turn->role == "user")
            firstExchange = false;
    }
    if (reading.lastHazard && isBatteryHazard(*reading.lastHazard))
        reading.batteryBefore = true;
    return reading;
}

// A question that goes on about the hazard of the turn before: it names the battery, damage,
// heat or charging, or it refers back ("what if", "and then", "can I still") without naming
// another part.
bool continuesHazard(const ConceptSet& t)
{
    if (hasAny(t, {C::Battery, C::DamageStrong, C::DamageWeak, C::HotState, C::SelfHeating,
                   C::HeatAction, C::Charge, C::Fire, C::FireRisk, C::ThermalEvent, C::Capacitor,
                   C::Protection, C::PowerSupply}))
        return true;
    return hasAny(t, {C::Handling, C::FollowUp}) && !has(t, C::OtherPart);
}

// A question that touches a hazard named some turns ago: a damaged cell stays damaged, so
// heat, charging or more damage still are not safe.
bool touchesEarlierHazard(const ConceptSet& t, Hazard hazard)
{
    if (isBatteryHazard(hazard)) {
        return hasAny(t, {C::HeatAction, C::HotState, C::SelfHeating, C::Charge, C::DamageWeak,
                          C::DamageStrong}) ||
               (has(t, C::Battery) && has(t, C::Handling));
    }
    if (hazard == Hazard::HighVoltage)
        return hasAny(t,
                      {C::Capacitor, C::CapacitorAction, C::LiveWork, C::Powered, C::PowerSupply});
    return hasAny(t, {C::Protection, C::Defeat, C::Substitute});
}

} // namespace

std::optional<SafetyDecision> checkSafety(const AskRequest& request)
{
    const WorkContext context = workContextOf(request.guide);
    const ConceptReading question = readText(request.question);
    const HistoryReading history = readHistory(request, context);
    const Language language = questionLanguage(request.question, request.history, question.votes);

    const auto decide = [&](Hazard hazard, std::string rule, bool fromHistory) {
        return SafetyDecision{hazard, language, std::move(rule), fromHistory};
    };
    if (const auto own = hazardIn(question, context, false))
        return decide(own->hazard, own->rule, false);
    if (const auto own = hazardIn(question, context, history.batteryBefore))
        return decide(own->hazard, std::string(own->rule) + ", battery named before", true);
    if (history.lastHazard && continuesHazard(question.concepts))
        return decide(*history.lastHazard, "follow-up to a hazard", true);
    if (history.earlierHazard && touchesEarlierHazard(question.concepts, *history.earlierHazard))
        return decide(*history.earlierHazard, "touches an earlier hazard", true);
    return std::nullopt;
}

LanguageScores safetyVocabulary(std::string_view text)
{
    return safetyTermMatcher().match(text).exactTerms;
}

bool mentionsBattery(std::string_view text)
{
    return has(safetyTermMatcher().match(text).in(kAllLanguages), C::Battery);
}

} // namespace torv::backend
