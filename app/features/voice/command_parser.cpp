#include "features/voice/voice_command.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace torv {

namespace {

// Lower case, punctuation dropped, single spaces; "step 3." and "Step three!" read alike.
QString normalised(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c == QLatin1Char('\''))
            out += c.toLower();
        else
            out += QLatin1Char(' ');
    }
    return out.simplified();
}

// Words people put around a command that change nothing.
const QStringList& fillers()
{
    static const QStringList words{
        QStringLiteral("okay"), QStringLiteral("ok"),   QStringLiteral("please"),
        QStringLiteral("now"),  QStringLiteral("um"),   QStringLiteral("uh"),
        QStringLiteral("hey"),  QStringLiteral("so"),   QStringLiteral("the"),
        QStringLiteral("and"),  QStringLiteral("velka")};
    return words;
}

QString withoutFillers(const QString& text)
{
    QStringList kept;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!fillers().contains(word))
            kept << word;
    return kept.join(QLatin1Char(' '));
}

// A step number said as digits or as a word; 0 when it is neither. Whisper writes small
// numbers as words ("step two") as often as digits.
int numberOf(const QString& word)
{
    bool ok = false;
    const int digits = word.toInt(&ok);
    if (ok)
        return digits > 0 ? digits : 0;
    static const QHash<QString, int> words{
        {QStringLiteral("one"), 1},       {QStringLiteral("first"), 1},
        {QStringLiteral("two"), 2},       {QStringLiteral("to"), 2},
        {QStringLiteral("too"), 2},       {QStringLiteral("second"), 2},
        {QStringLiteral("three"), 3},     {QStringLiteral("third"), 3},
        {QStringLiteral("four"), 4},      {QStringLiteral("for"), 4},
        {QStringLiteral("fourth"), 4},    {QStringLiteral("five"), 5},
        {QStringLiteral("fifth"), 5},     {QStringLiteral("six"), 6},
        {QStringLiteral("sixth"), 6},     {QStringLiteral("seven"), 7},
        {QStringLiteral("seventh"), 7},   {QStringLiteral("eight"), 8},
        {QStringLiteral("eighth"), 8},    {QStringLiteral("nine"), 9},
        {QStringLiteral("ninth"), 9},     {QStringLiteral("ten"), 10},
        {QStringLiteral("tenth"), 10},    {QStringLiteral("eleven"), 11},
        {QStringLiteral("twelve"), 12},   {QStringLiteral("thirteen"), 13},
        {QStringLiteral("fourteen"), 14}, {QStringLiteral("fifteen"), 15},
        {QStringLiteral("sixteen"), 16},  {QStringLiteral("seventeen"), 17},
        {QStringLiteral("eighteen"), 18}, {QStringLiteral("nineteen"), 19},
        {QStringLiteral("twenty"), 20},
    };
    return words.value(word, 0);
}

VoiceCommand command(VoiceCommand::Kind kind) { return VoiceCommand{kind, 0, {}}; }

} // namespace

namespace {

VoiceCommand parseOne(const QString& transcript)
{
    using Kind = VoiceCommand::Kind;
    const QString heard = normalised(transcript);

    // "ask …" first: the question itself may contain any other command's words.
    // Whisper writes a short "ask" as "asked" as often as not.
    static const QRegularExpression ask(QStringLiteral("^(?:(?:okay|ok|hey|so) )*(?:ask|asks|"
                                                       "asked|ask velka|ask the coach) (.+)$"));
    const QRegularExpressionMatch asked = ask.match(heard);
    if (asked.hasMatch()) {
        // The question keeps the words as said, without the leading "ask".
        const QString raw = transcript.simplified();
        static const QRegularExpression askWord(QStringLiteral("\\bask(?:s|ed)?\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch word = askWord.match(raw);
        QString question = raw.mid(word.capturedEnd()).trimmed();
        while (!question.isEmpty() && !question.front().isLetterOrNumber())
            question.remove(0, 1);
        if (question.startsWith(QStringLiteral("Velka"), Qt::CaseInsensitive))
            question = question.mid(5).trimmed();
        if (!question.isEmpty())
            return VoiceCommand{Kind::Ask, 0, question};
    }

    const QString words = withoutFillers(heard);
    // "… to step N" with any one word before "to": "go" is often heard as "code" or "so".
    static const QRegularExpression goTo(QStringLiteral(
        "^(?:go to |go |jump to |skip to |open |\\w+ to )?step (?:number )?(\\w+)$"));
    const QRegularExpressionMatch step = goTo.match(words);
    if (step.hasMatch()) {
        // "step done" is no number: it falls through to the phrases.
        const int number = numberOf(step.captured(1));
        if (number > 0)
            return VoiceCommand{Kind::GoToStep, number, {}};
    }

    static const QHash<QString, Kind> phrases{
        {QStringLiteral("next"), Kind::Next},
        {QStringLiteral("next step"), Kind::Next},
        {QStringLiteral("step done"), Kind::Next},
        {QStringLiteral("done"), Kind::Next},
        {QStringLiteral("continue"), Kind::Next},
        {QStringLiteral("go on"), Kind::Next},
        {QStringLiteral("back"), Kind::Back},
        {QStringLiteral("go back"), Kind::Back},
        {QStringLiteral("previous"), Kind::Back},
        {QStringLiteral("previous step"), Kind::Back},
        {QStringLiteral("step back"), Kind::Back},
        {QStringLiteral("repeat"), Kind::Repeat},
        {QStringLiteral("repeat that"), Kind::Repeat},
        {QStringLiteral("say again"), Kind::Repeat},
        {QStringLiteral("say that again"), Kind::Repeat},
        {QStringLiteral("again"), Kind::Repeat},
        {QStringLiteral("what tools"), Kind::WhatTools},
        {QStringLiteral("which tools"), Kind::WhatTools},
        {QStringLiteral("what tools do i need"), Kind::WhatTools},
        {QStringLiteral("what tools are needed"), Kind::WhatTools},
        {QStringLiteral("tools"), Kind::WhatTools},
        {QStringLiteral("stop reading"), Kind::StopReading},
        {QStringLiteral("stop"), Kind::StopReading},
        {QStringLiteral("quiet"), Kind::StopReading},
        {QStringLiteral("be quiet"), Kind::StopReading},
        {QStringLiteral("silence"), Kind::StopReading},
        {QStringLiteral("stop talking"), Kind::StopReading},
    };
    const auto found = phrases.constFind(words);
    return found == phrases.cend() ? VoiceCommand{} : command(*found);
}

} // namespace

VoiceCommand parseVoiceCommand(const QString& transcript)
{
    const VoiceCommand whole = parseOne(transcript);
    if (whole.kind != VoiceCommand::Kind::None)
        return whole;
    // Whisper sometimes puts a stray fragment before the command ("do. Next."): the last
    // sentence that is a command is the one meant. A question is only ever taken whole.
    static const QRegularExpression sentenceEnd(QStringLiteral("[.!?]+"));
    const QStringList sentences = transcript.split(sentenceEnd, Qt::SkipEmptyParts);
    if (sentences.size() < 2)
        return whole;
    for (qsizetype i = sentences.size() - 1; i >= 0; --i) {
        const VoiceCommand one = parseOne(sentences[i]);
        if (one.kind != VoiceCommand::Kind::None && one.kind != VoiceCommand::Kind::Ask)
            return one;
    }
    return whole;
}

} // namespace torv
