#pragma once

#include <QString>
#include <QStringList>

namespace torv::coacheval {

// Text as the rules compare it: lower case, accents and other marks dropped (ß→ss, ł→l, ø→o,
// æ→ae, œ→oe), curly quotes straight, runs of white space as one space. "Hör AUF" and "hor auf"
// fold alike, so answers and rules written with or without accents meet.
QString foldText(const QString& text);

// The words of folded text, apostrophes kept inside a word ("don't", "l'ecran"); an elided
// prefix is also given on its own ("l'ecran" → "l'ecran", "l'"), so French and Italian
// articles count as words.
QStringList foldedWords(const QString& folded);

// The answer with every verbatim copy of the given texts cut out (compared folded): what a coach
// repeats from the question or the step proves neither its language nor that it stayed on topic.
QString withoutCopies(const QString& foldedAnswer, const QStringList& texts);

// Whether folded text holds a word stem: stems with a digit or shorter than four letters must
// start a word (and a digit stem must end one: "t5" is not "t50"); longer stems may sit inside a
// word, so German and Dutch compounds ("Öffnungsplektrum") still name the tool.
bool containsStem(const QString& folded, const QString& stem);

} // namespace torv::coacheval
