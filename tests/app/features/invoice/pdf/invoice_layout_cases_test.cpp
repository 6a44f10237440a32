/*
 * Builds invoices for combinations of template, paper and font scale and checks where their text
 * lands. A check sets up a config and an invoice, hands them with a shop profile to
 * InvoicePdfBuilder, and reads the result in one or both of two forms: the draw operations from
 * layout(), for positions and unbroken runs, and the text read back from the PDF of build(), for
 * pages, order and wording. Shared helpers at the top make the configs, long invoices and matrix
 * rows.
 */
#include "invoice_layout_cases_test.h"
#include "test_classes.h"

#include "invoice_fixtures.h"
#include "pdf_probe.h"

#include "features/invoice/models/money_formatter.h"
#include "features/invoice/pdf/invoice_pdf_builder.h"

#include <QtTest>

using namespace torv;
using torv::test::countOf;
using torv::test::pdfText;

namespace {

// These ids go into Invoice::templateId as they are. The totals label and the heading check
// compare against the same spellings, so a renamed id has to change there too.
const char* const kTemplates[] = {"modern", "minimal", "compact", "repairShop", "thermal"};

// Rows carry an index into kPapers, not the paper itself. A height of 0 marks the rolls, which
// have no fixed page length.
struct Paper {
    const char* name;
    PaperPresetKind kind;
    double widthMm;
    double heightMm;
    double marginMm;
};

// Every kind of paper the customizer offers, down to its smallest custom size (20 mm wide,
// with the largest margin that paper takes).
const Paper kPapers[] = {
    {"A4", PaperPresetKind::A4, 210, 297, 14},
    {"Letter", PaperPresetKind::Letter, 215.9, 279.4, 14},
    {"80 mm", PaperPresetKind::Thermal80, 80, 0, 14},
    {"58 mm", PaperPresetKind::Thermal58, 58, 0, 14},
    {"100x150", PaperPresetKind::Custom, 100, 150, 14},
    {"20x150", PaperPresetKind::Custom, 20, 150, 2},
};

const std::pair<const char*, InvoiceFontScale> kScales[] = {
    {"small", InvoiceFontScale::Small},
    {"medium", InvoiceFontScale::Medium},
    {"large", InvoiceFontScale::Large},
};

// Starts from the default config and replaces only the paper and the font scale. The sizes go into
// the custom fields for each kind of paper, so one path serves presets and custom sizes alike.
InvoiceTemplateConfig configFor(const Paper& paper, InvoiceFontScale scale)
{
    InvoiceTemplateConfig config = test::defaultConfig();
    config.paper.kind = paper.kind;
    config.paper.customWidthMm = paper.widthMm;
    config.paper.customHeightMm = paper.heightMm;
    config.paper.marginMm = paper.marginMm;
    config.fontScale = scale;
    return config;
}

// The order of the columns must match the order in which addMatrixRows streams its values:
// template, paper index, scale index.
void addMatrixColumns()
{
    QTest::addColumn<QString>("templateId");
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("scale");
}

// Crosses templates, papers and scales: 5 x 6 x 3 = 90 rows with everyScale, or 5 x 6 x 2 = 60
// without it, when medium is left out.
void addMatrixRows(bool everyScale)
{
    for (const char* t : kTemplates) {
        for (int p = 0; p < int(std::size(kPapers)); ++p) {
            for (int s = 0; s < int(std::size(kScales)); ++s) {
                if (!everyScale && kScales[s].second == InvoiceFontScale::Medium)
                    continue;
                QTest::addRow("%s, %s, %s", t, kPapers[p].name, kScales[s].first)
                    << QString::fromLatin1(t) << p << s;
            }
        }
    }
}

// The text of each page, in order.
QStringList pageTexts(const QByteArray& pdf)
{
    // Pages are parted by form feeds, so a feed after the last page leaves an empty piece at the
    // end. Only that one piece is dropped; a blank page further forward stays in the list and
    // keeps the page numbers right.
    QStringList pages = pdfText(pdf).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The worked example with `count` lines in all.
Invoice longInvoice(const QString& templateId, int count)
{
    // The worked example brings two lines of its own, so the added ones start at i = 2:
    // "Replacement part 3" with 1 + 2 % 3 = 3 and 1250 + 20 = 1270. A count of 2 or less adds
    // nothing.
    Invoice invoice = test::workedExample();
    invoice.templateId = templateId;
    for (int i = int(invoice.items.size()); i < count; ++i)
        invoice.items.append(
            test::line(QStringLiteral("Replacement part %1").arg(i + 1), 1 + i % 3, 1250 + 10 * i));
    return invoice;
}

// Every text run inside the page, none running over its edges.
void verifyInsidePages(const pdf::PdfLayout& layout)
{
    // Compares the left and right edges only, with 0.01 of slack for rounding. A failing QVERIFY2
    // returns from this helper alone: the test is marked as failed, but its caller carries on.
    for (size_t p = 0; p < layout.pages.size(); ++p) {
        for (const pdf::DrawOp& op : layout.pages[p].ops) {
            if (op.kind != pdf::DrawOp::Kind::Text)
                continue;
            QVERIFY2(op.bounds.left() >= -0.01 && op.bounds.right() <= layout.format.width + 0.01,
                     qPrintable(QStringLiteral("page %1: \"%2\" runs over the edge (%3..%4 of %5)")
                                    .arg(p + 1)
                                    .arg(op.text)
                                    .arg(op.bounds.left())
                                    .arg(op.bounds.right())
                                    .arg(layout.format.width)));
        }
    }
}

// The text has to lie within a single draw operation. An amount split over two runs is not found,
// even when the runs touch on the page.
bool hasTextRun(const pdf::PdfLayout& layout, const QString& text)
{
    for (const pdf::PdfPage& page : layout.pages) {
        for (const pdf::DrawOp& op : page.ops) {
            if (op.kind == pdf::DrawOp::Kind::Text && op.text.contains(text))
                return true;
        }
    }
    return false;
}

// The search for these labels respects case, so "Total" does not match inside "Subtotal".
QString totalsLabel(const QString& templateId)
{
    if (templateId == QLatin1String("minimal"))
        return QStringLiteral("Total");
    if (templateId == QLatin1String("repairShop"))
        return QStringLiteral("TOTAL DUE");
    return QStringLiteral("TOTAL");
}

} // namespace

void TestInvoiceLayoutCases::longInvoiceCarriesItsFurniture_data()
{
    addMatrixColumns();
    addMatrixRows(false);
}

// Lays out and builds from the same inputs: the layout gives the run positions, the PDF gives the
// text of each page.
void TestInvoiceLayoutCases::longInvoiceCarriesItsFurniture()
{
    QFETCH(QString, templateId);
    QFETCH(int, paper);
    QFETCH(int, scale);
    const InvoiceTemplateConfig config = configFor(kPapers[paper], kScales[scale].second);
    const Invoice invoice = longInvoice(templateId, 200);
    const pdf::PdfLayout layout = InvoicePdfBuilder::layout(config, invoice, test::sampleShop());
    verifyInsidePages(layout);
    const QByteArray pdf = InvoicePdfBuilder::build(config, invoice, test::sampleShop());
    const QStringList pages = pageTexts(pdf);
    // The count taken from the text must agree with the PDF's own before any page is judged by its
    // number.
    const int count = int(pages.size());
    QCOMPARE(count, test::pdfPageCount(pdf));
    // A roll is cut as long as the receipt (up to 2 m): 200 lines may fit one piece, which
    // then carries no page band, as no invoice on one page does.
    const bool roll = isThermalPreset(config.paper.kind);
    // Only a roll may hold all 200 lines on one page; on sheet paper a single page fails here.
    if (count == 1)
        QVERIFY(roll && !pages[0].contains(QLatin1String("Page 1 of 1")));

    const QString number = invoice.invoiceNumber;
    // This goes by the template, while roll above goes by the paper: the thermal template on A4
    // also skips the heading check.
    const bool thermal = templateId == QLatin1String("thermal");
    // Stays -1 until a page with "Subtotal" turns up. A second such page then fails the
    // comparison, and none at all fails the check after the loop.
    int totalsPage = -1;
    for (int i = 0; i < count; ++i) {
        // Lines that wrap (a label set narrow) read as one.
        const QString page = pages[i].simplified();
        const QString where = QStringLiteral("page %1 of %2:\n%3").arg(i + 1).arg(count).arg(page);
        // Every page says which invoice it belongs to and where it stands.
        if (count > 1) {
            QVERIFY2(page.contains(QStringLiteral("Page %1 of %2").arg(i + 1).arg(count)),
                     qPrintable(where));
            QVERIFY2(page.contains(number), qPrintable(where));
        }
        // A page that continues the items opens with their headings again (on the narrowest
        // paper each amount carries its heading instead).
        if (!thermal && page.contains(QLatin1String("Replacement part")))
            QVERIFY2(page.contains(QLatin1String("QTY")), qPrintable(where));
        if (page.contains(QLatin1String("Subtotal"))) {
            QCOMPARE(totalsPage, -1);
            totalsPage = i;
            // The totals are one block: subtotal, total and balance on the same page.
            const qsizetype subtotal = page.indexOf(QLatin1String("Subtotal"));
            // The search starts at the subtotal, so a label earlier on the page does not count. A
            // missing label gives -1, which is never greater than the offset, so one comparison
            // covers both cases.
            QVERIFY2(page.indexOf(totalsLabel(templateId), subtotal) > subtotal, qPrintable(where));
            QVERIFY2(page.indexOf(QLatin1String("Balance"), subtotal) > subtotal,
                     qPrintable(where));
        }
        // No page holds only the furniture and the footer line.
        QString rest = page;
        // Takes away what a page may carry without any content of its own. Whatever is left, be it
        // an item or a total, shows that the page was needed.
        rest.remove(QStringLiteral("Page %1 of %2").arg(i + 1).arg(count));
        rest.remove(number);
        rest.remove(QStringLiteral("Thank you for your business."));
        QVERIFY2(!rest.trimmed().isEmpty(), qPrintable(where));
    }
    QVERIFY(totalsPage >= 0);
    // Every line is printed once, in order.
    const QString all = pages.join(u' ').simplified();
    // Samples six lines, from part 3 and part 40 up to part 188. Each must first appear after the
    // one before it; since at starts at -1, a label that is missing (-1) fails even on the first
    // round.
    qsizetype at = -1;
    for (int i = 2; i < 200; i += 37) {
        const QString label = QStringLiteral("Replacement part %1").arg(i + 1);
        const qsizetype next = all.indexOf(label);
        QVERIFY2(next > at, qPrintable(label));
        at = next;
    }
}

void TestInvoiceLayoutCases::amountsNeverBreak_data()
{
    addMatrixColumns();
    addMatrixRows(true);
}

// Puts a huge price next to an ordinary one and looks for each amount twice: as one run in the
// layout, then unbroken in the text of the finished PDF.
void TestInvoiceLayoutCases::amountsNeverBreak()
{
    QFETCH(QString, templateId);
    QFETCH(int, paper);
    QFETCH(int, scale);
    InvoiceTemplateConfig config = configFor(kPapers[paper], kScales[scale].second);
    // Both line columns have to be on, because the list of amounts below includes the first item's
    // discount and tax.
    config.showLineDiscountColumn = true;
    config.showLineTaxColumn = true;
    Invoice invoice = test::workedExample();
    invoice.templateId = templateId;
    // fromMajor counts in whole currency units, whereas the line added next gives 12000 for "$
    // 120.00". That line becomes items[2], after the two of the worked example.
    invoice.items[0].unitPrice = Money::fromMajor(1e12);
    invoice.items.append(test::line(QStringLiteral("Screen protector"), 1, 12000));
    const pdf::PdfLayout layout = InvoicePdfBuilder::layout(config, invoice, test::sampleShop());
    QVERIFY(!layout.pages.empty());
    verifyInsidePages(layout);

    // Each amount is one run of text: never "$" on one line and the digits on the next, nor
    // digits parted mid-number.
    const InvoiceTotals totals = invoice.totals();
    const QString currency = invoice.currencyCode;
    // Expected strings are formatted from the invoice after its last change, so they follow the
    // same figures the builder was given.
    QStringList amounts{MoneyFormatter::format(invoice.items[0].unitPrice, currency),
                        MoneyFormatter::format(invoice.items[0].lineTotal(), currency),
                        MoneyFormatter::format(invoice.items[0].lineDiscountAmount(), currency),
                        MoneyFormatter::format(invoice.items[0].lineTaxAmount(), currency),
                        MoneyFormatter::format(invoice.items[2].unitPrice, currency),
                        MoneyFormatter::format(totals.itemsSubtotal, currency),
                        MoneyFormatter::format(totals.total, currency),
                        MoneyFormatter::format(totals.remainingBalance, currency)};
    for (const QString& amount : amounts)
        QVERIFY2(hasTextRun(layout, amount), qPrintable(amount));
    const QString text =
        pdfText(InvoicePdfBuilder::build(config, invoice, test::sampleShop()), false);
    for (const QString& amount : amounts)
        QVERIFY2(text.contains(amount), qPrintable(amount + QStringLiteral(" in:\n") + text));
    // The amounts above come from MoneyFormatter itself and would follow any change in it. This
    // literal pins the form: sign, space, two decimals.
    QVERIFY(text.contains(QLatin1String("$ 120.00")));
}

void TestInvoiceLayoutCases::smallPaperStaysReadable_data()
{
    QTest::addColumn<QString>("templateId");
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<double>("marginMm");
    QTest::addColumn<int>("maxPages");
    for (const char* t : kTemplates) {
        // Width and margin must stay written as doubles: Qt Test stops on a value whose type
        // differs from its column, and 100 would be an int.
        QTest::addRow("%s, 100 x 150 mm", t) << QString::fromLatin1(t) << 100.0 << 14.0 << 3;
        QTest::addRow("%s, 20 x 150 mm", t) << QString::fromLatin1(t) << 20.0 << 2.0 << 8;
    }
}

void TestInvoiceLayoutCases::smallPaperStaysReadable()
{
    QFETCH(QString, templateId);
    QFETCH(double, widthMm);
    QFETCH(double, marginMm);
    QFETCH(int, maxPages);
    // The default sections: no line columns, signatures or QR code.
    InvoiceTemplateConfig config = test::defaultConfig();
    config.paper.kind = PaperPresetKind::Custom;
    config.paper.customWidthMm = widthMm;
    config.paper.customHeightMm = 150;
    config.paper.marginMm = marginMm;
    // Guards the row itself: 20 mm of paper less 2 mm on either side leaves 16 mm, which the paper
    // settings must accept before the layout is worth judging.
    QVERIFY(config.paper.marginProblem().isEmpty());
    Invoice invoice = test::workedExample();
    invoice.templateId = templateId;
    invoice.items[0].unitPrice = Money::fromMajor(120);
    ShopProfile shop = test::sampleShop();
    shop.businessName = QStringLiteral("Fix Right Phone Repairs");
    const pdf::PdfLayout layout = InvoicePdfBuilder::layout(config, invoice, shop);
    verifyInsidePages(layout);
    // The limit is 3 pages at 100 mm and 8 at 20 mm, so text that wraps far more than needed fails
    // even if it is readable.
    QVERIFY2(int(layout.pages.size()) <= maxPages,
             qPrintable(QString::number(layout.pages.size())));
    // Words and amounts stay whole: the shop name is not broken letter by letter, prices are
    // not parted at their decimal point.
    const QString text = pdfText(InvoicePdfBuilder::build(config, invoice, shop), false);
    // Splitting at white space makes the test below one of whole words: "Repai" and "rs" on two
    // lines, or "Repairs" with a comma attached, would not count as "Repairs".
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")));
    for (const char* word : {"Fix", "Right", "Phone", "Repairs", "Replacement", "Diagnostic"})
        QVERIFY2(words.contains(QLatin1String(word)), qPrintable(QLatin1String(word) + text));
    for (const QString& amount :
         {QStringLiteral("$ 120.00"), QStringLiteral("$ 20.00"),
          MoneyFormatter::format(invoice.totals().total, invoice.currencyCode)})
        QVERIFY2(text.contains(amount), qPrintable(amount + QStringLiteral(" in: ") + text));
}

void TestInvoiceLayoutCases::footerNeverStandsAlone_data()
{
    QTest::addColumn<QString>("templateId");
    QTest::addColumn<int>("lines");
    // The numbers of lines that bring the closing block near the end of a page, and a few
    // either side of them.
    for (const char* t : kTemplates) {
        for (int lines : {8, 12, 14, 16, 18, 20, 22, 24, 26, 30})
            QTest::addRow("%s, %d lines", t, lines) << QString::fromLatin1(t) << lines;
    }
}

// Keeps the paper of the default config; only the template and the number of lines vary, in 5 x 10
// = 50 rows.
void TestInvoiceLayoutCases::footerNeverStandsAlone()
{
    QFETCH(QString, templateId);
    QFETCH(int, lines);
    // Large type, notes and signatures on: the case where a page held only the footer line.
    InvoiceTemplateConfig config = test::defaultConfig();
    config.fontScale = InvoiceFontScale::Large;
    config.showSignatures = true;
    Invoice invoice = longInvoice(templateId, lines);
    // The signatures are switched on in two places, the config above and the invoice here, one
    // flag for each signer.
    invoice.showCustomerSignature = true;
    invoice.showTechnicianSignature = true;
    const QStringList pages =
        pageTexts(InvoicePdfBuilder::build(config, invoice, test::sampleShop()));
    // One page carries no band; more carry it on each.
    for (int i = 0; i < int(pages.size()); ++i)
        QCOMPARE(pages[i].contains(QStringLiteral("Page %1 of").arg(i + 1)), pages.size() > 1);
    for (int i = 0; i < int(pages.size()); ++i) {
        QString rest = pages[i];
        rest.remove(QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages.size()));
        rest.remove(invoice.invoiceNumber);
        rest.remove(QStringLiteral("Thank you for your business."));
        // Signature captions are taken away here as well, so a page with nothing but the signature
        // block and the footer fails too.
        rest.remove(QStringLiteral("Customer Signature"));
        rest.remove(QStringLiteral("Technician Signature"));
        QVERIFY2(!rest.trimmed().isEmpty(), qPrintable(pages[i]));
    }
}

