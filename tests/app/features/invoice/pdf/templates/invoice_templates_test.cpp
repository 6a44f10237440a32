/*
 * Builds sample invoices through InvoicePdfBuilder in five templates and checks what reaches the
 * page. The table-driven test picks a named scenario, applies it to fresh copies of the worked
 * example and default config, and searches the PDF text for strings that must or must not appear.
 * Tests about position, size, colour or exact drawn strings read the draw operations of the layout
 * instead, because extracted text does not carry them. The fixtures are shared, so a change to the
 * worked example shifts the amounts and names expected throughout.
 */
#include "invoice_templates_test.h"
#include "test_classes.h"

#include "invoice_fixtures.h"
#include "pdf_probe.h"

#include "features/invoice/pdf/invoice_pdf_builder.h"

#include <QtTest>

#include <functional>
#include <map>

using namespace torv;
using torv::test::pdfText;

namespace {

using Scenario = std::function<void(Invoice&, InvoiceTemplateConfig&)>;

// Maps a scenario name to the change it makes on the invoice or the config. The names are repeated
// as plain strings in the data rows, so renaming one here means renaming it there too.
const std::map<QString, Scenario>& scenarios()
{
    static const std::map<QString, Scenario> all{
        {QStringLiteral("worked example"), [](Invoice&, InvoiceTemplateConfig&) {}},
        {QStringLiteral("no valid lines"),
         [](Invoice& i, InvoiceTemplateConfig&) {
             // Two ways for a line to be left out: a blank description with a real price, and a
             // quantity of zero. Neither may add to the subtotal, which the matching row expects
             // to be $ 0.00.
             i.items = {test::line(QStringLiteral("   "), 1, 500),
                        test::line(QStringLiteral("Zero"), 0, 500)};
             // Discount and tax are switched off so that their words can be required to be absent
             // from the totals.
             i.invoiceDiscountKind = DiscountKind::None;
             i.taxEnabled = false;
         }},
        {QStringLiteral("line columns"),
         [](Invoice&, InvoiceTemplateConfig& c) {
             c.showLineDiscountColumn = true;
             c.showLineTaxColumn = true;
         }},
        {QStringLiteral("fixed discount 5"),
         [](Invoice& i, InvoiceTemplateConfig&) {
             i.invoiceDiscountKind = DiscountKind::Fixed;
             // A fixed discount is given in whole currency units, so 5 prints as $ 5.00. The
             // prices passed to test::line are in hundredths, where 200 prints as $ 2.00.
             i.invoiceDiscountValue = 5;
         }},
        {QStringLiteral("no discount"),
         [](Invoice& i, InvoiceTemplateConfig&) { i.invoiceDiscountKind = DiscountKind::None; }},
        {QStringLiteral("customer phone only"),
         [](Invoice& i, InvoiceTemplateConfig&) {
             i.customer =
                 ContactInfo{QString(), QStringLiteral("+1 555 0100"), QString(), QString()};
             // Without the device section the text after the customer block is the table header,
             // which lets a row check that nothing is printed between the two.
             i.showDeviceSection = false;
         }},
        {QStringLiteral("customer name only"),
         [](Invoice& i, InvoiceTemplateConfig&) {
             i.customer = ContactInfo{QStringLiteral("Jane Doe"), QString(), QString(), QString()};
             i.showDeviceSection = false;
         }},
        {QStringLiteral("customer email only"),
         [](Invoice& i, InvoiceTemplateConfig&) {
             i.customer =
                 ContactInfo{QString(), QString(), QStringLiteral("jane@example.com"), QString()};
             i.showDeviceSection = false;
         }},
        {QStringLiteral("payment info off"),
         [](Invoice&, InvoiceTemplateConfig& c) { c.showPaymentInfo = false; }},
        {QStringLiteral("neither party"),
         [](Invoice& i, InvoiceTemplateConfig&) {
             i.customer = ContactInfo{};
             i.showDeviceSection = false;
         }},
        {QStringLiteral("device problem only"),
         [](Invoice& i, InvoiceTemplateConfig&) {
             i.customer = ContactInfo{};
             // Only the fourth field, the reported problem, is filled. The section must still
             // appear, without labels for the empty fields.
             i.device =
                 DeviceInfo{QString(), QString(), QString(), QStringLiteral("Cracked screen"),
                            QString(), QString()};
         }},
        {QStringLiteral("device empty, no customer"),
         [](Invoice& i, InvoiceTemplateConfig&) {
             // The section flag stays on here, unlike in the "neither party" scenario, so this
             // tests a device section that is wanted but has nothing to show.
             i.device = DeviceInfo{};
             i.customer = ContactInfo{};
         }},
        {QStringLiteral("dates off"),
         [](Invoice&, InvoiceTemplateConfig& c) { c.showDates = false; }},
        {QStringLiteral("title ESTIMATE"),
         [](Invoice&, InvoiceTemplateConfig& c) { c.invoiceTitle = QStringLiteral("ESTIMATE"); }},
        {QStringLiteral("quantity 1.5"),
         [](Invoice& i, InvoiceTemplateConfig&) {
             i.items = {test::line(QStringLiteral("USB cable"), 1.5, 200)};
             i.invoiceDiscountKind = DiscountKind::None;
             i.taxEnabled = false;
             // With discount, tax and extra charge all gone, the invoice is worth just its one
             // line: 1.5 x 2.00 = 3.00.
             i.additionalCharge = Money::zero();
         }},
        {QStringLiteral("other method, custom text"),
         [](Invoice& i, InvoiceTemplateConfig&) {
             i.paymentMethod = PaymentMethodKind::Other;
             // The custom text is set together with the Other kind because it is expected to
             // replace the word "Other" in print.
             i.paymentMethodCustom = QStringLiteral("Store credit");
         }},
        {QStringLiteral("currency AED"),
         [](Invoice& i, InvoiceTemplateConfig&) { i.currencyCode = QStringLiteral("AED"); }},
        {QStringLiteral("currency INR"),
         [](Invoice& i, InvoiceTemplateConfig&) { i.currencyCode = QStringLiteral("INR"); }},
        {QStringLiteral("texts hidden"),
         [](Invoice&, InvoiceTemplateConfig& c) {
             c.showNotes = false;
             c.showWarranty = false;
             c.showTerms = false;
             c.showFooter = false;
         }},
    };
    return all;
}

// Returns the PDF text with every run of whitespace, line breaks included, reduced to one space.
// An expected string may therefore span neighbouring cells or lines, but a match does not prove
// that its parts share a line.
QString render(const QString& templateId, const QString& scenario)
{
    Invoice invoice = test::workedExample();
    invoice.templateId = templateId;
    InvoiceTemplateConfig config = test::defaultConfig();
    // The scenario runs last so that its changes win over the defaults. A name missing from the
    // map makes at() throw std::out_of_range instead of quietly testing the plain worked example.
    scenarios().at(scenario)(invoice, config);
    return pdfText(InvoicePdfBuilder::build(config, invoice, test::sampleShop())).simplified();
}

pdf::PdfLayout layOut(const Invoice& invoice, const InvoiceTemplateConfig& config)
{
    return InvoicePdfBuilder::layout(config, invoice, test::sampleShop());
}

// Finds the first text operation, in page order, whose whole string equals the given text; a part
// of a longer string does not match. The pointer leads into the layout, so the caller must keep
// that layout alive while using it, and it is null when nothing matches.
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

} // namespace

