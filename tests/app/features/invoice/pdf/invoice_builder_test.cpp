/*
 * Checks invoice PDFs at three depths: the height estimate for roll paper as a number, the
 * laid-out pages as lists of draw operations, and the finished bytes as read back by the probe
 * helpers. Drawing details are looked up in a `PdfLayout`; page size, extracted text and fonts are
 * read from the written PDF. The `_data` functions supply rows to the function of the same name,
 * with enums carried as `int` columns and cast back in the body. Expected paper sizes are in
 * millimetres, while the PDF is measured in points.
 */
#include "invoice_builder_test.h"
#include "test_classes.h"

#include "invoice_fixtures.h"
#include "pdf_probe.h"

#include "features/invoice/pdf/invoice_pdf_builder.h"
#include "features/invoice/pdf/invoice_text_rules.h"
#include "features/invoice/pdf/pdf_kit.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace torv;

namespace {

// Points per millimetre, as PDF measures in 1/72 inch: 210 mm come to about 595.3. The size checks
// allow half a point, roughly 0.18 mm, for rounding.
constexpr double kMm = 72.0 / 25.4;

// Counts over all pages, so a test that expects 1 also notices an element repeated on a later
// page.
int countOps(const pdf::PdfLayout& layout, pdf::DrawOp::Kind kind)
{
    int n = 0;
    for (const pdf::PdfPage& page : layout.pages) {
        for (const pdf::DrawOp& op : page.ops)
            n += op.kind == kind ? 1 : 0;
    }
    return n;
}

// Matches the whole text of an operation, not a part, and gives the first hit in page order or
// null. The pointer leads into `layout`, which has to outlive it unchanged.
const pdf::DrawOp* findText(const pdf::PdfLayout& layout, const QString& text)
{
    for (const pdf::PdfPage& page : layout.pages) {
        for (const pdf::DrawOp& op : page.ops) {
            if (op.kind == pdf::DrawOp::Kind::Text && op.text == text)
                return &op;
        }
    }
    return nullptr;
}

// A base on which a test can turn on a single flag, so that its effect stands alone. A new flag
// that is on by default has to be cleared here as well, or it could slip into the sums expected
// below.
InvoiceTemplateConfig allFlagsOff()
{
    InvoiceTemplateConfig c;
    c.showLogo = c.showBusinessInfo = c.showCustomerFields = c.showDeviceSection = false;
    c.showInvoiceNumber = c.showDates = c.showNotes = c.showWarranty = c.showTerms = false;
    c.showSignatures = c.showQrCode = c.showFooter = false;
    return c;
}

} // namespace

// With every flag off, 50 more lines add 2280 - 1730 = 550 mm, so a line counts 11 mm. Taking 150
// * 11 = 1650 from 1730 leaves a fixed part of 80 mm, to which the shown sections are added.
void TestInvoiceBuilder::thermalEstimate_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<double>("expectedMm");
    QTest::newRow("default config, three lines, no texts") << QStringLiteral("default") << 167.0;
    QTest::newRow("every flag off, 150 lines") << QStringLiteral("off150") << 1730.0;
    QTest::newRow("every flag off, 200 lines") << QStringLiteral("off200") << 2280.0;
    // Comes to 274 mm. Without the 28 and one 30, which stand for the signatures and the QR code
    // together, it is the 216 mm that pageSizeFollowsPaper expects for the worked example.
    QTest::newRow("everything shown")
        << QStringLiteral("full")
        << 44.0 + 16 + 5 + 5 + 10 + 20 + 6 + 22 + 8 + 30 + 10 + 30 + 28 + 30 + 10;
    // The flag adds 44 - 26 = 18 mm to the fixed part. The estimate is given the invoice and the
    // config but no shop, so it can't know whether there is a logo to draw.
    QTest::newRow("logo flag counts without a logo file")
        << QStringLiteral("logo only") << 44.0 + 6 + 8 + 30 + 10;
    // Comes to 80 mm, the fixed part alone: the flag in the config adds nothing while the invoice
    // itself has the section off.
    QTest::newRow("device section off on the invoice")
        << QStringLiteral("device off") << 26.0 + 6 + 8 + 30 + 10;
}

