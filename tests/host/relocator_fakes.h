#pragma once

// Fakes for the system parts the relocators use. Each appends what it was asked to do to one
// shared list of events, so a test row can state the whole sequence.
#include "host_processes.h"
#include "relocator.h"

#include <QSet>
#include <QStringList>

#include <memory>

namespace torv::host::testing {

// A relocator that answers from fields and counts the moves it was asked for.
class FixedRelocator final : public Relocator {
public:
    QString bundleLocation() const override { return location; }
    bool isProperlyInstalled() override { return properlyInstalled; }
    bool ensureProperlyInstalled() override
    {
        ++moves;
        return moved;
    }

    QString location = QStringLiteral("/opt/Torvane AI");
    bool properlyInstalled = true;
    bool moved = false;
    int moves = 0;
};

// Records every program; the ones in `failing` cannot start.
class RecordingProcesses final : public HostProcesses {
public:
    explicit RecordingProcesses(std::shared_ptr<QStringList> events)
        : m_events(std::move(events))
    {
    }

    bool run(const QString& program, const QStringList& arguments, QString* error) override
    {
        return record(QString(), program, arguments, error);
    }
    bool startDetached(const QString& program, const QStringList& arguments,
                       QString* error) override
    {
        return record(QStringLiteral("detached "), program, arguments, error);
    }

    QSet<QString> failing;

private:
    bool record(const QString& how, const QString& program, const QStringList& arguments,
                QString* error)
    {
        *m_events << how + program + QStringLiteral(" | ") + arguments.join(QStringLiteral(" | "));
        if (!failing.contains(program))
            return true;
        *error = QStringLiteral("No such file or directory");
        return false;
    }

    std::shared_ptr<QStringList> m_events;
};

inline RelocatorLog recordingLog(std::shared_ptr<QStringList> events)
{
    return [events](QtMsgType, const QString& line) { *events << QStringLiteral("log ") + line; };
}

} // namespace torv::host::testing