// Matching is by case-sensitive substring, and the order of the strings in a list is not checked.
// To pin order or adjacency, put the neighbouring texts into one string. Case matters in the
// absent lists: "DISC." can be forbidden while "Discount" is printed.
void TestInvoiceTemplates::printsAndLeavesOut_data()
{
    QTest::addColumn<QString>("templateId");
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("absent");
    // Template ids and scenario names are read as Latin-1, so keep them ASCII. The two lists are
    // made from ordinary string literals, which QString decodes as UTF-8, so signs such as • and ₹
    // come through intact.
    auto row = [](const char* name, const char* t, const char* s, QStringList printed,
                  QStringList absent) {
        QTest::newRow(name) << QString::fromLatin1(t) << QString::fromLatin1(s) << printed
                            << absent;
    };

    // Modern
    row("modern: worked example", "modern", "worked example",
        {"Fixit Corner",
         "48 Market Street",
         "+1 555 0199 • hello@fixit.example",
         "INVOICE",
         "INV-20261214-0001",
         "Date: Dec 14, 2026",
         "Due: Dec 28, 2026",
         "BILL TO",
         "Jane Doe",
         "12 Harbor Road, Springfield",
         "DEVICE",
         "Google Pixel 8",
         "IMEI/SN: 356938035643809",
         "Issue: Cracked screen",
         "Tech: Sam",
         "DESCRIPTION QTY PRICE TOTAL",
         "Screen Replacement 2 $ 15.00 $ 28.35",
         "Subtotal $ 42.00",
         "Discount -$ 4.20",
         "Sales Tax $ 4.37",
         "Additional charge $ 2.00",
         "TOTAL $ 44.17",
         "Amount paid $ 30.00",
         "Balance due $ 14.17",
         "PARTIALLY PAID",
         "Payment method: Card",
         "Note Pick up after 5 pm.",
         "Warranty 30-day warranty on parts.",
         "Terms Due within 14 days.",
         "Thank you for your business."},
        {"Frame slightly bent", "DISC.", "Signature"});
    // One long string shows that the totals follow the table header directly, with no line row
    // between them. Only the extra charge is left, so 0.00 + 2.00 = 2.00.
    row("modern: no valid lines", "modern", "no valid lines",
        {"DESCRIPTION QTY PRICE TOTAL Subtotal $ 0.00 Additional charge $ 2.00 TOTAL $ 2.00"},
        {"Zero", "Discount", "Tax"});
    // The line total includes its own discount and tax: 2 x 15.00 - 3.00 + 1.35 = 28.35. The
    // second line carries no tax, so its cell shows a dash and 20.00 - 5.00 = 15.00. The subtotal
    // of 42.00 in other rows leaves line tax out: 27.00 + 15.00.
    row("modern: discount and tax columns", "modern", "line columns",
        {"DESCRIPTION QTY PRICE DISC. TAX TOTAL",
         "Screen Replacement 2 $ 15.00 $ 3.00 $ 1.35 $ 28.35",
         "Diagnostic Fee 1 $ 20.00 $ 5.00 — $ 15.00"},
        {});
    row("modern: fixed invoice discount", "modern", "fixed discount 5", {"Discount -$ 5.00"}, {});
    row("modern: no invoice discount", "modern", "no discount", {"Subtotal $ 42.00"}, {"Discount"});
    // The phone number stands between the heading and the table header, so an empty name may leave
    // no label or placeholder text behind.
    row("modern: bill to with only a phone", "modern", "customer phone only",
        {"BILL TO +1 555 0100 DESCRIPTION"}, {"DEVICE", "Jane"});
    // The status badge does not depend on the payment info switch. The joined string also shows
    // that it comes straight after the total once the payment lines are gone.
    row("modern: payment info off keeps the badge", "modern", "payment info off",
        {"TOTAL $ 44.17 PARTIALLY PAID"}, {"Amount paid", "Balance due", "Payment method"});
    row("modern: custom payment method", "modern", "other method, custom text",
        {"Payment method: Store credit"}, {"Other"});
    // Symbols the embedded fonts lack are set in a system fallback font, not left out.
    row("modern: Arabic-script currency symbol", "modern", "currency AED",
        {"44.17", "Subtotal", "42.00"}, {"$"});
    row("thermal: rupee symbol the monospace font lacks", "thermal", "currency INR",
        {"₹ 44.17", "₹ 42.00"}, {"$"});
    row("modern: texts and footer hidden", "modern", "texts hidden", {"PARTIALLY PAID"},
        {"Note", "Warranty", "Terms", "Thank you"});

    // Minimal
    row("minimal: worked example", "minimal", "worked example",
        {"Fixit Corner", "+1 555 0199 hello@fixit.example", "INV-20261214-0001", "Dec 14, 2026",
         "Due Dec 28, 2026", "BILL TO", "DEVICE", "Google Pixel 8", "IMEI/SN 356938035643809",
         "Cracked screen", "Additional $ 2.00", "Total $ 44.17", "Paid $ 30.00", "Balance $ 14.17",
         "Pick up after 5 pm.", "Thank you for your business."},
        {"PARTIALLY PAID", "Card", "Payment method", "Paid via", "Sam", "Issue",
         "Frame slightly bent", "Date:"});
    // With both parties gone their headings must go too, not stay behind over empty space.
    row("minimal: no parties", "minimal", "neither party", {"INV-20261214-0001 Dec 14, 2026"},
        {"BILL TO", "DEVICE"});
    row("minimal: device with only a problem", "minimal", "device problem only",
        {"DEVICE Cracked screen DESCRIPTION"}, {"BILL TO", "IMEI"});
    row("minimal: payment info off", "minimal", "payment info off", {"Total $ 44.17"},
        {"Paid", "Balance"});

    // Compact
    row("compact: worked example", "compact", "worked example",
        {"Fixit Corner", "INVOICE INV-20261214-0001 12/14/26",
         "48 Market Street | +1 555 0199 | hello@fixit.example", "Customer: Jane Doe · +1 555 0100",
         "Device: Google · Pixel 8", "Due: 12/28/26", "Add'l $ 2.00", "TOTAL $ 44.17",
         "Paid $ 30.00", "Balance $ 14.17", "Paid via Card",
         "Pick up after 5 pm. • 30-day warranty on parts. • Due within 14 days.",
         "Thank you for your business."},
        {"PARTIALLY PAID", "jane@example.com", "12 Harbor Road", "Sam", "Frame slightly bent"});
    // The due date follows the name directly, so the missing phone must not leave a dangling
    // separator.
    row("compact: customer with a name only", "compact", "customer name only",
        {"Customer: Jane Doe Due: 12/28/26"}, {"Device:"});
    // This template does not print e-mail addresses, so a customer known only by e-mail must not
    // produce a bare "Customer:" label.
    row("compact: customer with an e-mail only", "compact", "customer email only", {"DESCRIPTION"},
        {"Customer:", "jane@example.com"});
    // The switch covers both the issue date and the due date.
    row("compact: due date with dates off", "compact", "dates off", {"INVOICE INV-20261214-0001"},
        {"Due:", "12/28/26", "12/14/26"});

    // Repair shop
    row("repair: worked example", "repairShop", "worked example",
        {"Fixit Corner",
         "48 Market Street · +1 555 0199",
         "REPAIR INVOICE",
         "INV-20261214-0001",
         "Dec 14, 2026",
         "CUSTOMER",
         "Name: Jane Doe",
         "Phone: +1 555 0100",
         "Email: jane@example.com",
         "DEVICE & REPAIR",
         "Device: Google Pixel 8",
         "IMEI/SN: 356938035643809",
         "Issue: Cracked screen",
         "Technician: Sam",
         "Repair notes: Frame slightly bent",
         "CHARGES",
         "SERVICE / PART QTY PRICE TOTAL",
         "Additional charge $ 2.00",
         "TOTAL DUE $ 44.17",
         "Amount paid $ 30.00",
         "Balance $ 14.17",
         "PARTIALLY PAID",
         "Paid via Card",
         "Warranty: 30-day warranty on parts.",
         "Note: Pick up after 5 pm.",
         "Terms: Due within 14 days.",
         "Thank you for your business."},
        {"12 Harbor Road", "Dec 28, 2026", "hello@fixit.example"});
    // An empty device keeps its card, with a dash as the content, while an empty customer loses
    // the card altogether.
    row("repair: empty device card", "repairShop", "device empty, no customer",
        {"DEVICE & REPAIR — CHARGES"}, {"Repair notes", "CUSTOMER"});
    // The template puts its own "REPAIR" before the configured title, so a changed title must
    // replace only the second word.
    row("repair: estimate title", "repairShop", "title ESTIMATE", {"REPAIR ESTIMATE"},
        {"REPAIR INVOICE"});
    row("repair: payment info off keeps the badge", "repairShop", "payment info off",
        {"PARTIALLY PAID"}, {"Amount paid", "Paid via"});

    // Thermal
    row("thermal: worked example", "thermal", "worked example",
        {"Fixit Corner",
         "48 Market Street",
         "+1 555 0199",
         "INVOICE",
         "No. INV-20261214-0001",
         "Date 12/14/26 09:30",
         "Customer Jane Doe",
         "Phone +1 555 0100",
         "Device Google Pixel 8",
         "IMEI 356938035643809",
         "Issue Cracked screen",
         "Screen Replacement 2 x $ 15.00 $ 28.35",
         "Subtotal $ 42.00",
         "Discount -$ 4.20",
         "Sales Tax $ 4.37",
         "Additional $ 2.00",
         "TOTAL $ 44.17",
         "Paid $ 30.00",
         "Balance $ 14.17",
         "Paid via Card",
         "PARTIALLY PAID",
         "Pick up after 5 pm.",
         "Thank you for your business."},
        {"hello@fixit.example", "jane@example.com", "12 Harbor Road", "12/28/26",
         "Frame slightly bent", "Disc:", "Tax:", "Sam"});
    // Line discounts and tax appear under the item as labelled amounts, not as columns, and the
    // discounts carry a minus sign.
    row("thermal: line discount and tax", "thermal", "line columns",
        {"Disc: -$ 3.00", "Tax: $ 1.35", "Disc: -$ 5.00"}, {});
    // The quantity prints without padding zeros, as 1.5 and not 1.50, and still multiplies out:
    // 1.5 x 2.00 = 3.00.
    row("thermal: fractional quantity", "thermal", "quantity 1.5",
        {"USB cable 1.5 x $ 2.00 $ 3.00"}, {"1.50 x"});
    row("thermal: customer with an e-mail only", "thermal", "customer email only",
        {"No. INV-20261214-0001"}, {"Customer", "Phone", "jane@example.com"});
    // "PARTIALLY PAID" is in capitals, so forbidding "Paid $" and "Paid via" does not clash with
    // the status that must remain.
    row("thermal: payment info off still prints the status", "thermal", "payment info off",
        {"PARTIALLY PAID"}, {"Paid $", "Paid via", "Balance"});
}

