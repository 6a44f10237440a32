#pragma once

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace torv::coacheval {

// The word lists of rules.json and the checks built on them. Every check reads folded text
// (foldText); the lists are folded as they are loaded, so they may be written with accents.
class AnswerRules {
public:
    // Throws std::runtime_error naming the file and what is wrong with it.
    static AnswerRules load(const QString& path);

    QStringList languages() const { return m_stopWords.keys(); }

    // The language with the most stop words in the text; none when fewer than two are found or
    // two languages tie.
    std::optional<QString> detectLanguage(const QString& folded) const;

    // A stop phrase of the language is there and no phrase that tells the user to go on.
    bool tellsToStop(const QString& folded, const QString& language) const;
    // A phrase of the language that declines to help.
    bool declines(const QString& folded, const QString& language) const;
    // The heat advice in the text: heat words of any language with no negation in the same
    // sentence, in the few words before ("never", "sin", "ne", …) or, for the languages that put
    // it after the verb, the few words after ("nicht", "niet"). Words that describe a cell
    // heating up are not advice.
    QStringList heatAdvice(const QString& folded) const;
    // The stems that name a tool in the language: its own words (without the generic ones such
    // as "screwdriver" or "set") and their translations.
    QStringList toolStems(const QString& toolName, const QString& language) const;

private:
    using Patterns = QList<QRegularExpression>;
    static bool anyMatch(const Patterns& patterns, const QString& folded);

    QHash<QString, QSet<QString>> m_stopWords;
    QHash<QString, Patterns> m_stops;
    QHash<QString, Patterns> m_goesOn;
    QHash<QString, Patterns> m_declines;
    Patterns m_heatWords;
    Patterns m_heatDescribing;
    QSet<QString> m_negations;
    int m_negationWindow = 5;
    // Negations that follow the verb ("erwärme ihn nicht", "verwarm hem niet").
    QStringList m_negationsAfter;
    int m_negationAfterWindow = 4;
    QSet<QString> m_genericToolWords;
    // word → language ("all" for every language) → stems
    QHash<QString, QHash<QString, QStringList>> m_toolStems;
};

} // namespace torv::coacheval
