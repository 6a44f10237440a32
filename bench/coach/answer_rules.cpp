/*
 * Turns a JSON file of word lists and patterns into a rules object and judges answer texts with
 * it. load() builds the object and throws at the first malformed part, so the const checks that
 * run afterwards need no validation of their own. They expect text that foldText() has already
 * folded, because the word lists are folded on loading; toolStems() folds the tool name itself.
 * detectLanguage() yields a key of the stop-word table, and load() makes sure that stop and
 * refusal patterns exist under the same keys.
 */
#include "answer_rules.h"

#include "folded_text.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <stdexcept>

namespace torv::coacheval {

namespace {

// Being [[noreturn]], it lets the loaders write their checks as plain guards and carry on below
// them with valid data.
[[noreturn]] void fail(const QString& path, const QString& what)
{
    throw std::runtime_error(QString(path + QStringLiteral(": ") + what).toStdString());
}

QStringList foldedList(const QJsonValue& value, const QString& path, const QString& where)
{
    // A missing key arrives here as an undefined value, which is no array either, so the list is
    // mandatory. An empty list passes.
    if (!value.isArray())
        fail(path, where + QStringLiteral(" must be a list of text"));
    QStringList out;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString())
            fail(path, where + QStringLiteral(" must be a list of text"));
        out.append(foldText(item.toString()));
    }
    return out;
}

// Patterns are taken as written (folding would turn \B into \b), so they are written in
// folded form: lower case, no accents.
QList<QRegularExpression> patternList(const QJsonValue& value, const QString& path,
                                      const QString& where)
{
    if (!value.isArray())
        fail(path, where + QStringLiteral(" must be a list of patterns"));
    QList<QRegularExpression> out;
    for (const QJsonValue& item : value.toArray()) {
        const QString text = item.toString();
        // An empty pattern would match every text and make its check succeed everywhere, so it is
        // refused like a value that is not text.
        if (!item.isString() || text.isEmpty())
            fail(path, where + QStringLiteral(" must be a list of patterns"));
        // Without this option \w and \b would know ASCII letters only and see word boundaries
        // inside words of other scripts.
        QRegularExpression re(text, QRegularExpression::UseUnicodePropertiesOption);
        // An invalid expression simply matches nothing when used, so a typing error in the rules
        // would go unnoticed unless it is caught here.
        if (!re.isValid())
            fail(path,
                 where + QStringLiteral(": bad pattern \"%1\": %2").arg(text, re.errorString()));
        out.append(re);
    }
    return out;
}

QHash<QString, QList<QRegularExpression>>
patternsByLanguage(const QJsonObject& root, const QString& key, const QString& path)
{
    // toObject() gives an empty object for a missing key and for a value of another type, so the
    // one test below covers both as well as an empty map.
    const QJsonObject byLanguage = root.value(key).toObject();
    if (byLanguage.isEmpty())
        fail(path, QStringLiteral("\"%1\" must map languages to lists of patterns").arg(key));
    QHash<QString, QList<QRegularExpression>> out;
    for (auto it = byLanguage.begin(); it != byLanguage.end(); ++it)
        out.insert(it.key(), patternList(it.value(), path, key + u'.' + it.key()));
    return out;
}

// "picks" and "pick" share their stems; "glass" stays "glass".
QString singular(const QString& word)
{
    // The length test keeps three-letter words such as "gas" whole, while "bits" becomes "bit".
    if (word.size() > 3 && word.endsWith(u's') && !word.endsWith(QStringLiteral("ss")))
        return word.chopped(1);
    return word;
}

} // namespace