void TestInvoiceBuilder::thermalEstimate()
{
    QFETCH(QString, scenario);
    QFETCH(double, expectedMm);
    // Used unchanged by the "default" scenario, together with an untouched config.
    Invoice invoice = test::invoiceWithLines(3);
    InvoiceTemplateConfig config;
    if (scenario == QLatin1String("off150") || scenario == QLatin1String("off200")) {
        invoice = test::invoiceWithLines(scenario == QLatin1String("off150") ? 150 : 200);
        config = allFlagsOff();
    } else if (scenario == QLatin1String("full")) {
        invoice = test::workedExample();
        config.showSignatures = true;
        config.showQrCode = true;
        invoice.showCustomerSignature = true;
    } else if (scenario == QLatin1String("logo only")) {
        invoice = test::invoiceWithLines(0);
        config = allFlagsOff();
        config.showLogo = true;
    } else if (scenario == QLatin1String("device off")) {
        invoice = test::workedExample();
        // Lines and texts are emptied and the other flags are off, so a device section counted by
        // mistake would be the one thing on top of the fixed part.
        invoice.items.clear();
        invoice.showDeviceSection = false;
        invoice.customer = ContactInfo{};
        invoice.customerNote.clear();
        invoice.warrantyText.clear();
        invoice.termsText.clear();
        config = allFlagsOff();
        config.showDeviceSection = true;
    }
    QCOMPARE(InvoicePdfBuilder::estimateThermalHeightMm(invoice, config), expectedMm);
}

void TestInvoiceBuilder::longReceiptIsCutAt2000mm()
{
    InvoiceTemplateConfig config = allFlagsOff();
    // The paper comes from the config and the template from the invoice, so a receipt needs both
    // to be set.
    config.paper.kind = PaperPresetKind::Thermal80;
    // 200 lines are estimated at 2280 mm: the page is cut to 2000 mm.
    Invoice invoice = test::invoiceWithLines(200);
    invoice.templateId = QStringLiteral("thermal");
    const QSizeF size =
        test::pdfPageSize(InvoicePdfBuilder::build(config, invoice, ShopProfile{}), 1);
    QVERIFY(qAbs(size.width() - 80 * kMm) <= 0.5);
    QVERIFY(qAbs(size.height() - 2000 * kMm) <= 0.5);
    // Our lines take about 8 of the 11 estimated millimetres; 300 lines need a second page.
    invoice = test::invoiceWithLines(300);
    invoice.templateId = QStringLiteral("thermal");
    const QByteArray pdf = InvoicePdfBuilder::build(config, invoice, ShopProfile{});
    // At about 8 mm each, 200 lines need some 1600 mm and fit the cut page, while 300 need some
    // 2400 mm and run over.
    QCOMPARE(test::pdfPageCount(pdf), 2);
    // The second page has the full 2000 mm too, although the rest of the receipt fills less of it.
    QVERIFY(qAbs(test::pdfPageSize(pdf, 2).height() - 2000 * kMm) <= 0.5);
    QStringList lines = test::pdfText(pdf).split(u'\n');
    // Extracted text can carry runs of spaces from the positions on the page, which would spoil
    // the whole-line comparisons below.
    for (QString& line : lines)
        line = line.simplified();
    // Matching whole lines keeps "Service 1" from counting "Service 150". A count of 1 near the
    // start, in the middle and at the end shows that the page break neither drops nor repeats
    // these lines.
    for (const char* label : {"Service 1", "Service 150", "Service 299", "Service 300"})
        QCOMPARE(int(lines.count(QLatin1String(label))), 1);
    const auto total = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
        return l.startsWith(QLatin1String("TOTAL"));
    });
    // The total has to come after the last service, also when the lines run on to a second page.
    QVERIFY(lines.indexOf(QLatin1String("Service 300")) < int(total - lines.begin()));
}

