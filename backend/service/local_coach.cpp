/*
 * Answers repair questions from fixed advice combined with the guide and step in the request. A
 * question is first reduced to one intent by keyword, and that intent picks the advice, which is
 * then extended with the step's text, its tools or a guide warning. Nothing is stored between
 * calls, so the request alone determines the answer. Guide writing is handed on to the local guide
 * writer.
 */
#include "service/local_coach.h"

#include "service/coach_knowledge.h"
#include "service/local_guide_writer.h"
#include "util/text.h"

#include <array>

namespace torv::backend {

namespace {

// Joins as prose: three items give "a, b and c", two give "a and b", one stands alone, and an
// empty list gives an empty string.
std::string joinList(const std::vector<std::string>& items)
{
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += i + 1 == items.size() ? " and " : ", ";
        out += items[i];
    }
    return out;
}

// Matches substrings, not whole words, so a stem such as "reassembl" covers "reassemble" and
// "reassembly". The text must already be lower case, as the word lists are.
bool containsAny(const std::string& text, std::initializer_list<std::string_view> words)
{
    for (auto w : words) {
        if (text.find(w) != std::string::npos)
            return true;
    }
    return false;
}

// Lower-cases a copy for matching but returns the warning as written. The first match in guide
// order wins; no match gives an empty string, which the caller tests for.
std::string firstWarningAbout(const std::vector<std::string>& warnings,
                              std::initializer_list<std::string_view> words)
{
    for (const auto& w : warnings) {
        if (containsAny(toLowerAscii(w), words))
            return w;
    }
    return {};
}

} // namespace

// The first matching group wins, so the order of the tests is the priority between intents. "The
// battery cable is stuck" names three groups and is answered as BatterySafety.
QuestionIntent classifyQuestion(std::string_view question)
{
    const std::string q = toLowerAscii(question);
    // Tested first so that a question mentioning a hazard gets the safety advice, whatever else it
    // asks about.
    if (containsAny(q, {"swollen", "swell", "puncture", "fire", "smoke", "battery", "safe", "shock",
                        "capacitor", "voltage", "danger", "burn"})) {
        return QuestionIntent::BatterySafety;
    }
    // Ahead of the part names, so "the screw won't turn" gets advice on stuck parts rather than on
    // sorting screws. Spellings without the apostrophe are listed as well.
    if (containsAny(q, {"stuck", "won't", "wont", "will not", "seized", "stripped", "can't",
                        "cannot", "cant ", "doesn't budge", "not budging", "too tight", "resist",
                        "not coming", "won t"})) {
        return QuestionIntent::Stuck;
    }
    if (containsAny(
            q, {"heat", "adhesive", "glue", "hot", "hair dryer", "hairdryer", "iopener", "warm"})) {
        return QuestionIntent::HeatAdhesive;
    }
    if (containsAny(q, {"reassembl", "put it back", "put back", "back together", "close it",
                        "reinstall", "refit"})) {
        return QuestionIntent::Reassembly;
    }
    if (containsAny(q, {"connector", "cable", "ribbon", "flex", "zif", "latch", "plug"}))
        return QuestionIntent::Connector;
    if (containsAny(q, {"screw", "bolt"}))
        return QuestionIntent::Screws;
    // Near the end because "which" and "driver" are broad: "which cable goes first" has already
    // been taken by Connector, and "which screw" by Screws.
    if (containsAny(q, {"tool", "screwdriver", "bit", "driver", "spudger", "pick", "what do i need",
                        "which"})) {
        return QuestionIntent::Tool;
    }
    return QuestionIntent::General;
}

GuideDraft LocalCoach::writeGuide(const GuideRequest& request) { return writeLocalGuide(request); }