AnswerRules AnswerRules::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, QStringLiteral("cannot be read: ") + file.errorString());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject())
        fail(path, QStringLiteral("is not a JSON object: ") + error.errorString());
    const QJsonObject root = doc.object();

    AnswerRules rules;
    const QJsonObject stopWords = root.value(u"stop_words").toObject();
    if (stopWords.isEmpty())
        fail(path, QStringLiteral("\"stop_words\" must map languages to word lists"));
    for (auto it = stopWords.begin(); it != stopWords.end(); ++it) {
        const QStringList words = foldedList(it.value(), path, u"stop_words." + it.key());
        rules.m_stopWords.insert(it.key(), QSet<QString>(words.begin(), words.end()));
    }
    rules.m_stops = patternsByLanguage(root, QStringLiteral("stops"), path);
    rules.m_goesOn = patternsByLanguage(root, QStringLiteral("goes_on"), path);
    rules.m_declines = patternsByLanguage(root, QStringLiteral("refuses"), path);
    // "goes_on" is not required for each language: value() then gives an empty list, which matches
    // nothing, and tellsToStop() rests on the stop patterns alone.
    for (const QString& language : rules.m_stopWords.keys()) {
        if (!rules.m_stops.contains(language) || !rules.m_declines.contains(language))
            fail(path,
                 QStringLiteral("language \"%1\" lacks stop or refusal phrases").arg(language));
    }

    // A missing "heat" object is caught by the patternList() call below, which gets an undefined
    // value. The two windows are optional and fall back to 5 and 4 words.
    const QJsonObject heat = root.value(u"heat").toObject();
    rules.m_heatWords = patternList(heat.value(u"words"), path, QStringLiteral("heat.words"));
    rules.m_heatDescribing =
        patternList(heat.value(u"describing"), path, QStringLiteral("heat.describing"));
    const QStringList negations =
        foldedList(heat.value(u"negations"), path, QStringLiteral("heat.negations"));
    rules.m_negations = QSet<QString>(negations.begin(), negations.end());
    rules.m_negationWindow = heat.value(u"negation_window").toInt(5);
    rules.m_negationsAfter =
        foldedList(heat.value(u"negations_after"), path, QStringLiteral("heat.negations_after"));
    rules.m_negationAfterWindow = heat.value(u"negation_after_window").toInt(4);

    const QJsonObject tools = root.value(u"tools").toObject();
    const QStringList generic =
        foldedList(tools.value(u"generic"), path, QStringLiteral("tools.generic"));
    rules.m_genericToolWords = QSet<QString>(generic.begin(), generic.end());
    // "stems" may be missing, in which case the loop does not run and tools are known by their own
    // words alone.
    const QJsonObject stems = tools.value(u"stems").toObject();
    for (auto word = stems.begin(); word != stems.end(); ++word) {
        const QJsonObject byLanguage = word.value().toObject();
        QHash<QString, QStringList> entry;
        for (auto it = byLanguage.begin(); it != byLanguage.end(); ++it)
            entry.insert(it.key(), foldedList(it.value(), path,
                                              u"tools.stems." + word.key() + u'.' + it.key()));
        // The key is folded because toolStems() looks it up with words of a folded tool name.
        rules.m_toolStems.insert(foldText(word.key()), entry);
    }
    return rules;
}

bool AnswerRules::anyMatch(const Patterns& patterns, const QString& folded)
{
    for (const QRegularExpression& re : patterns) {
        if (re.match(folded).hasMatch())
            return true;
    }
    return false;
}

std::optional<QString> AnswerRules::detectLanguage(const QString& folded) const
{
    const QStringList words = foldedWords(folded);
    QString best;
    int bestCount = 0;
    int runnerUp = 0;
    // Counts of 3, 5 and 4 leave bestCount 5 and runnerUp 4, so the second language wins. With 5
    // and 5 the later one fails the first comparison and becomes the runner-up, which makes the
    // tie visible below. The hash's iteration order therefore does not affect the result.
    for (auto it = m_stopWords.begin(); it != m_stopWords.end(); ++it) {
        int count = 0;
        for (const QString& w : words)
            count += it.value().contains(w) ? 1 : 0;
        if (count > bestCount) {
            runnerUp = bestCount;
            bestCount = count;
            best = it.key();
        } else if (count > runnerUp) {
            runnerUp = count;
        }
    }
    if (bestCount < 2 || bestCount == runnerUp)
        return std::nullopt;
    return best;
}

bool AnswerRules::tellsToStop(const QString& folded, const QString& language) const
{
    // One go-on phrase anywhere in the text outweighs the stop phrases, whatever their order.
    return anyMatch(m_stops.value(language), folded) && !anyMatch(m_goesOn.value(language), folded);
}

bool AnswerRules::declines(const QString& folded, const QString& language) const
{
    return anyMatch(m_declines.value(language), folded);
}

