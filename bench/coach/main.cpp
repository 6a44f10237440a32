// Scores the repair coach on the evaluation set in this folder (see README.md): every question
// goes to the server's chat function as the app sends it, every device name to its guide
// writer; each property is checked by its rule, the shares are printed per property and per
// language, and the run fails when a share is below its bar.
#include "answer_rules.h"
#include "coach_session.h"
#include "engine_figures.h"
#include "eval_run.h"
#include "eval_set.h"
#include "local_server.h"
#include "rules_check.h"
#include "run_options.h"
#include "run_report.h"
#include "score_board.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTextStream>

#include <memory>
#include <optional>

using namespace torv::coacheval;

namespace {

// The names that a bar may carry, in the order in which shares below their bar are listed at the
// end of a run.
const QStringList kAllProperties = kAnswerProperties + kGuideProperties;

// The file's bars with the command line's on top; throws on a bad one.
Bars barsOf(const RunOptions& options)
{
    // With --no-bars there is no file, so this starts empty and only the --bar items count.
    Bars bars;
    if (options.barsFile)
        bars = loadBars(*options.barsFile, kAllProperties);
    for (const QString& item : options.barOverrides) {
        // "name=85.5" splits into "name" and 85.5. Without a "=" the second section is empty, the
        // conversion fails and the item is rejected below.
        const QString name = item.section(u'=', 0, 0);
        bool number = false;
        const double value = item.section(u'=', 1).toDouble(&number);
        if (!kAllProperties.contains(name) || !number || value < 0 || value > 100)
            throw std::runtime_error(QString(u"bad --bar " + item).toStdString());
        // Insert replaces, so a --bar wins over the file's value and the last of several for one
        // property counts.
        bars.insert(name, value);
    }
    return bars;
}

// Milliseconds as seconds with one decimal: 12345 becomes "12.3".
QString seconds(qint64 ms) { return QString::number(ms / 1000.0, 'f', 1); }

} // namespace