void TestInvoiceLayoutCases::sellerAndReferenceNumbersPrinted_data()
{
    QTest::addColumn<QString>("templateId");
    QTest::addColumn<int>("paper");
    for (const char* t : kTemplates) {
        // Indexes into kPapers: A4, the 80 mm roll and the 20 mm wide sheet. Reordering that table
        // changes which papers are tested.
        for (int p : {0, 2, 5})
            QTest::addRow("%s, %s", t, kPapers[p].name) << QString::fromLatin1(t) << p;
    }
}

void TestInvoiceLayoutCases::sellerAndReferenceNumbersPrinted()
{
    QFETCH(QString, templateId);
    QFETCH(int, paper);
    const InvoiceTemplateConfig config = configFor(kPapers[paper], InvoiceFontScale::Medium);
    Invoice invoice = test::workedExample();
    invoice.templateId = templateId;
    ShopProfile shop = test::sampleShop();
    // Captures by reference, so the second call prints the numbers set on shop and invoice after
    // the first.
    auto render = [&] { return pdfText(InvoicePdfBuilder::build(config, invoice, shop), false); };

    // Not set: no label printed without its number.
    QString text = render();
    // Looks through the whole document, so fixture text with "Ref" in it, such as "Refund", would
    // fail this as well.
    for (const char* label : {"Tax/VAT", "Reg. No.", "Ref"})
        QVERIFY2(!text.contains(QLatin1String(label)), qPrintable(text));

    shop.taxNumber = QStringLiteral("GB123456789");
    shop.registrationNumber = QStringLiteral("09876543");
    invoice.referenceNumber = QStringLiteral("PO-7781");
    // Joins wrapped lines with single spaces, so a label and its number still match when narrow
    // paper puts them on two lines.
    text = render().simplified();
    for (const char* expected : {"Tax/VAT No. GB123456789", "Reg. No. 09876543", "PO-7781"})
        QVERIFY2(text.contains(QLatin1String(expected)),
                 qPrintable(QLatin1String(expected) + QStringLiteral(" in: ") + text));
}