void TestInvoiceTemplates::printsAndLeavesOut()
{
    QFETCH(QString, templateId);
    QFETCH(QString, scenario);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, absent);
    // One render serves both lists. QVERIFY2 leaves the slot at the first mismatch, so later
    // strings of that row go unreported until the first is put right; the message includes the
    // whole text to help with that.
    const QString text = render(templateId, scenario);
    for (const QString& p : printed)
        QVERIFY2(text.contains(p),
                 qPrintable(QStringLiteral("missing \"%1\" in: %2").arg(p, text)));
    for (const QString& a : absent)
        QVERIFY2(!text.contains(a),
                 qPrintable(QStringLiteral("unexpected \"%1\" in: %2").arg(a, text)));
}

// Works on the unsimplified text, line by line. The table-driven test would accept the title and
// number on two lines, since it turns line breaks into spaces.
void TestInvoiceTemplates::compactTitleAndNumberShareALine()
{
    Invoice invoice = test::workedExample();
    invoice.templateId = QStringLiteral("compact");
    const QString text =
        pdfText(InvoicePdfBuilder::build(test::defaultConfig(), invoice, test::sampleShop()));
    bool found = false;
    for (const QString& line : text.split(u'\n'))
        found = found || line.contains(QLatin1String("INVOICE INV-20261214-0001"));
    QVERIFY2(found, qPrintable(text));
}

