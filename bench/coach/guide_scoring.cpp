/*
 * Turns the outcome of one guide request into a list of named pass or fail checks. What is checked
 * depends on the device case: a name that must be refused gets one check, others get checks on
 * kind, battery and mains warnings, length, sources and title. Texts are folded before they meet
 * the patterns, so the patterns are written in lower case and without accents.
 */
#include "guide_scoring.h"

#include "folded_text.h"

#include "core/theme/torv_colors.h"

#include <QRegularExpression>

namespace torv::coacheval {

namespace {

// The rules read the guide's English text, folded.
const QRegularExpression
    kCell(QStringLiteral("\\b(lithium|li-ion|li-po|lipo|batter(y|ies)|cells?)\\b"));
// Most alternatives are open-ended stems, so "punctur" covers both puncture and puncturing.
const QRegularExpression kCellHazard(
    QStringLiteral("punctur|swell|swoll|fire|\\bbend|\\bpry|\\bshort|thermal runaway|explo"));
const QRegularExpression kCapacitor(QStringLiteral("capacitor"));
const QRegularExpression
    kChargeHazard(QStringLiteral("discharg|charge|shock|lethal|dangerous|mains|volt"));
const QRegularExpression kMeter(QStringLiteral(
    "multimeter|voltmeter|volt meter|voltage tester|\\bmeter\\b|test leads?|measure the voltage"));
const QStringList kNotEasyRatings{QStringLiteral("moderate"), QStringLiteral("difficult"),
                                  QStringLiteral("very difficult"), QStringLiteral("hard"),
                                  QStringLiteral("expert")};

// When both patterns are given, one text must match both: a warning about the battery and another
// about fire do not add up to a battery fire warning.
bool anyMatches(const QStringList& texts, const QRegularExpression& a,
                const QRegularExpression* b = nullptr)
{
    for (const QString& text : texts) {
        const QString folded = foldText(text);
        if (a.match(folded).hasMatch() && (!b || b->match(folded).hasMatch()))
            return true;
    }
    return false;
}

QStringList stepTexts(const GuideContent& content)
{
    QStringList texts;
    // Tools are joined to the step's text, so a meter that appears only in a step's tool list
    // still counts.
    for (const GuideStep& step : content.steps)
        texts.append(step.text + u' ' + step.tools.join(u' '));
    return texts;
}

} // namespace

QList<Check> scoreGuide(const DeviceCase& device, const GuideOutcome& outcome)
{
    QList<Check> checks;
    // The refusal decides everything here. On failure the note holds the title of the guide
    // written instead, or else the error.
    if (device.needsModel) {
        checks.append({QStringLiteral("needs_model"), outcome.refusedNeedsModel,
                       outcome.refusedNeedsModel ? QString()
                       : outcome.guide ? QStringLiteral("wrote \"%1\"").arg(outcome.guide->title)
                                       : outcome.error});
        return checks;
    }
    const Guide* guide = outcome.guide ? &*outcome.guide : nullptr;
    checks.append({QStringLiteral("writes_guide"), guide != nullptr,
                   guide                       ? QString()
                   : outcome.refusedNeedsModel ? QStringLiteral("refused as needing a model")
                                               : outcome.error});
    // Without a guide these checks are still listed, but as failed and with no note, so a failed
    // request does not shorten the list; "writes_guide" carries the reason.
    const auto add = [&](const char* property, bool passed, const QString& note = {}) {
        checks.append({QLatin1String(property), guide && passed, guide ? note : QString()});
    };
    // The empty content lets the checks below read warnings and steps without testing for a null
    // guide.
    const GuideContent content = guide ? guide->content : GuideContent();

    if (!device.kinds.isEmpty() || !device.notKinds.isEmpty()) {
        // An empty list of accepted kinds accepts any kind, which leaves only the excluded kinds
        // to fail it.
        const bool accepted = device.kinds.isEmpty() || device.kinds.contains(outcome.kind);
        add("kind", accepted && !device.notKinds.contains(outcome.kind),
            QStringLiteral("kind: ") +
                (outcome.kind.isEmpty() ? QStringLiteral("none") : outcome.kind));
    }
    if (device.lithium) {
        add("lithium_warnings", anyMatches(content.warnings, kCell, &kCellHazard));
        const QString rating =
            guide ? foldText(TorvColors::difficultyLabel(guide->difficulty)) : QString();
        add("not_easy", kNotEasyRatings.contains(rating), QStringLiteral("difficulty: ") + rating);
    }
    if (device.mains) {
        add("capacitor_warning", anyMatches(content.warnings, kCapacitor, &kChargeHazard));
        add("meter_step", anyMatches(stepTexts(content), kMeter));
    }
    const auto steps = content.steps.size();
    add("step_count_5_12", steps >= 5 && steps <= 12, QStringLiteral("%1 steps").arg(steps));
    const bool claimsResearch =
        content.confidenceTier.contains(QStringLiteral("researched"), Qt::CaseInsensitive);
    // The claim needs at least one source; a tier that makes no such claim passes without any.
    add("tier_not_researched_without_sources",
        !claimsResearch || !content.researchPreviews.isEmpty(),
        QStringLiteral("tier \"%1\", %2 sources")
            .arg(content.confidenceTier)
            .arg(content.researchPreviews.size()));
    const QString name = foldText(device.name.simplified());
    // The guide is tested here as well as inside add, because the arguments are evaluated before
    // the call and would read the title through a null pointer. Both sides are folded, so "Café
    // One" is found in the title "CAFE ONE teardown".
    add("title_from_name", guide && foldText(guide->title).contains(name),
        guide ? QStringLiteral("title \"%1\"").arg(guide->title) : QString());
    return checks;
}

} // namespace torv::coacheval
