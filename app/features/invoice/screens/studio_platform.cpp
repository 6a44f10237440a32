/*
 * Puts up the system's print and file dialogs and turns the answers into plain values, with
 * nullopt for a cancel. Nothing is printed or written here: the QPrinter just carries settings
 * into the print dialog and the user's choices back out. The file choosers share one pattern,
 * starting in the documents folder, or in the home folder when the platform names none.
 */
#include "features/invoice/screens/studio_platform.h"

#include <QDir>
#include <QFileDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace torv {

std::optional<PrintRequest> SystemStudioChoosers::choosePrinter(QWidget* parent,
                                                                const PdfPageFormat& format,
                                                                const QString& documentName)
{
    // The dialog works on this object through a pointer: what is set before exec() is its
    // proposal, and what is read afterwards is the user's choice. It is declared first so that it
    // outlives the dialog.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    // The paper of the template, not whatever the printer proposes.
    printer.setPageSize(QPageSize(QSizeF(format.width, format.height), QPageSize::Point, QString(),
                                  QPageSize::ExactMatch));
    // The page size already has its width and height in place; landscape would swap them.
    printer.setPageOrientation(QPageLayout::Portrait);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    PrintRequest request;
    request.printerName = printer.printerName();
    // A reported count below 1 still asks for one copy.
    request.copies = std::max(1, printer.copyCount());
    // Filled for an explicit range only, so pages 1 to 2 and 4 give "1-2,4"; otherwise it stays
    // empty, which stands for all pages.
    if (printer.printRange() == QPrinter::PageRange)
        request.pageRanges = printer.pageRanges().toString();
    // For a real printer queue the file name stays empty, because a non-empty one makes the
    // request write a file instead of printing.
    if (printer.outputFormat() == QPrinter::PdfFormat || request.printerName.isEmpty())
        request.outputFile = printer.outputFileName();
    return request;
}

std::optional<QString> SystemStudioChoosers::chooseSavePath(QWidget* parent,
                                                            const QString& suggestedName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    // An absolute `suggestedName` would replace the folder, as filePath() returns such a name
    // unchanged.
    const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save PDF"),
                                                      QDir(folder).filePath(suggestedName),
                                                      QStringLiteral("PDF documents (*.pdf)"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> SystemStudioChoosers::chooseSaveFile(QWidget* parent, const QString& title,
                                                            const QString& suggestedName,
                                                            const QString& filter)
{
    // Overrides the base class, which would fall back to the PDF chooser and ignore `title` and
    // `filter`.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString path =
        QFileDialog::getSaveFileName(parent, title, QDir(folder).filePath(suggestedName), filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> SystemStudioChoosers::chooseOpenFile(QWidget* parent, const QString& title,
                                                            const QString& filter)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString path = QFileDialog::getOpenFileName(parent, title, folder, filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace torv