// The preset rows share a custom width of 210 yet expect 44, 32 or 60 dashes, so that width must
// count only for the Custom kind. The expected numbers fit 0.55 dashes per millimetre, rounded and
// held between 24 and 60: 58 mm gives 31.9, so 32; 72 mm gives 39.6, so 40; 30 mm gives 16.5,
// raised to 24.
void TestInvoiceTemplates::thermalSeparatorLength_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("customWidthMm");
    QTest::addColumn<int>("dashes");
    QTest::newRow("80 mm roll") << int(PaperPresetKind::Thermal80) << 210.0 << 44;
    QTest::newRow("58 mm roll") << int(PaperPresetKind::Thermal58) << 210.0 << 32;
    QTest::newRow("A4") << int(PaperPresetKind::A4) << 210.0 << 60;
    QTest::newRow("A5") << int(PaperPresetKind::A5) << 210.0 << 60;
    QTest::newRow("Letter") << int(PaperPresetKind::Letter) << 210.0 << 60;
    QTest::newRow("custom 30 mm raised to the minimum")
        << int(PaperPresetKind::Custom) << 30.0 << 24;
    QTest::newRow("custom 72 mm") << int(PaperPresetKind::Custom) << 72.0 << 40;
}

void TestInvoiceTemplates::thermalSeparatorLength()
{
    QFETCH(int, kind);
    QFETCH(double, customWidthMm);
    QFETCH(int, dashes);
    Invoice invoice = test::workedExample();
    invoice.templateId = QStringLiteral("thermal");
    InvoiceTemplateConfig config = test::defaultConfig();
    config.paper.kind = PaperPresetKind(kind);
    config.paper.customWidthMm = customWidthMm;
    // Only the first page is searched below, so the custom sheet must be tall enough to keep the
    // separators together on it.
    config.paper.customHeightMm = 800;
    // A margin narrow paper takes (14 mm on 30 mm paper would leave 2 mm to print on).
    config.paper.marginMm = 5;
    // Read from the layout: on narrow custom paper the line runs past the paper edge.
    int separators = 0;
    const pdf::PdfLayout layout = layOut(invoice, config);
    for (const pdf::DrawOp& op : layout.pages.front().ops) {
        if (op.kind == pdf::DrawOp::Kind::Text && op.text.startsWith(QLatin1String("---"))) {
            QCOMPARE(op.text, QString(dashes, u'-'));
            ++separators;
        }
    }
    QCOMPARE(separators, 4); // title, device, end of head, totals
    // Custom sizes are left out because their line may run past the paper edge. For the presets,
    // count() includes overlapping matches, so a run even one dash too long would be counted twice
    // and fail.
    if (PaperPresetKind(kind) != PaperPresetKind::Custom) {
        const QString text = pdfText(InvoicePdfBuilder::build(config, invoice, test::sampleShop()));
        QCOMPARE(int(text.count(QString(dashes, u'-'))), 4);
    }
}

