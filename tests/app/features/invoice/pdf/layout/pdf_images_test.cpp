/*
 * Builds invoice PDFs with generated logo pictures and checks how the writer stores those
 * pictures: how many pixels, under which filter, in which colour space. The big pictures are
 * written to m_dir before the tests run, and the data rows name them by file; the other tests make
 * a small picture of their own. The bytes from InvoicePdfBuilder::build are searched for image
 * dictionaries, whose sizes are held against the print size that InvoicePdfBuilder::layout gives
 * for the same invoice. The receipt test also renders the finished page and looks at its pixels.
 */
#include "pdf_images_test.h"
#include "test_classes.h"

#include "invoice_fixtures.h"

#include "features/invoice/pdf/invoice_pdf_builder.h"
#include "features/invoice/pdf/layout/pdf_image_encoding.h"
#include "features/invoice/pdf/layout/pdf_rasterizer.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace torv;

namespace {

// Filled by position from the four captures in imageObjects, so the order of the fields must match
// the order of the groups in the pattern.
struct ImageObject {
    int width = 0;
    int height = 0;
    QString colorSpace;
    QString filter;
};

// The image objects of a document written by the PDF writer.
QList<ImageObject> imageObjects(const QByteArray& pdf)
{
    // The pattern expects these keys in this order with single spaces between them. A change in
    // how the writer lays out the dictionary makes images vanish from the list, which the tests
    // notice as a wrong count.
    static const QRegularExpression re(
        QStringLiteral("/Subtype /Image /Width (\\d+) /Height (\\d+) /ColorSpace /(\\w+) "
                       "/BitsPerComponent 8 /Filter /(\\w+)"));
    QList<ImageObject> out;
    // Latin-1 turns each byte into one character, so the binary streams between the dictionaries
    // cannot upset the decoding.
    for (const QRegularExpressionMatch& m : re.globalMatch(QString::fromLatin1(pdf)))
        out.append({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3), m.captured(4)});
    return out;
}

// A photograph-like picture: smooth colour gradients with fine grain, which neither JPEG
// nor PNG compresses away.
QImage photo(int width, int height, bool alpha = false)
{
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A fixed seed gives the same pixels, and so comparable file sizes, on every run.
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top six bits give 0 to 63, shifted here to -32 to 31.
            const int grain = int(seed >> 26) - 32;
            // Halfway across 3000 pixels red starts at 1500 * 255 / 3000 = 127, and a grain of 10
            // makes it 137. The clamp matters near the edges, where the sum would leave 0 to 255.
            // With alpha the left quarter is fully transparent: x below 256 at a width of 1024.
            line[x] =
                qRgba(std::clamp(x * 255 / width + grain, 0, 255),
                      std::clamp(y * 255 / height + grain, 0, 255),
                      std::clamp(128 + grain * 2, 0, 255), alpha ? (x < width / 4 ? 0 : 255) : 255);
        }
    }
    return image;
}

ShopProfile shopWithLogo(const QString& path)
{
    ShopProfile shop = test::sampleShop();
    shop.logoPath = path;
    return shop;
}

// The size the logo prints at in the template's layout.
QSizeF printedLogoSize(const InvoiceTemplateConfig& config, const Invoice& invoice,
                       const ShopProfile& shop)
{
    // Takes the first image in page order, in points. Without one the result is an empty size,
    // which the caller has to rule out before using it as a limit.
    for (const pdf::PdfPage& page : InvoicePdfBuilder::layout(config, invoice, shop).pages) {
        for (const pdf::DrawOp& op : page.ops) {
            if (op.kind == pdf::DrawOp::Kind::Image)
                return op.bounds.size();
        }
    }
    return {};
}

} // namespace

void TestPdfImages::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QImage big = photo(3000, 2000);
    QVERIFY(big.save(m_dir.filePath(QStringLiteral("big.jpg")), "JPG", 92));
    QVERIFY(big.save(m_dir.filePath(QStringLiteral("big.png"))));
    QVERIFY(photo(1024, 1024, true).save(m_dir.filePath(QStringLiteral("transparent.png"))));
}

void TestPdfImages::bigLogoKeepsTheFileSmall_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<QString>("templateId");
    QTest::addColumn<QString>("filter"); // of the logo's pixels
    // The filter follows the format of the source file even though the picture is scaled down:
    // JPEG stays DCTDecode, PNG becomes FlateDecode.
    for (const char* t : {"modern", "minimal", "compact", "repairShop", "thermal"}) {
        QTest::addRow("%s: 3000x2000 JPEG photo", t)
            << QStringLiteral("big.jpg") << false << QString::fromLatin1(t)
            << QStringLiteral("DCTDecode");
        QTest::addRow("%s: 3000x2000 PNG photo", t)
            << QStringLiteral("big.png") << false << QString::fromLatin1(t)
            << QStringLiteral("FlateDecode");
    }
    QTest::newRow("modern: 1024 px PNG with transparency")
        << QStringLiteral("transparent.png") << true << QStringLiteral("modern")
        << QStringLiteral("FlateDecode");
}

