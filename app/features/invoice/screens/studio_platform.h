#pragma once

#include "core/app_export.h"
#include "features/invoice/models/paper_size_config.h"

#include <QString>

#include <optional>

class QWidget;

namespace torv {

// Where a document goes after the system print dialog: a printer queue with the copies and
// pages chosen there, or a file when the user picked printing to a file.
struct PrintRequest {
    QString printerName;
    int copies = 1;
    QString pageRanges; // "1-2,4"; empty for all pages
    QString outputFile; // non-empty: write the PDF there instead of printing
};

// The two platform choosers of the studio. Widget tests answer them with a fake; everything
// after the choice runs for real.
class StudioChoosers {
public:
    virtual ~StudioChoosers() = default;
    // The system print dialog for a document of `format` named `documentName`; nothing when
    // the user cancels.
    virtual std::optional<PrintRequest> choosePrinter(QWidget* parent, const PdfPageFormat& format,
                                                      const QString& documentName) = 0;
    // The save-file chooser with `suggestedName`; nothing when the user cancels.
    virtual std::optional<QString> chooseSavePath(QWidget* parent,
                                                  const QString& suggestedName) = 0;
    // The save-file chooser for other files than PDFs (exports, backups), titled `title`
    // with one file type `filter` ("CSV files (*.csv)"). By default the PDF chooser's answer.
    virtual std::optional<QString> chooseSaveFile(QWidget* parent, const QString& title,
                                                  const QString& suggestedName,
                                                  const QString& filter)
    {
        Q_UNUSED(title);
        Q_UNUSED(filter);
        return chooseSavePath(parent, suggestedName);
    }
    // The open-file chooser (a backup to restore); nothing when the user cancels.
    virtual std::optional<QString> chooseOpenFile(QWidget* parent, const QString& title,
                                                  const QString& filter)
    {
        Q_UNUSED(parent);
        Q_UNUSED(title);
        Q_UNUSED(filter);
        return std::nullopt;
    }
};

// QPrintDialog and QFileDialog.
class TORV_APP_EXPORT SystemStudioChoosers final : public StudioChoosers {
public:
    std::optional<PrintRequest> choosePrinter(QWidget* parent, const PdfPageFormat& format,
                                              const QString& documentName) override;
    std::optional<QString> chooseSavePath(QWidget* parent, const QString& suggestedName) override;
    std::optional<QString> chooseSaveFile(QWidget* parent, const QString& title,
                                          const QString& suggestedName,
                                          const QString& filter) override;
    std::optional<QString> chooseOpenFile(QWidget* parent, const QString& title,
                                          const QString& filter) override;
};

} // namespace torv