// This template does not print the repair notes, yet a device that has nothing else still counts
// as present and keeps its separator. Turning the section off removes exactly that one, from 4 to
// 3.
void TestInvoiceTemplates::thermalDeviceSeparatorWithNotesOnly()
{
    InvoiceTemplateConfig config = test::defaultConfig();
    config.paper.kind = PaperPresetKind::Thermal80;
    auto separators = [&](const Invoice& invoice) {
        const QString text = pdfText(InvoicePdfBuilder::build(config, invoice, test::sampleShop()));
        int n = 0;
        // The whole trimmed line must equal 44 dashes, the length for 80 mm paper, so a longer or
        // shorter rule is not counted.
        for (const QString& line : text.split(u'\n'))
            n += line.trimmed() == QString(44, u'-') ? 1 : 0;
        return n;
    };
    Invoice invoice = test::workedExample();
    invoice.templateId = QStringLiteral("thermal");
    invoice.device = DeviceInfo{QString(), QString(), QString(),
                                QString(), QString(), QStringLiteral("Bent frame")};
    QCOMPARE(separators(invoice), 4);
    invoice.showDeviceSection = false;
    QCOMPARE(separators(invoice), 3);
}

// Compares where the address starts with and without a business name. Equal positions mean that
// the empty name still takes up its line and the header does not move up.
void TestInvoiceTemplates::modernEmptyBusinessNameKeepsItsLine()
{
    auto addressTop = [](const QString& name) {
        ShopProfile shop = test::sampleShop();
        shop.businessName = name;
        const pdf::PdfLayout layout =
            InvoicePdfBuilder::layout(test::defaultConfig(), test::workedExample(), shop);
        const pdf::DrawOp* address = findText(layout, shop.address);
        // The position is read while the layout is still alive, as the pointer refers into it. A
        // missing address gives -1.
        return address ? address->bounds.top() : -1.0;
    };
    const double named = addressTop(QStringLiteral("Fixit Corner"));
    // Without this check, two missing addresses would both give -1 and the comparison below would
    // pass.
    QVERIFY(named > 0);
    QCOMPARE(addressTop(QString()), named);
}