// The invoice names its template as text, and that choice wins over the enum in the config, which
// each row sets to a template other than the one expected. `marker` is a piece of printed text by
// which the rendered template is recognised.
void TestInvoiceBuilder::invoiceTemplateIdDecides_data()
{
    QTest::addColumn<QString>("invoiceTemplate");
    QTest::addColumn<int>("configTemplate");
    QTest::addColumn<QString>("marker");
    QTest::newRow("thermal invoice, modern config")
        << QStringLiteral("thermal") << int(InvoiceTemplateId::Modern)
        << QStringLiteral("No. INV-");
    QTest::newRow("modern invoice, thermal config")
        << QStringLiteral("modern") << int(InvoiceTemplateId::Thermal)
        << QStringLiteral("Balance due");
    QTest::newRow("unknown name renders modern")
        << QStringLiteral("fancy") << int(InvoiceTemplateId::Compact)
        << QStringLiteral("Balance due");
    // Differs from the known "repairShop" in the first letter alone, and the config even asks for
    // that template, yet the result is modern.
    QTest::newRow("names are case-sensitive")
        << QStringLiteral("RepairShop") << int(InvoiceTemplateId::RepairShop)
        << QStringLiteral("Balance due");
    QTest::newRow("repair shop") << QStringLiteral("repairShop") << int(InvoiceTemplateId::Modern)
                                 << QStringLiteral("TOTAL DUE");
}

void TestInvoiceBuilder::invoiceTemplateIdDecides()
{
    QFETCH(QString, invoiceTemplate);
    QFETCH(int, configTemplate);
    QFETCH(QString, marker);
    Invoice invoice = test::workedExample();
    invoice.templateId = invoiceTemplate;
    InvoiceTemplateConfig config;
    config.templateId = InvoiceTemplateId(configTemplate);
    const QByteArray pdf = InvoicePdfBuilder::build(config, invoice, test::sampleShop());
    // A line break in the extracted text could split a marker of several words, so white space is
    // folded to single spaces first.
    QVERIFY(test::pdfText(pdf).simplified().contains(marker));
    // The page follows the configured paper whatever the template.
    QVERIFY(qAbs(test::pdfPageSize(pdf).width() - 210 * kMm) <= 0.5);
}

// Crosses the templates with sheet paper, since the size must depend on paper and orientation
// alone. Roll paper has a fixed width, and its height is the estimate for the invoice.
void TestInvoiceBuilder::pageSizeFollowsPaper_data()
{
    QTest::addColumn<QString>("templateId");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<double>("heightMm");
    const int portrait = int(PaperOrientation::Portrait);
    // Landscape swaps the sides of a sheet, so A5 becomes 210 x 148 mm. The 80 mm roll below is
    // given landscape as well and still has to be 80 mm wide.
    const int landscape = int(PaperOrientation::Landscape);
    for (const char* t : {"modern", "minimal", "compact", "repairShop", "thermal"}) {
        const QString id = QString::fromLatin1(t);
        QTest::addRow("%s on A4", t)
            << id << int(PaperPresetKind::A4) << portrait << 210.0 << 297.0;
        QTest::addRow("%s on Letter", t)
            << id << int(PaperPresetKind::Letter) << portrait << 215.9 << 279.4;
        QTest::addRow("%s on A5 landscape", t)
            << id << int(PaperPresetKind::A5) << landscape << 210.0 << 148.0;
    }
    // Worked example on a receipt: 44 + 16 + 5 + 5 + 10 + 20 + 6 + 22 + 8 + 30 + 10 + 30 + 10 mm.
    QTest::newRow("thermal on 80 mm")
        << QStringLiteral("thermal") << int(PaperPresetKind::Thermal80) << landscape << 80.0
        << 216.0;
    // The narrower roll gets the same 216 mm, as the estimate comes out equal for both widths.
    QTest::newRow("thermal on 58 mm")
        << QStringLiteral("thermal") << int(PaperPresetKind::Thermal58) << portrait << 58.0
        << 216.0;
    // Height on a roll follows the paper and not the template, so a sheet template gets the
    // estimated height here too.
    QTest::newRow("modern on 80 mm")
        << QStringLiteral("modern") << int(PaperPresetKind::Thermal80) << portrait << 80.0 << 216.0;
}

