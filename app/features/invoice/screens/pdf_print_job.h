#pragma once

#include "core/app_export.h"
#include "features/invoice/models/paper_size_config.h"
#include "features/invoice/screens/studio_platform.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <functional>

namespace torv {

// Hands PDF bytes to the printing system as they are (vector, no page images): `lp` sends them
// to the chosen CUPS queue with the copies and pages of the print dialog. A request for a file
// writes the bytes there instead.
class TORV_APP_EXPORT PdfPrintJob : public QObject {
    Q_OBJECT
public:
    // `done(ok)` runs once, on this object's thread, unless the job is deleted first.
    static PdfPrintJob* start(const QByteArray& pdf, const PrintRequest& request,
                              const PdfPageFormat& format, const QString& title,
                              std::function<void(bool ok)> done, QObject* parent = nullptr);

    // The `lp` arguments for a request (the bytes go to its standard input).
    static QStringList lpArguments(const PrintRequest& request, const PdfPageFormat& format,
                                   const QString& title);
    // The program that submits jobs; TORV_LP_PROGRAM overrides it.
    static QString lpProgram();

private:
    PdfPrintJob(std::function<void(bool)> done, QObject* parent);
    void finish(bool ok);

    std::function<void(bool)> m_done;
};

// Writes `bytes` to `path`, replacing an existing file only once every byte is written.
bool writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace torv