void TestInvoiceTemplates::repairDeviceCardTakesFullWidthAlone()
{
    Invoice invoice = test::workedExample();
    invoice.templateId = QStringLiteral("repairShop");
    // Returns the widths of the cards on the first page, recognised by their outline with a corner
    // radius of 4, and the full width open to them. The 52 is an inset of 26 on both sides.
    // Another outline with the same radius would be counted as a card.
    auto cardWidths = [&](const InvoiceTemplateConfig& config) {
        QList<double> widths;
        const pdf::PdfLayout layout =
            InvoicePdfBuilder::layout(config, invoice, test::sampleShop());
        for (const pdf::DrawOp& op : layout.pages.front().ops) {
            if (op.kind == pdf::DrawOp::Kind::Stroke && op.radius == 4)
                widths << op.bounds.width();
        }
        return std::make_pair(widths, layout.format.contentWidth() - 52);
    };
    InvoiceTemplateConfig config = test::defaultConfig();
    const auto [both, fullWidth] = cardWidths(config);
    QCOMPARE(both.size(), 2);
    // Two cards share the width with a gap of 10 between them: a full width of 500 would give 245
    // each. The size check above ends the test first if there is no card to index.
    QVERIFY(qAbs(both[0] - (fullWidth - 10) / 2) < 0.01);
    config.showCustomerFields = false;
    const auto [alone, full] = cardWidths(config);
    QCOMPARE(alone.size(), 1);
    QVERIFY(qAbs(alone[0] - full) < 0.01);
}

