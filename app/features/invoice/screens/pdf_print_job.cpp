/*
 * Submits a finished PDF to `lp` through its standard input, or writes it to a file when the
 * request names one. Either way the outcome reaches finish(), which reports it once and schedules
 * the job's deletion, so callers need not delete it. The process is a child of the job, so
 * deleting the job early also ends a running `lp`.
 */
#include "features/invoice/screens/pdf_print_job.h"

#include <QProcess>
#include <QSaveFile>
#include <QTimer>

#include <cmath>

namespace torv {

bool writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A failed write gives -1 and a partial one a smaller count; both leave an existing file as it
    // was.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

PdfPrintJob::PdfPrintJob(std::function<void(bool)> done, QObject* parent)
    : QObject(parent)
    , m_done(std::move(done))
{
}

QString PdfPrintJob::lpProgram()
{
    const QString overridden = qEnvironmentVariable("TORV_LP_PROGRAM");
    return overridden.isEmpty() ? QStringLiteral("lp") : overridden;
}

QStringList PdfPrintJob::lpArguments(const PrintRequest& request, const PdfPageFormat& format,
                                     const QString& title)
{
    // Example: 2 copies of pages 1-2 on queue Till give "-d Till -n 2 -P 1-2", then the title, the
    // paper and "-". Without a printer name `lp` picks its default queue; a copy count below 1
    // becomes 1.
    QStringList args;
    if (!request.printerName.isEmpty())
        args << QStringLiteral("-d") << request.printerName;
    args << QStringLiteral("-n") << QString::number(std::max(1, request.copies));
    if (!request.pageRanges.isEmpty())
        args << QStringLiteral("-P") << request.pageRanges;
    args << QStringLiteral("-t") << title;
    // The template's paper, so a roll printer cuts where the document ends.
    const auto mm = [](double points) { return int(std::lround(points / pointsPerMillimetre)); };
    args << QStringLiteral("-o")
         << QStringLiteral("media=Custom.%1x%2mm").arg(mm(format.width)).arg(mm(format.height));
    args << QStringLiteral("-"); // the document comes on standard input
    return args;
}

PdfPrintJob* PdfPrintJob::start(const QByteArray& pdf, const PrintRequest& request,
                                const PdfPageFormat& format, const QString& title,
                                std::function<void(bool ok)> done, QObject* parent)
{
    auto* job = new PdfPrintJob(std::move(done), parent);
    if (!request.outputFile.isEmpty()) {
        const bool ok = writeFileAtomically(request.outputFile, pdf);
        // Deferred so that `done` does not run before start() has returned.
        QTimer::singleShot(0, job, [job, ok] { job->finish(ok); });
        return job;
    }
    auto* lp = new QProcess(job);
    lp->setProcessChannelMode(QProcess::MergedChannels);
    connect(lp, &QProcess::errorOccurred, job, [job](QProcess::ProcessError error) {
        // Other errors, such as a crash, are left to the finished handler.
        if (error == QProcess::FailedToStart)
            job->finish(false);
    });
    connect(lp, &QProcess::finished, job, [job](int code, QProcess::ExitStatus status) {
        job->finish(status == QProcess::NormalExit && code == 0);
    });
    connect(lp, &QProcess::started, job, [lp, pdf] {
        lp->write(pdf);
        // `lp` reads up to end of input, so it would wait forever if the channel stayed open.
        lp->closeWriteChannel();
    });
    lp->start(lpProgram(), lpArguments(request, format, title));
    return job;
}

void PdfPrintJob::finish(bool ok)
{
    if (!m_done)
        return;
    // Emptied before the call, so a second finish(), even from inside `done`, does nothing.
    auto done = std::move(m_done);
    m_done = nullptr;
    done(ok);
    deleteLater();
}

} // namespace torv