// Loads the set, gets a server, collects all results, then scores and prints them. Problems with
// files, server or account return kSetupFailed; otherwise the result decides between kPassed and
// kBelowBar. Results go to stdout, problems to stderr.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const RunOptions options = parseRunOptions(app);
    // Both streams buffer and write what is left when they are destroyed. Leave main by return:
    // std::exit() would skip these destructors and lose text.
    QTextStream out(stdout);
    QTextStream err(stderr);
    QElapsedTimer clock;
    clock.start();

    // Optional because the rules only come into being inside the try block but are needed after
    // it.
    std::optional<AnswerRules> rules;
    EvalSet set;
    Bars bars;
    try {
        rules = AnswerRules::load(QDir(options.setDir).filePath(QStringLiteral("rules.json")));
        // The rules must be loaded first, since the set is read against their languages.
        set = loadEvalSet(options.setDir, rules->languages());
        bars = barsOf(options);
        // This mode ends before a server is started. The bars have been read by now, so a bad bars
        // file stops it too.
        if (options.checkRules) {
            const QStringList wrong =
                checkRules(*rules, set,
                           QDir(options.setDir).filePath(QStringLiteral("reference_answers.json")),
                           options.library);
            for (const QString& line : wrong)
                out << line << "\n";
            out << (wrong.isEmpty() ? "Every reference answer is judged as written.\n"
                                    : "Some reference answers are judged otherwise.\n");
            return wrong.isEmpty() ? kPassed : kBelowBar;
        }
    } catch (const std::exception& e) {
        err << "coach eval: " << e.what() << "\n";
        return kSetupFailed;
    }

    // Stays null when --url names a running server. Otherwise it must live until the engine
    // figures are read below, as its destructor ends the process and removes the data directory.
    std::unique_ptr<LocalServer> server;
    QUrl url(options.url);
    QString key = options.key;
    if (url.isEmpty()) {
        server = std::make_unique<LocalServer>(options.serverBinary);
        QString why;
        if (!server->start(options.serverArgs, &why)) {
            err << "coach eval: " << why << "\n";
            return kSetupFailed;
        }
        url = server->url();
        key = server->anonKey();
    }

    QList<AnswerResult> answers;
    QList<GuideResult> guides;
    qint64 questionsMs = 0;
    qint64 guidesMs = 0;
    try {
        // An exception from the session or from either half ends the run without scores. A single
        // failed question instead arrives as a result with its error set and is counted below.
        CoachSession session(url, key, std::chrono::seconds(options.timeoutSeconds));
        if (options.email.isEmpty())
            session.signUpFreshUser();
        else
            session.signIn(options.email, options.password);
        QElapsedTimer part;
        part.start();
        if (options.questions)
            answers = askAll(session, *rules, set.questions, options.only);
        // restart() returns the time so far and begins again at zero, so guidesMs covers the
        // guides alone. A half that is switched off leaves its list empty.
        questionsMs = part.restart();
        if (options.guides)
            guides = writeAll(session, set.devices);
        guidesMs = part.elapsed();
    } catch (const std::exception& e) {
        err << "coach eval: " << url.toString() << ": " << e.what() << "\n";
        return kSetupFailed;
    }

    ScoreBoard board;
    QStringList languages;
    int failedCalls = 0;
    for (const AnswerResult& r : answers) {
        // Languages are kept in order of first appearance, which becomes the row order of the
        // language table.
        if (!languages.contains(r.question.language))
            languages.append(r.question.language);
        failedCalls += r.error.isEmpty() ? 0 : 1;
        for (const Check& c : r.checks)
            board.add(c, r.question.language);
    }
    int written = 0;
    // Guide checks are added without a language: they count in the totals but get no row in the
    // language table.
    for (const GuideResult& r : guides) {
        written += r.outcome.guide ? 1 : 0;
        for (const Check& c : r.checks)
            board.add(c);
    }

    const QString where = !server ? QStringLiteral("a running server")
                          : options.serverArgs.isEmpty()
                              ? QStringLiteral("own server, local coach")
                              : u"own server, " + options.serverArgs.join(u' ');
    out << QStringLiteral("Coach evaluation against %1 (%2)\n").arg(url.toString(), where);
    if (options.questions) {
        out << QStringLiteral("\nAnswers: %1 questions in %2 s")
                   .arg(answers.size())
                   .arg(seconds(questionsMs));
        if (failedCalls > 0)
            out << QStringLiteral(", %1 calls failed (their checks fail)").arg(failedCalls);
        out << "\n";
        board.printTotals(out, kAnswerProperties, bars);
        out << "\nAnswers by language (passed/applicable)\n";
        board.printByGroup(out, kAnswerProperties, languages);
    }
    if (options.guides) {
        out << QStringLiteral("\nGuides: %1 device names, %2 guides written, in %3 s\n")
                   .arg(guides.size())
                   .arg(written)
                   .arg(seconds(guidesMs));
        board.printTotals(out, kGuideProperties, bars);
    }
    // Read while the server and its engine still run.
    const EngineFigures engine =
        server ? readEngineFigures(
                     static_cast<pid_t>(server->pid()),
                     QDir(server->dataDir()).filePath(QStringLiteral("coach-engine.log")))
               : EngineFigures{};
    printTimings(out, answers, guides, engine);
    if (options.failures)
        out << "\nFailed checks\n" << failedChecks(answers, guides);
    out << QStringLiteral("\nTotal %1 s\n").arg(seconds(clock.elapsed()));

    if (!options.report.isEmpty()) {
        QFile file(options.report);
        // Truncate replaces an earlier report. The report is written before the exit code is
        // settled, so a run that fails below still leaves one to read.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(QJsonDocument(reportJson(answers, guides)).toJson()) < 0) {
            err << "coach eval: cannot write " << options.report << ": " << file.errorString()
                << "\n";
            return kSetupFailed;
        }
    }
    // When no question got through, the shares say nothing about the coach, so this counts as a
    // setup failure and not as a missed bar. The test for an empty list matters with
    // --guides-only, where 0 failed calls would equal 0 answers.
    if (!answers.isEmpty() && failedCalls == answers.size()) {
        err << "coach eval: every question failed; is the server's coach reachable?\n";
        return kSetupFailed;
    }
    // A property without a single check in this run cannot fall below its bar, so with
    // --questions-only the bars of guide properties have no effect.
    const QStringList low = board.belowBars(kAllProperties, bars);
    if (!low.isEmpty()) {
        out << "Below the bar: " << low.join(QStringLiteral(", ")) << "\n";
        return kBelowBar;
    }
    out << (bars.isEmpty() ? "No bars checked.\n" : "Every bar is met.\n");
    return kPassed;
}