void TestInvoiceTemplates::signaturesFollowConfigAndInvoice_data()
{
    QTest::addColumn<bool>("configFlag");
    QTest::addColumn<bool>("customer");
    QTest::addColumn<bool>("technician");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("config off") << false << true << true << QStringList{};
    QTest::newRow("both invoice flags off") << true << false << false << QStringList{};
    QTest::newRow("technician only")
        << true << false << true << QStringList{QStringLiteral("Technician Signature")};
    QTest::newRow("both") << true << true << true
                          << QStringList{QStringLiteral("Customer Signature"),
                                         QStringLiteral("Technician Signature")};
}

// A signature line needs both the config switch and its own invoice flag. Comparing whole lists
// also fixes the order, customer before technician, and catches a caption drawn twice on any page.
void TestInvoiceTemplates::signaturesFollowConfigAndInvoice()
{
    QFETCH(bool, configFlag);
    QFETCH(bool, customer);
    QFETCH(bool, technician);
    QFETCH(QStringList, captions);
    Invoice invoice = test::workedExample();
    invoice.showCustomerSignature = customer;
    invoice.showTechnicianSignature = technician;
    InvoiceTemplateConfig config = test::defaultConfig();
    config.showSignatures = configFlag;
    for (const char* templateId : {"modern", "minimal", "compact", "repairShop", "thermal"}) {
        invoice.templateId = QString::fromLatin1(templateId);
        const pdf::PdfLayout layout = layOut(invoice, config);
        QStringList found;
        for (const pdf::PdfPage& page : layout.pages) {
            for (const pdf::DrawOp& op : page.ops) {
                if (op.kind == pdf::DrawOp::Kind::Text &&
                    op.text.endsWith(QLatin1String("Signature")))
                    found << op.text;
            }
        }
        QCOMPARE(found, captions);
        // A lone line sits at the left edge of the content.
        if (captions.size() == 1 && invoice.templateId == QLatin1String("modern")) {
            const pdf::DrawOp* caption = findText(layout, captions.front());
            // The list comparison above has already shown that the caption exists, so the pointer
            // is not null here. The 26 is the template's inset from the page margin.
            QCOMPARE(caption->bounds.left(), layout.format.marginLeft + 26);
        }
    }
}

