/*
 * Turns a stored invoice and the studio settings into a PDF and, on request, one PNG for each
 * page. Control runs straight down run(): parse the options, read and check both JSON files, check
 * the paper, refuse an output that would hit an input, and only then lay out and write. The first
 * problem ends the run with one message on standard error and an exit code that tells wrong usage,
 * bad input and failed writing apart. Nothing is written before all checks on the input and the
 * PDF path have passed, but a failure among the page images leaves the finished PDF in place.
 */
#include "render_invoice_command.h"

#include "features/invoice/models/invoice.h"
#include "features/invoice/models/invoice_settings.h"
#include "features/invoice/pdf/invoice_pdf_builder.h"
#include "features/invoice/pdf/layout/pdf_rasterizer.h"
#include "features/invoice/pdf/regular_file.h"
#include "output_checks.h"

#include <QCommandLineParser>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>
#include <optional>

namespace torv {
namespace {

// Messages go to standard error under the tool's name, with the line break added here; standard
// output carries only the help text.
void complain(const QString& message)
{
    std::fprintf(stderr, "torvane-render-invoice: %s\n", qPrintable(message));
}

// Stored invoices and settings are a few kilobytes; this leaves room for thousands of lines.
constexpr qint64 kMaxInputBytes = 8 * 1024 * 1024;

// The JSON object in a file, or a message saying why there is none.
std::optional<QJsonObject> readObject(const QString& path, const QString& what, QString* error)
{
    // The caller prints *error whenever nothing is returned, so each failing path has to leave a
    // message there, and error must not be null.
    const std::optional<QByteArray> bytes = readRegularFile(path, kMaxInputBytes, what, error);
    if (!bytes)
        return std::nullopt;
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &parse);
    // The arg() call with several texts fills all places in one pass, so a path that itself
    // contains "%3" is shown unchanged.
    if (parse.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1 file %2 is not valid JSON (at byte %3: %4)")
                     .arg(what, path, QString::number(parse.offset), parse.errorString());
        return std::nullopt;
    }
    // An array at the top level is valid JSON and passes the parse check, but fromJson() of the
    // invoice and settings takes an object.
    if (!doc.isObject()) {
        *error = QStringLiteral("%1 file %2 does not hold a JSON object").arg(what, path);
        return std::nullopt;
    }
    return doc.object();
}

// Why the paper cannot be laid out, or an empty text. Printing refuses a custom size outside
// the printable range, and so does the command; the customizer refuses a negative margin or
// one that leaves too little to print on, and so does the command, with the same text.
QString paperProblem(const InvoiceTemplateConfig& config, const Invoice& invoice)
{
    // The checks run from the plain settings to the computed page, and the first one that fails
    // supplies the text. The custom size is tested only for the Custom kind, so odd custom values
    // left beside another preset do no harm.
    const PaperSizeConfig& paper = config.paper;
    if (paper.kind == PaperPresetKind::Custom && !paper.isValidCustomSize())
        return QStringLiteral("paper.customWidthMm x paper.customHeightMm of %1 x %2 mm is "
                              "outside 20..2000 x 20..5000 mm")
            .arg(paper.customWidthMm)
            .arg(paper.customHeightMm);
    // The customizer's own check and text.
    if (const QString margin = paper.marginProblem(); !margin.isEmpty())
        return QStringLiteral("paper.marginMm: %1").arg(margin);
    // The margin has passed on its own by now; this measures it against the page this invoice
    // would get. The format is in points, so the message divides back to millimetres: a width of
    // 226.8 points is shown as 80.0.
    const pdf::PdfPageFormat format = InvoicePdfBuilder::pageFormat(config, invoice);
    if (!format.hasPrintableArea())
        return QStringLiteral("paper.marginMm of %1 mm leaves no printable area on a page of "
                              "%2 x %3 mm")
            .arg(paper.marginMm)
            .arg(format.width / pdf::kPointsPerMm, 0, 'f', 1)
            .arg(format.height / pdf::kPointsPerMm, 0, 'f', 1);
    return {};
}

// Through a temporary file in the same folder, renamed over the target only when complete;
// the temporary file is removed when anything fails.
bool writeWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    // The order matters: a failed open or a short write stops before commit(), the step that
    // replaces the target. QSaveFile then drops its temporary file when it goes out of scope, and
    // an older file at the path stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

int RenderInvoiceCommand::run(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Renders a stored invoice to PDF with the studio settings."));
    const QCommandLineOption invoiceOption(
        QStringLiteral("invoice"), QStringLiteral("Stored invoice JSON."), QStringLiteral("FILE"));
    const QCommandLineOption settingsOption(QStringLiteral("settings"),
                                            QStringLiteral("Studio settings JSON."),
                                            QStringLiteral("FILE"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("PDF file to write."),
                                       QStringLiteral("FILE.pdf"));
    const QCommandLineOption pngOption(QStringLiteral("png-dir"),
                                       QStringLiteral("Folder for page images (page-1.png, ...)."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption dpiOption(QStringLiteral("dpi"),
                                       QStringLiteral("Resolution of the page images (96)."),
                                       QStringLiteral("N"), QStringLiteral("96"));
    parser.addOptions({invoiceOption, settingsOption, outOption, pngOption, dpiOption});
    parser.addHelpOption();
    // parse() expects the program name first, and the arguments arrive without it. Unlike
    // process(), it returns on an error, so run() keeps control of the message and the exit code.
    if (!parser.parse(QStringList{QStringLiteral("torvane-render-invoice")} + arguments)) {
        complain(parser.errorText());
        return usage;
    }
    // Tested before the required options, so that --help works alone. An unknown option beside it
    // has already failed in parse().
    if (parser.isSet(QStringLiteral("help"))) {
        std::fprintf(stdout, "%s", qPrintable(parser.helpText()));
        return ok;
    }
    if (!parser.isSet(invoiceOption) || !parser.isSet(settingsOption) || !parser.isSet(outOption)) {
        complain(QStringLiteral("--invoice, --settings and --out are required"));
        return usage;
    }
    // The value is checked even without --png-dir, where it is not used; the default of 96 passes.
    // "150.5" is accepted, "abc" fails the conversion and "5" the range.
    bool dpiOk = false;
    const double dpi = parser.value(dpiOption).toDouble(&dpiOk);
    // Written so that NaN fails too: every comparison with it is false.
    if (!dpiOk || !(dpi >= 10 && dpi <= 1200)) {
        complain(QStringLiteral("--dpi must be a number from 10 to 1200 (got \"%1\")")
                     .arg(parser.value(dpiOption)));
        return usage;
    }

    QString error;
    const std::optional<QJsonObject> invoiceJson =
        readObject(parser.value(invoiceOption), QStringLiteral("invoice"), &error);
    if (!invoiceJson) {
        complain(error);
        return badInput;
    }
    const std::optional<Invoice> invoice = Invoice::fromJson(*invoiceJson);
    if (!invoice) {
        complain(QStringLiteral("invoice file %1 is not a stored invoice (a value has the wrong "
                                "type or a line has no id)")
                     .arg(parser.value(invoiceOption)));
        return badInput;
    }
    const std::optional<QJsonObject> settingsJson =
        readObject(parser.value(settingsOption), QStringLiteral("settings"), &error);
    if (!settingsJson) {
        complain(error);
        return badInput;
    }
    const std::optional<InvoiceSettings> settings = InvoiceSettings::fromJson(*settingsJson);
    if (!settings) {
        complain(
            QStringLiteral("settings file %1 is not studio settings (a value has the wrong type)")
                .arg(parser.value(settingsOption)));
        return badInput;
    }

    // Needs both files, as the page format is worked out from the settings and the invoice
    // together. The message names the settings file, where the paper values come from.
    const QString paper = paperProblem(settings->templateConfig, *invoice);
    if (!paper.isEmpty()) {
        complain(QStringLiteral("settings file %1: %2").arg(parser.value(settingsOption), paper));
        return badInput;
    }

    // Every file the command reads, so that no output replaces one of them.
    QStringList inputs{parser.value(invoiceOption), parser.value(settingsOption)};
    // The logo is a third input only when it is switched on and has a path; otherwise its file
    // does not limit where the output may go.
    if (settings->templateConfig.showLogo && settings->shop.logoPath)
        inputs.append(*settings->shop.logoPath);
    const QString out = parser.value(outOption);
    // Checked before the layout, so a refused path costs no rendering and leaves the file there
    // untouched.
    if (const QString refused = refusedOutput(out, QStringLiteral("--out"), inputs);
        !refused.isEmpty()) {
        complain(refused);
        return usage;
    }

    const QByteArray pdf =
        InvoicePdfBuilder::build(settings->templateConfig, *invoice, settings->shop);
    // An empty result is the builder's sign of failure; written out, it would replace the target
    // with an empty file.
    if (pdf.isEmpty()) {
        complain(QStringLiteral("the invoice could not be laid out"));
        return badInput;
    }
    if (!writeWhole(out, pdf, &error)) {
        complain(error);
        return writeFailed;
    }
    if (parser.isSet(pngOption)) {
        const QString dir = parser.value(pngOption);
        // mkpath() also succeeds when the folder already exists, so a second run into the same
        // folder works.
        if (!QDir().mkpath(dir)) {
            complain(QStringLiteral("cannot create folder %1").arg(dir));
            return writeFailed;
        }
        const int pages = pdf::PdfRasterizer::pageCount(pdf);
        // Pages count from 0 for the rasterizer and from 1 in the file names: three pages give
        // page-1.png to page-3.png.
        for (int i = 0; i < pages; ++i) {
            const QImage page =
                pdf::PdfRasterizer::renderPage(pdf, i, pdf::PdfRasterizer::Target::resolution(dpi));
            const QString path = QDir(dir).filePath(QStringLiteral("page-%1.png").arg(i + 1));
            // Each image path is checked as its name becomes known. The PDF just written joins the
            // inputs here: with --out DIR/page-1.png and --png-dir DIR, the first image would
            // otherwise replace it.
            if (const QString refused =
                    refusedOutput(path, QStringLiteral("page image"), inputs + QStringList{out});
                !refused.isEmpty()) {
                complain(refused);
                return writeFailed;
            }
            QSaveFile file(path);
            // A page that failed to render is caught before a file is opened for it. Each image is
            // committed on its own, so those of earlier pages remain when a later one fails.
            if (page.isNull() || !file.open(QIODevice::WriteOnly) || !page.save(&file, "PNG") ||
                !file.commit()) {
                complain(QStringLiteral("cannot write %1").arg(path));
                return writeFailed;
            }
        }
    }
    return ok;
}

} // namespace torv