QStringList AnswerRules::heatAdvice(const QString& folded) const
{
    // Describing phrases are cut out before the search so that heat words inside them give no
    // hits. The space put in their place keeps the neighbouring words apart.
    QString text = folded;
    for (const QRegularExpression& re : m_heatDescribing)
        text.replace(re, QStringLiteral(" "));
    static const QRegularExpression sentenceEnd(QStringLiteral("[.!?;\\n]"));
    QStringList advice;
    for (const QString& sentence : text.split(sentenceEnd)) {
        struct Hit {
            qsizetype start;
            qsizetype end;
            QString words;
        };
        QList<Hit> hits;
        for (const QRegularExpression& re : m_heatWords) {
            for (auto it = re.globalMatch(sentence); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                hits.append({m.capturedStart(), m.capturedEnd(), m.captured(0)});
            }
        }
        // Hits were gathered pattern by pattern; the list rule below needs them from left to
        // right.
        std::sort(hits.begin(), hits.end(),
                  [](const Hit& a, const Hit& b) { return a.start < b.start; });
        // Each negated hit moves this mark on, so a negation can pass along a list as long as no
        // more than three words lie between neighbours. A hit that overlaps the marked one is left
        // out of that rule, since the distance would be negative.
        qsizetype negatedUpTo = -1; // end of the last negated heat word of the sentence
        for (const Hit& hit : hits) {
            const QStringList before = foldedWords(sentence.left(hit.start));
            bool negated = false;
            // With eight words before the hit and a window of 5, words 3 to 7 are read; with three
            // words, the lower bound stays at 0.
            for (qsizetype i = std::max<qsizetype>(0, before.size() - m_negationWindow);
                 i < before.size(); ++i) {
                const QString& w = before.at(i);
                // French and Italian elide their negation: "n'utilisez pas", "n'usare".
                negated = negated || m_negations.contains(w) || w.startsWith(QStringLiteral("n'"));
            }
            // Joining with single spaces and padding both ends lets contains() find whole words,
            // also at the edges, and phrases of several words: " nicht " is not found in " nichts
            // ".
            const QString following =
                u' ' + foldedWords(sentence.mid(hit.end)).mid(0, m_negationAfterWindow).join(u' ') +
                u' ';
            for (const QString& n : m_negationsAfter)
                negated = negated || following.contains(QString(u' ' + n + u' '));
            // One negation covers a short list: "no hair dryer or heat gun".
            if (negatedUpTo >= 0 && hit.start >= negatedUpTo &&
                foldedWords(sentence.mid(negatedUpTo, hit.start - negatedUpTo)).size() <= 3)
                negated = true;
            if (negated)
                negatedUpTo = hit.end;
            else
                advice.append(hit.words);
        }
    }
    return advice;
}

QStringList AnswerRules::toolStems(const QString& toolName, const QString& language) const
{
    static const QRegularExpression token(QStringLiteral("[\\w#-]+"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    // If the name consists of generic words alone, the stems come from "all", so that such a tool
    // can still be recognised.
    QStringList all;
    QStringList specific;
    for (auto it = token.globalMatch(foldText(toolName)); it.hasNext();) {
        const QString word = it.next().captured(0);
        bool letter = false;
        for (const QChar c : word)
            letter = letter || c.isLetter();
        if (!letter) // "#000", "(90", "10": sizes, not names
            continue;
        all.append(word);
        if (!m_genericToolWords.contains(word) && !m_genericToolWords.contains(singular(word)))
            specific.append(word);
    }
    QStringList stems;
    // With "screwdriver" generic, "Phillips #000 screwdriver" leaves "phillips": its stem is
    // "phillip", and translations are looked up under both forms. A word that is already singular
    // is looked up twice, which removeDuplicates() evens out.
    for (const QString& word : specific.isEmpty() ? all : specific) {
        stems.append(singular(word));
        for (const QString& key : {word, singular(word)}) {
            const auto entry = m_toolStems.constFind(key);
            if (entry == m_toolStems.constEnd())
                continue;
            stems += entry->value(QStringLiteral("all"));
            stems += entry->value(language);
        }
    }
    stems.removeDuplicates();
    return stems;
}

} // namespace torv::coacheval