void TestInvoiceBuilder::pageSizeFollowsPaper()
{
    QFETCH(QString, templateId);
    QFETCH(int, kind);
    QFETCH(int, orientation);
    QFETCH(double, widthMm);
    QFETCH(double, heightMm);
    Invoice invoice = test::workedExample();
    invoice.templateId = templateId;
    InvoiceTemplateConfig config;
    config.paper.kind = PaperPresetKind(kind);
    config.paper.orientation = PaperOrientation(orientation);
    const QByteArray pdf = InvoicePdfBuilder::build(config, invoice, test::sampleShop());
    const QSizeF size = test::pdfPageSize(pdf);
    QVERIFY2(qAbs(size.width() - widthMm * kMm) <= 0.5 &&
                 qAbs(size.height() - heightMm * kMm) <= 0.5,
             qPrintable(QStringLiteral("%1 x %2 pt").arg(size.width()).arg(size.height())));
    // An amount from the worked example shows that the content was drawn; a page of the right size
    // could still be blank.
    QVERIFY(test::pdfText(pdf).contains(QLatin1String("44.17")));
}

// Fonts have to travel inside the file, so that the invoice looks the same on a machine where they
// aren't installed.
void TestInvoiceBuilder::embedsInterAndMono()
{
    Invoice invoice = test::workedExample();
    const QString modern = test::pdfFonts(
        InvoicePdfBuilder::build(InvoiceTemplateConfig{}, invoice, test::sampleShop()));
    QVERIFY2(modern.contains(QLatin1String("Inter")), qPrintable(modern));
    // The modern template draws nothing in the monospaced font, so its file must not carry it.
    QVERIFY(!modern.contains(QLatin1String("JetBrainsMono")));
    invoice.templateId = QStringLiteral("thermal");
    const QString thermal = test::pdfFonts(
        InvoicePdfBuilder::build(InvoiceTemplateConfig{}, invoice, test::sampleShop()));
    QVERIFY2(thermal.contains(QLatin1String("JetBrainsMono")) &&
                 thermal.contains(QLatin1String("Inter")),
             qPrintable(thermal));
    // Goes through both font tables row by row. Headings and other fonts are passed over, since
    // the embedding rule is checked for these two families.
    for (const QString& line : QString(modern + thermal).split(u'\n')) {
        if (line.startsWith(QLatin1String("Inter")) || line.startsWith(QLatin1String("JetBrains")))
            QVERIFY2(line.contains(QLatin1String(" yes ")), qPrintable(line)); // embedded
    }
}

void TestInvoiceBuilder::fontsThatFailToLoadFallBackToStandard()
{
    QStringList paths = InvoiceFonts::assetPaths();
    // One bad path is enough to fail the entire set. Three faces are checked to be null although a
    // single path was spoiled, so a document doesn't end up mixing loaded and standard fonts.
    paths[2] = QStringLiteral(":/assets/fonts/missing-bold.otf");
    const InvoiceFonts failed = InvoiceFonts::load(paths);
    QVERIFY(!failed.isLoaded());
    QVERIFY(!failed.medium && !failed.bold && !failed.mono);
    QVERIFY(InvoiceFonts::load(InvoiceFonts::assetPaths()).isLoaded());

    Invoice invoice = test::workedExample();
    for (const char* t : {"modern", "thermal"}) {
        invoice.templateId = QString::fromLatin1(t);
        // Handing the failed set in through the context makes the layout use it in place of the
        // fonts that would otherwise be loaded. That is why the PDF is made in two steps, layout
        // and then writePdf.
        const InvoicePdfContext context(invoice, InvoiceTemplateConfig{}, test::sampleShop(),
                                        std::nullopt, failed);
        const QByteArray pdf = pdf::writePdf(InvoicePdfBuilder::layout(context));
        const QString fonts = test::pdfFonts(pdf);
        QVERIFY2(!fonts.contains(QLatin1String("Inter")) &&
                     !fonts.contains(QLatin1String("JetBrains")),
                 qPrintable(fonts));
        QVERIFY(test::pdfText(pdf).contains(QLatin1String("44.17")));
    }
}

