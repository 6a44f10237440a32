/*
 * Turns the results of a finished run into a text list of failed checks and into a JSON report.
 * Both only read the checks stored in the results and score nothing again.
 */
#include "run_report.h"

#include <QJsonArray>
#include <QTextStream>

namespace torv::coacheval {

namespace {

// Keyed by property, so a case can show one check per property; of two with the same name the last
// would remain.
QJsonObject checksJson(const QList<Check>& checks)
{
    QJsonObject out;
    for (const Check& c : checks)
        out.insert(c.property, QJsonObject{{QStringLiteral("passed"), c.passed},
                                           {QStringLiteral("note"), c.note}});
    return out;
}

void listFailures(QTextStream& out, const QString& id, const QList<Check>& checks,
                  const QString& answer)
{
    // The failures are collected first so that a case without any prints nothing at all.
    QStringList failed;
    for (const Check& c : checks) {
        if (!c.passed)
            failed.append(c.note.isEmpty() ? c.property : c.property + u" (" + c.note + u')');
    }
    if (failed.isEmpty())
        return;
    // Passing both strings to one arg() fills both places at once, so a "%1" inside a note stays
    // as it is.
    out << QStringLiteral("  %1: %2\n").arg(id, failed.join(QStringLiteral("; ")));
    // A null string means that there is no answer to show, as for guides. Line breaks are folded
    // into spaces and the text is cut at 400 characters to keep it on one line.
    if (!answer.isNull())
        out << QStringLiteral("      answer: %1\n").arg(answer.simplified().left(400));
}

} // namespace

QString failedChecks(const QList<AnswerResult>& answers, const QList<GuideResult>& guides)
{
    QString text;
    QTextStream out(&text);
    // A failed call shows its error in place of the answer.
    for (const AnswerResult& r : answers)
        listFailures(out, r.question.id, r.checks,
                     r.error.isEmpty() ? r.answer : u"ERROR " + r.error);
    for (const GuideResult& r : guides)
        listFailures(out, r.device.name, r.checks, QString());
    out.flush();
    return text;
}

// Passed checks are included as well. A half that was not run gives an empty array, and a device
// without a guide has an empty title.
QJsonObject reportJson(const QList<AnswerResult>& answers, const QList<GuideResult>& guides)
{
    QJsonArray questions;
    for (const AnswerResult& r : answers)
        questions.append(QJsonObject{{QStringLiteral("id"), r.question.id},
                                     {QStringLiteral("lang"), r.question.language},
                                     {QStringLiteral("question"), r.question.question},
                                     {QStringLiteral("answer"), r.answer},
                                     {QStringLiteral("error"), r.error},
                                     {QStringLiteral("checks"), checksJson(r.checks)}});
    QJsonArray devices;
    for (const GuideResult& r : guides)
        devices.append(QJsonObject{
            {QStringLiteral("name"), r.device.name},
            {QStringLiteral("title"), r.outcome.guide ? r.outcome.guide->title : QString()},
            {QStringLiteral("kind"), r.outcome.kind},
            {QStringLiteral("refused_needs_model"), r.outcome.refusedNeedsModel},
            {QStringLiteral("error"), r.outcome.error},
            {QStringLiteral("checks"), checksJson(r.checks)}});
    return {{QStringLiteral("questions"), questions}, {QStringLiteral("devices"), devices}};
}

} // namespace torv::coacheval