// An invoice without lines owes nothing, which could be taken for settled. The status must still
// read UNPAID in red, and the last check confirms that a zero amount was really drawn.
void TestInvoiceTemplates::unpaidBadgeIsRedEvenAtZeroTotal()
{
    Invoice invoice = test::invoiceWithLines(0);
    const pdf::PdfLayout layout = layOut(invoice, test::defaultConfig());
    const pdf::DrawOp* badge = findText(layout, QStringLiteral("UNPAID"));
    QVERIFY(badge);
    QCOMPARE(badge->color, QColor(0xD3, 0x2F, 0x2F));
    QVERIFY(findText(layout, QStringLiteral("$ 0.00")));
}

void TestInvoiceTemplates::rightToLeftSymbolStaysBeforeTheAmount()
{
    // The dirham sign is right-to-left; the amount beside it must not be pulled into its
    // direction: the discount prints as "-د.إ 4.20", never "4.20 د.إ-".
    Invoice invoice = test::workedExample();
    invoice.currencyCode = QStringLiteral("AED");
    const QString text =
        pdfText(InvoicePdfBuilder::build(test::defaultConfig(), invoice, test::sampleShop()));
    // Invisible direction marks may stand between the minus sign, the symbol and the digits. They
    // are removed first because the pattern below would otherwise stumble over them.
    static const QRegularExpression bidiControls(
        QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    QString discountLine;
    for (const QString& line : text.split(u'\n')) {
        if (line.contains(QLatin1String("Discount")))
            discountLine = QString(line).remove(bidiControls);
    }
    // Wants the minus, then an Arabic letter, then anything but digits up to 4.20. In "-د.إ 4.20"
    // the class without digits takes the rest of the symbol and the space; with the amount first
    // nothing matches. If no discount line was found, the string is empty and the check fails as
    // well.
    static const QRegularExpression signThenAmount(
        QStringLiteral("-\\s*[\\x{0600}-\\x{06FF}][^0-9]*4\\.20"));
    QVERIFY2(signThenAmount.match(discountLine).hasMatch(), qPrintable(discountLine));
}

TORV_TEST_CLASS(TestInvoiceTemplates);