void TestInvoiceBuilder::fontScaleMultipliesTextSizes_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<double>("subtotalPt");
    QTest::addColumn<double>("cellPt");
    QTest::newRow("small") << int(InvoiceFontScale::Small) << 9.0 << 8.55;
    QTest::newRow("medium") << int(InvoiceFontScale::Medium) << 10.0 << 9.5;
    QTest::newRow("large") << int(InvoiceFontScale::Large) << 11.2 << 10.64;
}

void TestInvoiceBuilder::fontScaleMultipliesTextSizes()
{
    QFETCH(int, scale);
    QFETCH(double, subtotalPt);
    QFETCH(double, cellPt);
    InvoiceTemplateConfig config;
    config.fontScale = InvoiceFontScale(scale);
    const pdf::PdfLayout layout =
        InvoicePdfBuilder::layout(config, test::workedExample(), test::sampleShop());
    const pdf::DrawOp* subtotal =
        findText(layout, QStringLiteral("Subtotal")); // a 10-point totals row
    const pdf::DrawOp* cell =
        findText(layout, QStringLiteral("Diagnostic Fee")); // a 9.5-point table cell
    // Both are found by their exact text, so a changed label ends the test here, before a null
    // pointer is read.
    QVERIFY(subtotal && cell);
    // Products such as 9.5 * 1.12 aren't exact in binary, hence the tiny tolerance.
    QVERIFY(qAbs(subtotal->fontSize - subtotalPt) < 1e-9);
    QVERIFY(qAbs(cell->fontSize - cellPt) < 1e-9);
    // Paddings are not scaled: the cell text starts 6 points into the table.
    QCOMPARE(cell->bounds.left(), layout.format.marginLeft + 26 + 6);
}

void TestInvoiceBuilder::accentComesFromArgb()
{
    InvoiceTemplateConfig config;
    // From the top byte down this is alpha 0x80, red 0x12, green 0x34 and blue 0x56. Four
    // different values make a swapped channel show up, and an alpha below 0xFF shows that it is
    // kept and not forced to opaque.
    config.accentColorValue = 0x80123456;
    const InvoicePdfContext context(test::workedExample(), config, ShopProfile{}, std::nullopt);
    QCOMPARE(context.accent().red(), 0x12);
    QCOMPARE(context.accent().green(), 0x34);
    QCOMPARE(context.accent().blue(), 0x56);
    QCOMPARE(context.accent().alpha(), 0x80);
    // 123456 minor units are 1234.56, printed with a comma between thousands and a space after the
    // currency sign.
    QCOMPARE(context.money(Money::ofMinor(123456)), QStringLiteral("$ 1,234.56"));
}

// Content is judged after trimming: spaces around it don't matter, and spaces alone count as
// empty. The flag can hold a code back, but it can't bring one about without content.
void TestInvoiceBuilder::qrCodeNeedsFlagAndContent_data()
{
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("printed");
    QTest::newRow("flag and content")
        << true << QStringLiteral("  https://torvane.example/i/1  ") << true;
    QTest::newRow("only spaces") << true << QStringLiteral("   ") << false;
    QTest::newRow("empty") << true << QString() << false;
    QTest::newRow("flag off") << false << QStringLiteral("https://torvane.example/i/1") << false;
}

