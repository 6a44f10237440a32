#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/prctl.h>

// The real host program, started as another start of the app. Its runtime dir is the test's
// own, so it finds the instance the test claimed there and no other.
struct HostStart {
    QTemporaryDir runtimeDir;

    QString instanceName() const
    {
        return runtimeDir.filePath(QStringLiteral("torvane-ai-%1").arg(::getuid()));
    }

    void start(QProcess& process, const QStringList& arguments) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        process.start(QStringLiteral(TORV_HOST_BINARY), arguments);
    }

    // Runs a second start to its end while this process's event loop keeps answering it.
    // The exit code, or -1 when it did not end within the bound (a fault, not a timing check).
    int run(const QStringList& arguments) const
    {
        QProcess process;
        start(process, arguments);
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000)) {
            process.kill();
            process.waitForFinished(3000);
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};