void TestPdfImages::bigLogoKeepsTheFileSmall()
{
    QFETCH(QString, file);
    QFETCH(bool, transparent);
    QFETCH(QString, templateId);
    QFETCH(QString, filter);
    const QString path = m_dir.filePath(file);
    QVERIFY(QFileInfo(path).size() > 600 * 1024); // the picture alone is larger than allowed

    const InvoiceTemplateConfig config;
    Invoice invoice = test::workedExample();
    invoice.templateId = templateId;
    const ShopProfile shop = shopWithLogo(path);
    const QByteArray pdf = InvoicePdfBuilder::build(config, invoice, shop);
    QVERIFY(!pdf.isEmpty());
    QVERIFY2(pdf.size() < 600 * 1024, qPrintable(QString::number(pdf.size())));

    // 300 pixels per inch of the printed size, no more.
    const QSizeF printed = printedLogoSize(config, invoice, shop);
    QVERIFY(!printed.isEmpty());
    const QList<ImageObject> images = imageObjects(pdf);
    QCOMPARE(images.size(), transparent ? 2 : 1); // the picture, and its transparency mask
    for (const ImageObject& image : images) {
        // A logo printed 144 points wide may have 144 / 72 * 300 = 600 pixels, and 599 still
        // passes for rounding. The lower limit catches a logo scaled down too far. A transparency
        // mask has to meet the same limits as its picture.
        QVERIFY(image.width <= std::ceil(printed.width() / 72 * 300));
        QVERIFY(image.height <= std::ceil(printed.height() / 72 * 300));
        QVERIFY(image.width >= std::floor(printed.width() / 72 * 300) - 1);
    }
    QCOMPARE(images.first().filter, filter);
}

void TestPdfImages::fittingJpegIsEmbeddedAsItIs()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logo.jpg"));
    QVERIFY(photo(120, 80).save(path, "JPG", 80));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes come from the saved file, because the search in the PDF below needs exactly what
    // the builder was given.
    const QByteArray jpeg = file.readAll();

    const QByteArray pdf = InvoicePdfBuilder::build(InvoiceTemplateConfig{}, test::workedExample(),
                                                    shopWithLogo(path));
    const QList<ImageObject> images = imageObjects(pdf);
    QCOMPARE(images.size(), 1);
    QCOMPARE(images.first().filter, QStringLiteral("DCTDecode"));
    QCOMPARE(QSize(images.first().width, images.first().height), QSize(120, 80));
    QVERIFY(pdf.contains(jpeg)); // byte for byte, not encoded again
}

void TestPdfImages::thermalLogoPrintsInGrey_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("throughQt"); // text no shipped font has: Qt's engine writes it
    QTest::newRow("JPEG") << QStringLiteral("jpg") << false;
    QTest::newRow("PNG") << QStringLiteral("png") << false;
    QTest::newRow("PNG, written by Qt's engine") << QStringLiteral("png") << true;
}

void TestPdfImages::thermalLogoPrintsInGrey()
{
    QFETCH(QString, format);
    QFETCH(bool, throughQt);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logo.") + format);
    QImage logo(300, 150, QImage::Format_RGB32);
    // Red on the left and blue on the right, both strong colours that are dark in grey: qGray
    // gives 96 and 72, well under the 200 used for counting below.
    logo.fill(QColor(220, 30, 40));
    for (int y = 0; y < 150; ++y) {
        for (int x = 150; x < 300; ++x)
            logo.setPixel(x, y, qRgb(20, 60, 230));
    }
    QVERIFY(logo.save(path));
    Invoice invoice = test::workedExample();
    if (throughQt)
        invoice.customer.name += QStringLiteral(" 漢字");
    const ShopProfile shop = shopWithLogo(path);

    if (!throughQt) {
        // The same logo must stay in colour in another template, which shows that the grey comes
        // from the receipt and not from the picture.
        invoice.templateId = QStringLiteral("modern");
        const QList<ImageObject> modern =
            imageObjects(InvoicePdfBuilder::build(InvoiceTemplateConfig{}, invoice, shop));
        QCOMPARE(modern.size(), 1);
        QCOMPARE(modern.first().colorSpace, QStringLiteral("DeviceRGB")); // in colour elsewhere
    }

    invoice.templateId = QStringLiteral("thermal");
    InvoiceTemplateConfig config;
    config.paper.kind = PaperPresetKind::Thermal80;
    const QByteArray pdf = InvoicePdfBuilder::build(config, invoice, shop);
    if (!throughQt) {
        const QList<ImageObject> thermal = imageObjects(pdf);
        QCOMPARE(thermal.size(), 1);
        QCOMPARE(thermal.first().colorSpace, QStringLiteral("DeviceGray"));
    }
    // And so it prints: no pixel of the receipt has a colour.
    const QImage page =
        pdf::PdfRasterizer::renderPage(pdf, 0, pdf::PdfRasterizer::Target::resolution(96))
            .convertToFormat(QImage::Format_RGB32);
    // A null page has no rows, so the loops below would run without looking at a single pixel.
    QVERIFY(!page.isNull());
    int darkPixels = 0;
    for (int y = 0; y < page.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = line[x];
            // Two steps of difference are allowed for rounding: (96, 97, 96) passes, while the
            // logo's own red (220, 30, 40) fails by 190.
            QVERIFY2(std::abs(qRed(p) - qGreen(p)) <= 2 && std::abs(qGreen(p) - qBlue(p)) <= 2,
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            darkPixels += qGray(p) < 200 ? 1 : 0;
        }
    }
    QVERIFY(darkPixels > 1000); // the logo is there, in grey
}

TORV_TEST_CLASS(TestPdfImages);