void TestInvoiceBuilder::qrCodeNeedsFlagAndContent()
{
    QFETCH(bool, flag);
    QFETCH(QString, content);
    QFETCH(bool, printed);
    Invoice invoice = test::workedExample();
    invoice.qrContent = content;
    InvoiceTemplateConfig config;
    config.showQrCode = flag;
    for (const char* t : {"modern", "minimal", "compact", "repairShop", "thermal"}) {
        invoice.templateId = QString::fromLatin1(t);
        const pdf::PdfLayout layout =
            InvoicePdfBuilder::layout(config, invoice, test::sampleShop());
        // The code is drawn as one `Rects` operation, and none of the five templates uses that
        // kind for anything else on this invoice. A template that began to do so would upset this
        // count.
        QCOMPARE(countOps(layout, pdf::DrawOp::Kind::Rects), printed ? 1 : 0);
    }
}

// Names are taken relative to the temporary folder that the test fills, apart from the blank path
// and the one starting with a slash. An unusable logo is no error: the invoice is printed without
// it.
void TestInvoiceBuilder::logoIsLoadedOnlyWhenShownAndReadable_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("showLogo");
    QTest::addColumn<bool>("printed");
    QTest::newRow("readable and shown") << QStringLiteral("logo.png") << true << true;
    QTest::newRow("readable, hidden") << QStringLiteral("logo.png") << false << false;
    QTest::newRow("missing file") << QStringLiteral("gone.png") << true << false;
    QTest::newRow("not an image") << QStringLiteral("notes.txt") << true << false;
    QTest::newRow("a folder") << QStringLiteral("folder") << true << false;
    QTest::newRow("blank path") << QStringLiteral("  ") << true << false;
    // A link is judged by what it points to, so it isn't refused for not being a regular file
    // itself.
    QTest::newRow("a link to the logo") << QStringLiteral("link.png") << true << true;
    // Neither may be opened for reading: one never ends, the other blocks until a writer comes.
    QTest::newRow("a device") << QStringLiteral("/dev/zero") << true << false;
    QTest::newRow("a named pipe") << QStringLiteral("pipe.png") << true << false;
    // A valid image padded past the size limit.
    QTest::newRow("above 32 MiB") << QStringLiteral("huge.png") << true << false;
}

void TestInvoiceBuilder::logoIsLoadedOnlyWhenShownAndReadable()
{
    QFETCH(QString, file);
    QFETCH(bool, showLogo);
    QFETCH(bool, printed);
    QTemporaryDir dir;
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(Qt::darkCyan);
    // The link and the oversized copy below are made from this file, so it has to be saved first.
    QVERIFY(logo.save(dir.filePath(QStringLiteral("logo.png"))));
    QFile text(dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly) && text.write("not an image") > 0);
    text.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("logo.png")),
                        dir.filePath(QStringLiteral("link.png"))));
    // Opening a pipe for reading blocks until there is a writer, so a loader that tried would hang
    // the test rather than fail it. The .png ending keeps the name from being the reason for the
    // refusal.
    QCOMPARE(
        ::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.png"))).constData(), 0600), 0);
    QVERIFY(QFile::copy(dir.filePath(QStringLiteral("logo.png")),
                        dir.filePath(QStringLiteral("huge.png"))));
    // One byte over 32 * 1024 * 1024. Growing the file adds bytes behind the image data, so the
    // picture at the front stays intact and the size alone rules it out.
    QVERIFY(QFile::resize(dir.filePath(QStringLiteral("huge.png")), 32 * 1024 * 1024 + 1));

    ShopProfile shop = test::sampleShop();
    // A blank path must reach the loader as it is; joined to the folder, it would name something
    // inside that folder and test another case.
    shop.logoPath = file.trimmed().isEmpty() || file.startsWith(u'/') ? file : dir.filePath(file);
    InvoiceTemplateConfig config;
    config.showLogo = showLogo;
    Invoice invoice = test::workedExample();
    for (const char* t : {"modern", "minimal", "compact", "repairShop", "thermal"}) {
        invoice.templateId = QString::fromLatin1(t);
        const pdf::PdfLayout layout = InvoicePdfBuilder::layout(config, invoice, shop);
        QCOMPARE(countOps(layout, pdf::DrawOp::Kind::Image), printed ? 1 : 0);
    }
    // Runs with the thermal template, which the last pass of the loop left in `invoice`. It takes
    // the document through to bytes, to show that an unusable logo doesn't stop the rest from
    // being printed.
    const QByteArray pdf = InvoicePdfBuilder::build(config, invoice, shop);
    QVERIFY(test::pdfText(pdf).contains(QLatin1String("44.17")));
}

