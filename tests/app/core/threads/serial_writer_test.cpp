// SerialWriter: the order its writes run in, what waits and what is dropped, holds and
// put-backs, and what happens to waiting writes when the writer is destroyed.
#include "core/threads/serial_writer.h"
#include "test_classes.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include <QCoro/QCoroSignal>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

using namespace torv;

// Holds a write until the test opens its gate.
class WriteGate : public QObject {
    Q_OBJECT
public:
    void open()
    {
        Q_EMIT opened();
        // The waiting write resumes through a queued call: run it now.
        QCoreApplication::sendPostedEvents(this);
    }
Q_SIGNALS:
    void opened();
};

class SerialWriterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row is a script run against one writer, and the log it must leave. Steps:
    //   "a"  queue write a      "a*" queue write a, held at its gate   "!a" queue a, which throws
    //   "open a"  open a's gate     "back a"  put write a back     "hold", "release", "drop"
    //   "destroy"  destroy the writer       "state"  log what the writer reports
    // The log has "a>" when a starts, "a<" when it ends, "drained" from the writer's callback.
    void serialWriterRunsWritesOneAtATime_data()
    {
        QTest::addColumn<bool>("latestOnly");
        QTest::addColumn<bool>("finishWaiting");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("log");
        const auto row = [](const char* name, bool latestOnly, bool finishWaiting,
                            const QString& script, const QString& log) {
            QTest::newRow(name) << latestOnly << finishWaiting << script.split(QStringLiteral(";"))
                                << log.split(QStringLiteral(";"));
        };
        row("the first write starts inside enqueue", false, false, "a*;state;open a;state",
            "a>;state: running;a<;drained;state: idle");
        row("latest only: the newest waiting write replaces the others", true, false,
            "a*;b;c;state;open a", "a>;state: running, waiting;a<;c>;c<;drained");
        row("all: every write, in the order queued", false, false, "a*;b;c;open a",
            "a>;a<;b>;b<;c>;c<;drained");
        row("a write queued behind a waiting one waits for it", false, false,
            "a*;b*;c;open a;state;open b", "a>;a<;b>;state: running, waiting;b<;c>;c<;drained");
        row("held: writes wait for the release", true, false, "hold;b;c;state;release",
            "state: waiting, held;c>;c<;drained");
        row("a hold taken during a write stops the queue after it", false, false,
            "a*;b;hold;open a;state;release", "a>;a<;state: waiting, held;b>;b<;drained");
        row("all: a write put back runs before the waiting ones", false, false,
            "a*;b;back x;open a", "a>;a<;x>;x<;b>;b<;drained");
        row("latest only: a write put back gives way to a newer one", true, false,
            "a*;b;back x;open a", "a>;a<;b>;b<;drained");
        row("latest only: a write put back with nothing newer runs", true, false,
            "a*;back x;open a", "a>;a<;x>;x<;drained");
        row("dropping the waiting writes lets the running one end", false, false,
            "a*;b;drop;open a", "a>;a<;drained");
        row("a write that throws does not hold up the next", false, false, "a*;!e;b;open a",
            "a>;a<;e>;b>;b<;drained");
        row("destroyed, dropping: the running write ends and nothing more starts", false, false,
            "a*;b;destroy;open a", "a>;a<");
        row("destroyed, finishing: the waiting writes still run", false, true,
            "a*;b;destroy;open a", "a>;a<;b>;b<");
    }

    void serialWriterRunsWritesOneAtATime()
    {
        QFETCH(bool, latestOnly);
        QFETCH(bool, finishWaiting);
        QFETCH(QStringList, script);
        QFETCH(QStringList, log);

        struct Trace {
            QStringList log;
            int running = 0;
            int mostAtOnce = 0;
        };
        auto trace = std::make_shared<Trace>();
        std::map<QString, std::unique_ptr<WriteGate>> gates;
        auto writer = std::make_unique<SerialWriter>(
            latestOnly ? SerialWriter::Waiting::LatestOnly : SerialWriter::Waiting::All,
            finishWaiting ? SerialWriter::OnDestroy::FinishWaiting
                          : SerialWriter::OnDestroy::DropWaiting);
        writer->setOnDrained([trace] { trace->log << QStringLiteral("drained"); });
        const auto write = [&](QString name) -> SerialWriter::Write {
            const bool throws = name.startsWith(QLatin1Char('!'));
            const bool gated = name.endsWith(QLatin1Char('*'));
            name.remove(QLatin1Char('!')).remove(QLatin1Char('*'));
            WriteGate* gate = nullptr;
            if (gated)
                gate = (gates[name] = std::make_unique<WriteGate>()).get();
            // Captures kept by the writer until the write has ended.
            return [trace, name, gate, throws]() -> QCoro::Task<void> {
                trace->log << name + QLatin1Char('>');
                trace->mostAtOnce = std::max(trace->mostAtOnce, ++trace->running);
                if (gate)
                    co_await qCoro(gate, &WriteGate::opened);
                --trace->running;
                if (throws)
                    throw std::runtime_error("refused");
                trace->log << name + QLatin1Char('<');
            };
        };
        for (const QString& step : std::as_const(script)) {
            const QString argument = step.section(QLatin1Char(' '), 1);
            if (step.startsWith(QLatin1String("open ")))
                gates.at(argument)->open();
            else if (step.startsWith(QLatin1String("back ")))
                writer->putBack(write(argument));
            else if (step == QLatin1String("hold"))
                writer->hold();
            else if (step == QLatin1String("release"))
                writer->release();
            else if (step == QLatin1String("drop"))
                writer->dropWaiting();
            else if (step == QLatin1String("destroy"))
                writer.reset();
            else if (step == QLatin1String("state")) {
                QStringList flags;
                if (writer->isRunning())
                    flags << QStringLiteral("running");
                if (writer->hasWaiting())
                    flags << QStringLiteral("waiting");
                if (writer->isHeld())
                    flags << QStringLiteral("held");
                trace->log << QStringLiteral("state: ") + (flags.isEmpty()
                                                               ? QStringLiteral("idle")
                                                               : flags.join(QStringLiteral(", ")));
            } else
                writer->enqueue(write(step));
        }
        QCOMPARE(trace->log, log);
        QCOMPARE(trace->mostAtOnce, 1);
    }
};

TORV_TEST_CLASS(SerialWriterTest);
#include "serial_writer_test.moc"
