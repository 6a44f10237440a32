/*
 * Turns the free text of a repair job into a guide search and into a pick from the shop's
 * services. Both paths cut text into lower-case words and compare those by their first five
 * letters. repairOf() maps a problem to one entry of a fixed list of repairs, and guideSearchFor()
 * joins that to the device's name. proposedServices() goes through repairOf() as well, so a
 * service can match by the repair's name though the customer never said it.
 */
#include "features/jobs/repair_matching.h"

#include <QRegularExpression>
#include <QSet>

#include <utility>

namespace torv {
namespace {

// Words that say a repair happens but not which one.
const QSet<QString>& genericWords()
{
    static const QSet<QString> words{
        QStringLiteral("replacement"), QStringLiteral("replace"), QStringLiteral("repair"),
        QStringLiteral("service"),     QStringLiteral("fee"),     QStringLiteral("fix"),
        QStringLiteral("new"),         QStringLiteral("and"),     QStringLiteral("the"),
        QStringLiteral("for"),         QStringLiteral("with"),    QStringLiteral("labor"),
        QStringLiteral("labour"),      QStringLiteral("part"),    QStringLiteral("parts"),
        QStringLiteral("back"),        QStringLiteral("front"),   QStringLiteral("port")};
    return words;
}

// Runs of letters and digits, in any script, lower-cased; everything else separates. "Won't
// charge" gives "won", "t" and "charge", and a blank text gives an empty list.
QStringList wordsOf(const QString& text)
{
    static const QRegularExpression split(QStringLiteral("[^\\p{L}\\p{N}]+"));
    return text.toLower().split(split, Qt::SkipEmptyParts);
}

// "battery" and "batteries", "charge" and "charging": one word for a matching purpose when
// they share their first five letters; shorter words must be equal.
bool sameWord(const QString& a, const QString& b)
{
    constexpr qsizetype stem = 5;
    // One short word is enough to ask for equality, so "mic" does not match "microphone" and both
    // have to stand in the hints.
    if (a.size() < stem || b.size() < stem)
        return a == b;
    return a.left(stem) == b.left(stem);
}

// The repairs guides name, each with the words that point to it.
const QList<std::pair<QString, QStringList>>& repairTerms()
{
    // The order of entries settles ties, since repairOf() returns the first one with a hit:
    // "cracked camera glass" is "back glass", because that entry stands before "camera".
    static const QList<std::pair<QString, QStringList>> terms{
        {QStringLiteral("battery"), {QStringLiteral("battery"), QStringLiteral("swollen")}},
        {QStringLiteral("screen"),
         {QStringLiteral("screen"), QStringLiteral("display"), QStringLiteral("lcd"),
          QStringLiteral("touch"), QStringLiteral("digitizer")}},
        {QStringLiteral("charging port"),
         {QStringLiteral("charging"), QStringLiteral("usb"), QStringLiteral("lightning")}},
        {QStringLiteral("back glass"), {QStringLiteral("glass")}},
        {QStringLiteral("camera"), {QStringLiteral("camera"), QStringLiteral("lens")}},
        {QStringLiteral("speaker"), {QStringLiteral("speaker"), QStringLiteral("sound")}},
        {QStringLiteral("microphone"), {QStringLiteral("microphone"), QStringLiteral("mic")}},
        {QStringLiteral("button"), {QStringLiteral("button")}},
    };
    return terms;
}

} // namespace

QString GuideSearch::text() const
{
    // A blank half is dropped before joining, so a job without a problem text searches for the
    // device alone, with no trailing space.
    return QStringList{device, repair}
        .filter(QRegularExpression(QStringLiteral("\\S")))
        .join(QLatin1Char(' '));
}

QString RepairMatching::repairOf(const QString& problem)
{
    const QStringList words = wordsOf(problem);
    for (const auto& [repair, hints] : repairTerms()) {
        for (const QString& word : words) {
            for (const QString& hint : hints) {
                if (sameWord(word, hint))
                    return repair;
            }
        }
    }
    // The customer's own words still make a usable search text; an empty problem stays empty.
    return problem.simplified();
}

GuideSearch RepairMatching::guideSearchFor(const RepairJob& job)
{
    return GuideSearch{job.device.displayName(), repairOf(job.problem)};
}

QList<FavoriteService> RepairMatching::proposedServices(const QStringList& texts,
                                                        const QList<FavoriteService>& services)
{
    QStringList said;
    for (const QString& text : texts) {
        said += wordsOf(text);
        // The repair the text points to, in the guides' words: "won't charge" is the
        // charging port.
        said += wordsOf(repairOf(text));
    }
    QList<FavoriteService> proposed;
    for (const FavoriteService& service : services) {
        bool matches = false;
        for (const QString& word : wordsOf(service.name)) {
            // Generic words are skipped by exact match, not by their stem, so another form of one
            // needs its own entry in the list. In "Charging port repair" just "charging" is left
            // to match on.
            if (word.size() < 3 || genericWords().contains(word))
                continue;
            for (const QString& other : said) {
                if (sameWord(word, other)) {
                    matches = true;
                    break;
                }
            }
            if (matches)
                break;
        }
        if (matches)
            proposed.append(service);
    }
    return proposed;
}

} // namespace torv