// The margin applies on both sides, so A4 keeps 210 - 2 * margin of its width: 105 leaves 0, 100
// leaves 10 and 97 leaves 16 mm. The smallest accepted width therefore lies above 10 mm and is at
// most 16 mm.
void TestInvoiceBuilder::paperWithoutRoomGivesNoDocument_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("marginMm");
    QTest::addColumn<bool>("rendered");
    QTest::newRow("A4, a billion mm") << int(PaperPresetKind::A4) << 1e9 << false;
    QTest::newRow("A4, margins meet across") << int(PaperPresetKind::A4) << 105.0 << false;
    // Too little to print an invoice on is refused like no room at all.
    QTest::newRow("A4, 10 mm of width left") << int(PaperPresetKind::A4) << 100.0 << false;
    QTest::newRow("A4, 16 mm of width left") << int(PaperPresetKind::A4) << 97.0 << true;
    // An A5 sheet is 148 mm wide, so two such margins overlap and the width between them would be
    // negative.
    QTest::newRow("A5, margin as wide as the page") << int(PaperPresetKind::A5) << 148.0 << false;
    // A negative margin would push the amounts off the page.
    QTest::newRow("negative margin") << int(PaperPresetKind::Letter) << -20.0 << false;
    QTest::newRow("no margin") << int(PaperPresetKind::Letter) << 0.0 << true;
    // Roll paper keeps its own 4 mm margins whatever the setting says.
    QTest::newRow("80 mm roll, a billion mm") << int(PaperPresetKind::Thermal80) << 1e9 << true;
}

void TestInvoiceBuilder::paperWithoutRoomGivesNoDocument()
{
    QFETCH(int, kind);
    QFETCH(double, marginMm);
    QFETCH(bool, rendered);
    InvoiceTemplateConfig config;
    config.paper.kind = PaperPresetKind(kind);
    config.paper.marginMm = marginMm;
    for (const char* t : {"modern", "thermal"}) {
        Invoice invoice = test::workedExample();
        invoice.templateId = QString::fromLatin1(t);
        // The config's own check and the builder must agree: there is a problem text in just the
        // cases where no document comes out, so a caller can tell from the config alone that there
        // will be none.
        QCOMPARE(config.paper.marginProblem().isEmpty(), rendered);
        const QByteArray pdf = InvoicePdfBuilder::build(config, invoice, test::sampleShop());
        QCOMPARE(pdf.startsWith("%PDF"), rendered);
        // Together with the check before it, this rules out anything in between: the result starts
        // as a PDF or has no bytes at all.
        QCOMPARE(pdf.isEmpty(), !rendered);
    }
}

// Expects the shortest decimal that reads back as the same double. That keeps 1.5 free of trailing
// zeros, but it also shows the rounding in 0.1 + 0.2, which isn't the same double as 0.3.
void TestInvoiceBuilder::quantityText_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 2.0 << QStringLiteral("2");
    QTest::newRow("half") << 1.5 << QStringLiteral("1.5");
    QTest::newRow("quarter") << 0.25 << QStringLiteral("0.25");
    QTest::newRow("tenth sum") << 0.1 + 0.2 << QStringLiteral("0.30000000000000004");
    // A format limited to six significant digits would turn this into 1e+06.
    QTest::newRow("large whole") << 1000000.0 << QStringLiteral("1000000");
}

void TestInvoiceBuilder::quantityText()
{
    QFETCH(double, quantity);
    QFETCH(QString, text);
    QCOMPARE(invoice_text::quantityText(quantity), text);
}

TORV_TEST_CLASS(TestInvoiceBuilder);
