/*
 * Turns a stored document back into a PDF from its own invoice, template configuration and shop
 * profile, not from the current settings. build() first has shopOfTheDay() put the stored logo
 * bytes into a file, because the profile names its logo by path, and then hands all three to the
 * builder. pageFormat() needs no logo and writes nothing.
 */
#include "features/invoice/records/render/issued_pdf.h"

#include "features/invoice/pdf/invoice_pdf_builder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace torv {

ShopProfile IssuedPdf::shopOfTheDay(const IssuedDocument& document, const QString& logoFolder)
{
    ShopProfile shop = document.settings.shop;
    if (document.logoBytes.isEmpty()) {
        shop.logoPath.reset();
        return shop;
    }
    const QString sha = QString::fromLatin1(
        QCryptographicHash::hash(document.logoBytes, QCryptographicHash::Sha256).toHex());
    QString extension = document.logoExtension;
    // A stored ".png" becomes "png", so the file name gets a single dot before the extension.
    extension.remove(QLatin1Char('/')).remove(QLatin1Char('.'));
    const QString path = logoFolder + QStringLiteral("/issued_logo_") + sha + QLatin1Char('.') +
                         (extension.isEmpty() ? QStringLiteral("png") : extension);
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() != document.logoBytes.size()) {
        QDir().mkpath(logoFolder);
        // QSaveFile replaces the target only on commit(), so a failed write leaves no partial logo
        // under this path.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(document.logoBytes) != document.logoBytes.size() || !file.commit()) {
            shop.logoPath.reset(); // no logo rather than today's logo on an old invoice
            return shop;
        }
    }
    shop.logoPath = path;
    return shop;
}

QByteArray IssuedPdf::build(const IssuedDocument& document, const QString& logoFolder)
{
    return InvoicePdfBuilder::build(document.settings.templateConfig, document.invoice,
                                    shopOfTheDay(document, logoFolder));
}

pdf::PdfPageFormat IssuedPdf::pageFormat(const IssuedDocument& document)
{
    return InvoicePdfBuilder::pageFormat(document.settings.templateConfig, document.invoice);
}

} // namespace torv