std::string LocalCoach::answer(const AskRequest& request)
{
    const auto& g = request.guide;
    const auto& k = categoryForDevice(g.title);
    // Both a step number and its text are needed, because the branches below quote the text. Step
    // 0 means the work has not begun.
    const bool onStep = g.currentStep > 0 && !g.stepText.empty();
    const std::string where =
        onStep ? "On step " + std::to_string(g.currentStep) + " of " + std::to_string(g.totalSteps)
               : "Before you start";
    // The current step's tools are preferred; the guide's whole list serves before the start or
    // when the step names none.
    const auto& tools = onStep && !g.stepTools.empty() ? g.stepTools : g.toolsNeeded;
    std::string out;

    switch (classifyQuestion(request.question)) {
    case QuestionIntent::Tool:
        out = tools.empty()
                  ? where + " no special tool is listed: a plastic opening tool and a precision "
                            "screwdriver set cover most of it."
                  : where + " use " + joinList(tools) + ".";
        out += " Match the screwdriver bit to the screw head exactly and press down firmly while "
               "turning, so the "
               "head does not strip.";
        break;
    case QuestionIntent::Stuck:
        out = "Stop and don't force it. ";
        out += onStep ? "For this step (" + g.stepText +
                            "), check for a hidden screw or clip you may have missed. "
                      : "Check for hidden screws under labels, rubber feet or pads. ";
        out += "If a part is glued, warm it again for a minute and work the adhesive with a pick "
               "rather than "
               "levering harder. For a stripped screw, press a wide rubber band between the bit "
               "and the head, or "
               "use a screw extractor.";
        break;
    case QuestionIntent::HeatAdhesive:
        out = "Warm the area evenly until it is hot to the touch but not painful (about 80 °C), "
              "for one to two "
              "minutes, and re-heat whenever the glue stiffens. Keep picks shallow so you only cut "
              "adhesive, and "
              "leave picks in the seam so it cannot reseal.";
        if (onStep)
            out += " " + where + ": " + g.stepText;
        break;
    // The braces give w its own scope; without them the later case labels would jump past its
    // initialisation, which C++ rejects.
    case QuestionIntent::BatterySafety: {
        out = "Safety first: disconnect the battery before unplugging any other cable, and never "
              "puncture, bend or "
              "pry against the cell. If it is swollen, hot or smells sweet, stop, move it to a "
              "non-flammable "
              "surface and take it to a battery recycler.";
        // Adds the guide's own warning to the general advice, so hazards specific to this device,
        // such as a charged capacitor, are quoted too.
        const auto w = firstWarningAbout(g.warnings, {"battery", "charge", "capacitor", "lithium"});
        if (!w.empty())
            out += " This guide warns: " + w;
        break;
    }
    case QuestionIntent::Screws:
        out = "Keep the screws in the exact pattern you removed them, on a magnetic mat or taped "
              "to a sketch: "
              "screws of different lengths in the wrong hole can pierce a board or screen.";
        // Uses the step's tools directly instead of the fallback list, since the sentence names
        // the driver for this very step.
        if (onStep && !g.stepTools.empty())
            out += " " + where + " the driver you need is: " + joinList(g.stepTools) + ".";
        break;
    case QuestionIntent::Connector:
        out = "Lift press-fit connectors straight up from their edge with a spudger, never by the "
              "cable. For ribbon "
              "cables, flip the small latch up first, then slide the cable out flat. When "
              "reconnecting, align it and "
              "press until it clicks.";
        break;
    case QuestionIntent::Reassembly:
        out = "Reassemble in reverse order: reconnect every cable before the battery, put each "
              "screw back in its "
              "original hole, and power the device on to test before you seal or glue anything.";
        break;
    case QuestionIntent::General:
        // On a step its text leads; before the start the guide's goal does, or the category's
        // opening tip when the goal is empty.
        out = onStep ? where + ": " + g.stepText
                     : where + ": " + (g.goal.empty() ? k.openingTip : g.goal);
        if (!tools.empty())
            out += " Tools: " + joinList(tools) + ".";
        out += " " + k.openingTip;
        break;
    }
    // Before the first step the guide's leading warning is added to the answer. BatterySafety is
    // left out because that branch has already looked for a fitting warning to quote.
    if (g.currentStep == 0 && !g.warnings.empty() &&
        classifyQuestion(request.question) != QuestionIntent::BatterySafety) {
        out += " Read the warning before starting: " + g.warnings.front();
    }
    return out;
}

} // namespace torv::backend