// Runs both papers in one loop, without a _data slot. The long customer name leaves little room
// beside it for the device item.
void TestInvoiceLayoutCases::compactItemsKeepApart()
{
    // The customer item ended flush against the device item ("+1 555 2233Device:").
    Invoice invoice = test::workedExample();
    invoice.templateId = QStringLiteral("compact");
    invoice.customer.name = QStringLiteral("Jonathan Alexander Richardson-Whitfield");
    invoice.customer.phone = QStringLiteral("+1 555 2233");
    for (const char* kind : {"a4", "thermal58"}) {
        InvoiceTemplateConfig config = test::defaultConfig();
        config.paper.kind = QLatin1String(kind) == QLatin1String("a4") ? PaperPresetKind::A4
                                                                       : PaperPresetKind::Thermal58;
        const pdf::PdfLayout layout =
            InvoicePdfBuilder::layout(config, invoice, test::sampleShop());
        // Collects the runs of the customer item by their label, name or phone number, from the
        // first page only. For the device, the last run starting with "Device" is kept.
        QList<QRectF> customer;
        QRectF device;
        for (const pdf::DrawOp& op : layout.pages.front().ops) {
            if (op.kind != pdf::DrawOp::Kind::Text)
                continue;
            if (op.text.startsWith(QLatin1String("Device")))
                device = op.bounds;
            if (op.text.contains(QLatin1String("Jonathan")) ||
                op.text.contains(QLatin1String("2233")) ||
                op.text.startsWith(QLatin1String("Customer")))
                customer << op.bounds;
        }
        // Without this the loop below would pass on an empty list, having compared nothing.
        QVERIFY(!customer.isEmpty() && device.isValid());
        // Each customer run is compared on its own. For one ending at right 200 and bottom 100,
        // the device passes with its left at 208 or more, or its top at 99.99 or lower down the
        // page.
        for (const QRectF& r : customer) {
            // Either the device item stands apart to the right, or below.
            const bool apart = device.top() >= r.bottom() - 0.01 || device.left() >= r.right() + 8;
            QVERIFY2(apart, kind);
        }
    }
}

TORV_TEST_CLASS(TestInvoiceLayoutCases);
