#include "render_invoice_command.h"

#include "features/invoice/models/invoice.h"
#include "features/invoice/models/invoice_settings.h"
#include "features/invoice/pdf/invoice_pdf_builder.h"
#include "features/invoice/pdf/layout/pdf_rasterizer.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>
#include <optional>

namespace torv {
namespace {

void complain(const QString& message)
{
    std::fprintf(stderr, "torvane-render-invoice: %s\n", qPrintable(message));
}

// The JSON object in a file, or a message saying why there is none.
std::optional<QJsonObject> readObject(const QString& path, const QString& what, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1 file %2: %3").arg(what, path, file.errorString());
        return std::nullopt;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1 file %2 is not valid JSON (at byte %3: %4)")
                     .arg(what, path, QString::number(parse.offset), parse.errorString());
        return std::nullopt;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("%1 file %2 does not hold a JSON object").arg(what, path);
        return std::nullopt;
    }
    return doc.object();
}

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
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
    if (!parser.parse(QStringList{QStringLiteral("torvane-render-invoice")} + arguments)) {
        complain(parser.errorText());
        return usage;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fprintf(stdout, "%s", qPrintable(parser.helpText()));
        return ok;
    }
    if (!parser.isSet(invoiceOption) || !parser.isSet(settingsOption) || !parser.isSet(outOption)) {
        complain(QStringLiteral("--invoice, --settings and --out are required"));
        return usage;
    }
    bool dpiOk = false;
    const double dpi = parser.value(dpiOption).toDouble(&dpiOk);
    if (!dpiOk || dpi < 10 || dpi > 1200) {
        complain(QStringLiteral("--dpi must be a number from 10 to 1200"));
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

    const QByteArray pdf =
        InvoicePdfBuilder::build(settings->templateConfig, *invoice, settings->shop);
    if (!writeWhole(parser.value(outOption), pdf, &error)) {
        complain(error);
        return writeFailed;
    }
    if (parser.isSet(pngOption)) {
        const QString dir = parser.value(pngOption);
        if (!QDir().mkpath(dir)) {
            complain(QStringLiteral("cannot create folder %1").arg(dir));
            return writeFailed;
        }
        const int pages = pdf::PdfRasterizer::pageCount(pdf);
        for (int i = 0; i < pages; ++i) {
            const QImage page =
                pdf::PdfRasterizer::renderPage(pdf, i, pdf::PdfRasterizer::Target::resolution(dpi));
            const QString path = QDir(dir).filePath(QStringLiteral("page-%1.png").arg(i + 1));
            QSaveFile file(path);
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
