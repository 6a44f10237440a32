/*
 * Reduces text to a plain form and answers word questions on it. Folding comes first: the other
 * functions expect folded input, and comparing a folded text with an unfolded word would miss
 * accents and capitals. Cutting out copied passages gives folded text again, so its result can go
 * on to the word split or the stem search.
 */
#include "folded_text.h"

#include <QRegularExpression>

namespace torv::coacheval {

namespace {

// Letters that lose nothing to a decomposition but still differ from their plain form.
QString spelledOut(QChar c)
{
    switch (c.unicode()) {
    case u'ß': return QStringLiteral("ss");
    case u'ł': return QStringLiteral("l");
    case u'ø': return QStringLiteral("o");
    case u'æ': return QStringLiteral("ae");
    case u'œ': return QStringLiteral("oe");
    case u'đ': return QStringLiteral("d");
    case u'ı': return QStringLiteral("i");
    case u'’':
    case u'‘':
    case u'`': return QStringLiteral("'");
    case u'“':
    case u'”':
    case u'„': return QStringLiteral("\"");
    default: return QString(c);
    }
}

bool isWordChar(QChar c) { return c.isLetterOrNumber(); }

} // namespace

QString foldText(const QString& text)
{
    QString lower;
    lower.reserve(text.size());
    // Lowering first lets the switch list small letters alone: "Ł" becomes "ł" and then "l".
    for (const QChar c : text.toLower())
        lower += spelledOut(c);
    // Decomposition splits "é" into "e" and a combining mark, which the loop below can then drop.
    const QString decomposed = lower.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    bool space = false;
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c.isSpace()) {
            // A space is noted here and written only before the next kept character, so leading
            // and trailing white space vanish and a run shrinks to one space.
            space = !out.isEmpty();
            continue;
        }
        if (space)
            out += u' ';
        space = false;
        out += c;
    }
    return out;
}

QStringList foldedWords(const QString& folded)
{
    static const QRegularExpression word(QStringLiteral("[\\w]+(?:'[\\w]*)?"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    QStringList words;
    for (auto it = word.globalMatch(folded); it.hasNext();) {
        const QString w = it.next().captured(0);
        words.append(w);
        const qsizetype apostrophe = w.indexOf(u'\'');
        // The size test avoids a duplicate: a bare "l'" is already in the list as a whole.
        if (apostrophe > 0 && apostrophe + 1 < w.size())
            words.append(w.left(apostrophe + 1));
    }
    return words;
}

QString withoutCopies(const QString& foldedAnswer, const QStringList& texts)
{
    QString out = foldedAnswer;
    for (const QString& text : texts) {
        const QString copy = foldText(text);
        // The copy is replaced by a space, not by nothing, so the words on either side do not
        // merge into a new one.
        if (copy.size() >= 12) // short texts ("ok", "and then?") are words, not copies
            out.replace(copy, QStringLiteral(" "));
    }
    return out;
}

bool containsStem(const QString& folded, const QString& stem)
{
    // Besides having no meaning, an empty stem would make front() below invalid.
    if (stem.isEmpty())
        return false;
    bool digit = false;
    for (const QChar c : stem)
        digit = digit || c.isDigit();
    const bool wordAtStart = isWordChar(stem.front());
    if (!digit && stem.size() >= 4)
        return folded.contains(stem);
    // The stem is escaped so that a dot or plus in it matches literally. With its guards "t5" is
    // found in "a t5 bit" but not in "t50" or "pt5"; "gas" is found in "gasket" but not in
    // "vegas".
    QString pattern = QRegularExpression::escape(stem);
    if (wordAtStart)
        pattern.prepend(QStringLiteral("(?<![\\w])"));
    if (digit && isWordChar(stem.back()))
        pattern.append(QStringLiteral("(?![\\w])"));
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption)
        .match(folded)
        .hasMatch();
}

} // namespace torv::coacheval
