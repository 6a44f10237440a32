/*
 * Declares the command line, lets the parser process it and copies the values into a RunOptions.
 * Defaults for the set folder, server binary and sample library come from macros fixed at build
 * time. After the copy, combinations that contradict each other end the program with kSetupFailed,
 * so a caller only receives options that fit together.
 */
#include "run_options.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

#include <cstdlib>

namespace torv::coacheval {

RunOptions parseRunOptions(const QCoreApplication& app)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Scores the repair coach on the evaluation set. Without --url it starts its own "
        "torvane-backend (private data dir, free port, sample library); arguments after -- go to "
        "that server, e.g. -- --coach openai --coach-base-url URL --coach-model NAME."));
    p.addHelpOption();
    const QCommandLineOption set(QStringLiteral("set"), QStringLiteral("folder of the set"),
                                 QStringLiteral("dir"), QStringLiteral(TORV_COACH_SET_DIR));
    // No default is given to the parser because it depends on --set, which is known only after
    // parsing.
    const QCommandLineOption bars(QStringLiteral("bars"),
                                  QStringLiteral("bars file (default: <set>/bars.json)"),
                                  QStringLiteral("file"));
    const QCommandLineOption noBars(QStringLiteral("no-bars"), QStringLiteral("check no bar"));
    const QCommandLineOption bar(QStringLiteral("bar"),
                                 QStringLiteral("a bar in percent, over the file's; repeatable"),
                                 QStringLiteral("property=percent"));
    const QCommandLineOption url(QStringLiteral("url"), QStringLiteral("a running server"),
                                 QStringLiteral("url"));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("its anon key"),
                                 QStringLiteral("key"));
    const QCommandLineOption email(QStringLiteral("email"),
                                   QStringLiteral("sign in (default: sign up a new user)"),
                                   QStringLiteral("address"));
    const QCommandLineOption password(QStringLiteral("password"),
                                      QStringLiteral("password for --email"),
                                      QStringLiteral("password"));
    const QCommandLineOption binary(QStringLiteral("server-binary"),
                                    QStringLiteral("the server to start"), QStringLiteral("path"),
                                    QStringLiteral(TORV_BACKEND_BINARY));
    // The parser holds values as text, so the default is a string here and becomes a number
    // further down.
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("seconds per request (default 200)"),
                                     QStringLiteral("s"), QStringLiteral("200"));
    const QCommandLineOption only(QStringLiteral("only"),
                                  QStringLiteral("questions whose id starts with this (a "
                                                 "language: \"de\"); no device names"),
                                  QStringLiteral("prefix"));
    const QCommandLineOption questionsOnly(QStringLiteral("questions-only"),
                                           QStringLiteral("skip the device names"));
    const QCommandLineOption guidesOnly(QStringLiteral("guides-only"),
                                        QStringLiteral("skip the questions"));
    const QCommandLineOption failures(QStringLiteral("failures"),
                                      QStringLiteral("list every failed check with its answer"));
    const QCommandLineOption report(QStringLiteral("report"),
                                    QStringLiteral("write every answer and check as JSON"),
                                    QStringLiteral("file"));
    const QCommandLineOption check(
        QStringLiteral("check-rules"),
        QStringLiteral("score the reference answers instead (no server) and fail when a rule "
                       "judges one otherwise than the file says"));
    const QCommandLineOption library(QStringLiteral("library"),
                                     QStringLiteral("the sample library, for --check-rules"),
                                     QStringLiteral("file"), QStringLiteral(TORV_SAMPLE_LIBRARY));
    // The parser knows only the options added here, and they must be added before process(). A new
    // option needs its place in this list as well as its line below.
    for (const auto* o :
         {&set, &bars, &noBars, &bar, &url, &key, &email, &password, &binary, &timeout, &only,
          &questionsOnly, &guidesOnly, &failures, &report, &check, &library})
        p.addOption(*o);
    // This only shapes the help text. On the command line the "--" keeps the parser from taking
    // the server's options, such as --coach, for its own.
    p.addPositionalArgument(QStringLiteral("-- server args"),
                            QStringLiteral("arguments for the started server"));
    // Prints and exits by itself on --help or an unknown option, so the code below only sees a
    // command line that parsed.
    p.process(app);

    RunOptions o;
    o.setDir = p.value(set);
    // --no-bars wins over --bars and leaves barsFile unset. Otherwise "--set sets/a" alone gives
    // sets/a/bars.json.
    if (!p.isSet(noBars))
        o.barsFile =
            p.isSet(bars) ? p.value(bars) : QDir(o.setDir).filePath(QStringLiteral("bars.json"));
    o.barOverrides = p.values(bar);
    o.url = p.value(url);
    o.key = p.value(key);
    o.email = p.value(email);
    o.password = p.value(password);
    o.serverBinary = p.value(binary);
    // A bare word in front of the "--" is positional too and ends up among the server arguments.
    o.serverArgs = p.positionalArguments();
    // toInt() gives 0 for text that is not a number, so such a value, like 0 or a negative one,
    // becomes 1 second.
    o.timeoutSeconds = std::max(1, p.value(timeout).toInt());
    o.only = p.value(only);
    o.questions = !p.isSet(guidesOnly);
    // --only selects by question id, which device names do not have, so it switches the guides
    // off: "--only de" leaves questions true and guides false.
    o.guides = !p.isSet(questionsOnly) && o.only.isEmpty();
    o.failures = p.isSet(failures);
    o.report = p.value(report);
    o.checkRules = p.isSet(check);
    o.library = p.value(library);
    // True when exactly one of the two is given: a running server needs its key, and a key without
    // a URL has no server to go to. showHelp() does not return.
    if (o.url.isEmpty() != o.key.isEmpty())
        p.showHelp(kSetupFailed);
    // With a URL no server is started, so there would be nothing to pass the arguments to.
    if (!o.url.isEmpty() && !o.serverArgs.isEmpty()) {
        // The stream is a temporary that is destroyed, and so flushed, at the end of this
        // statement, before std::exit() runs.
        QTextStream(stderr) << "server arguments need a server of our own: drop --url or them\n";
        std::exit(kSetupFailed);
    }
    return o;
}

} // namespace torv::coacheval
