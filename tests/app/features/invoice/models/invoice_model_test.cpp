/*
 * Checks the arithmetic of an invoice and the JSON form in which drafts are written and read.
 * Invoices come from the shared workedExample() and line() helpers or start blank with kDate, and
 * the calculated amounts are compared in minor units. Draft text passes through readDraft(), which
 * turns bytes into a JSON object and hands it to Invoice::fromJson() with kDate as the current
 * time. A slot ending in _data fills a table, and Qt Test then runs the slot of the same name once
 * for each row. No slot relies on state left by another, so they can be run singly.
 */
#include "invoice_fixtures.h"
#include "test_classes.h"

#include "features/invoice/models/invoice.h"
#include "features/invoice/models/money_formatter.h"

#include <QJsonDocument>
#include <QTest>
#include <QUuid>

using namespace torv;
using torv::test::line;
using torv::test::workedExample;

namespace {

// Stands in for the clock, so that a date the reader fills in by itself can be compared exactly.
// It is a local time and the same moment that jsonKeyOrder() expects in the text of
// workedExample().
const QDateTime kDate(QDate(2026, 12, 14), QTime(9, 30));

// Gives an empty result both when the text is not a JSON object and when Invoice::fromJson()
// refuses it, so unreadableDrafts() can test either failure with one check.
std::optional<Invoice> readDraft(const QByteArray& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    // Malformed text yields a null document, for which isObject() is false just as it is for a
    // top-level array, so both stop here before the invoice reader runs.
    if (!doc.isObject())
        return std::nullopt;
    return Invoice::fromJson(doc.object(), kDate);
}

} // namespace

// Qt Test stores table cells by meta-type, so a type used in addColumn() and QFETCH needs this
// declaration. The macro has to stand at global scope, outside any namespace, and before the first
// use of the type.
Q_DECLARE_METATYPE(std::optional<torv::PaymentMethodKind>)
Q_DECLARE_METATYPE(torv::PaymentStatus)
Q_DECLARE_METATYPE(torv::InvoiceLineItem)
Q_DECLARE_METATYPE(torv::Invoice)

class InvoiceModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Follows one invoice from its lines to its balance, so a wrong step shows up at the first
    // amount that differs rather than only in the final total.
    void workedExample_totals()
    {
        const Invoice invoice = workedExample();
        QCOMPARE(invoice.items[0].lineGross().minor, 3000);
        // The line steps build on each other: 2 x 1500 gives 3000, 10 percent of that is 300, 2700
        // remains, and 5 percent tax is taken on the 2700, not on the 3000. Net plus tax gives
        // 2835.
        QCOMPARE(invoice.items[0].lineDiscountAmount().minor, 300);
        QCOMPARE(invoice.items[0].lineNet().minor, 2700);
        QCOMPARE(invoice.items[0].lineTaxAmount().minor, 135);
        QCOMPARE(invoice.items[0].lineTotal().minor, 2835);
        QCOMPARE(invoice.items[1].lineNet().minor, 1500);

        const InvoiceTotals t = invoice.totals();
        // The subtotal adds the net amounts, 2700 + 1500, and leaves line tax out. The invoice
        // discount of 420 is then taken from this sum, which leaves 3780.
        QCOMPARE(t.itemsSubtotal.minor, 4200);
        QCOMPARE(t.invoiceDiscountAmount.minor, 420);
        QCOMPARE(t.afterDiscount.minor, 3780);
        QCOMPARE(t.lineTaxTotal.minor, 135);
        // Invoice tax is worked out on the discounted 3780 and rounded to whole minor units, while
        // the line tax of 135 is not reduced by the invoice discount. Both together make 437.
        QCOMPARE(t.invoiceTaxAmount.minor, 302);
        QCOMPARE(t.taxTotal.minor, 437);
        // 3780 after discount plus 437 tax is 4217; the other 200 is the additional charge, which
        // is added last and so is neither discounted nor taxed.
        QCOMPARE(t.total.minor, 4417);
        QCOMPARE(t.remainingBalance.minor, 1417);
        QCOMPARE(t.paymentStatus, PaymentStatus::PartiallyPaid);
        QCOMPARE(MoneyFormatter::format(invoice.total(), invoice.currencyCode),
                 QStringLiteral("$ 44.17"));
    }

    // The rows sit on both sides of each boundary: paid against zero, and paid against the total.
    // A streamed value must have exactly the type of its column, hence the qint64(...) around
    // plain numbers.
    void paymentStatus_data()
    {
        QTest::addColumn<qint64>("totalMinor"); // made with the additional charge only
        QTest::addColumn<qint64>("paidMinor");
        QTest::addColumn<PaymentStatus>("status");
        QTest::addColumn<qint64>("balance");
        QTest::newRow("nothing paid")
            << qint64(1000) << qint64(0) << PaymentStatus::Unpaid << qint64(1000);
        // A negative payment counts as unpaid but still enters the subtraction: 1000 - (-5) =
        // 1005.
        QTest::newRow("negative paid")
            << qint64(1000) << qint64(-5) << PaymentStatus::Unpaid << qint64(1005);
        QTest::newRow("part paid")
            << qint64(1000) << qint64(999) << PaymentStatus::PartiallyPaid << qint64(1);
        QTest::newRow("exactly paid")
            << qint64(1000) << qint64(1000) << PaymentStatus::Paid << qint64(0);
        // The balance is not floored at zero: 1000 - 1500 stays -500, so an overpayment remains
        // visible.
        QTest::newRow("overpaid") << qint64(1000) << qint64(1500) << PaymentStatus::Paid
                                  << qint64(-500);
        QTest::newRow("zero total, paid")
            << qint64(0) << qint64(1) << PaymentStatus::Paid << qint64(-1);
        // Here the amount paid equals the total, yet the status is Unpaid. The test for nothing
        // paid therefore has to come before the test for paid in full; in the other order a blank
        // invoice would read as Paid.
        QTest::newRow("zero total, unpaid")
            << qint64(0) << qint64(0) << PaymentStatus::Unpaid << qint64(0);
    }
    void paymentStatus()
    {
        QFETCH(qint64, totalMinor);
        QFETCH(qint64, paidMinor);
        QFETCH(PaymentStatus, status);
        QFETCH(qint64, balance);
        Invoice invoice(QStringLiteral("X"), kDate);
        invoice.additionalCharge = Money::ofMinor(totalMinor);
        invoice.amountPaid = Money::ofMinor(paidMinor);
        // Confirms that with no lines the charge alone makes up the total, which the status and
        // balance below depend on.
        QCOMPARE(invoice.total().minor, totalMinor);
        QCOMPARE(invoice.paymentStatus(), status);
        QCOMPARE(invoice.remainingBalance().minor, balance);
    }

    // Validity and amounts are separate columns because the amounts of a line are still calculated
    // when it is invalid; leaving such lines out is the task of the invoice.
    void lineEdgeCases_data()
    {
        QTest::addColumn<InvoiceLineItem>("item");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("gross");
        QTest::addColumn<qint64>("net");
        QTest::addColumn<qint64>("tax");
        // 0.5 x 333 is 166.5, and the half goes up to 167.
        QTest::newRow("half quantity rounds up") << line(QStringLiteral("x"), 0.5, 333) << true
                                                 << qint64(167) << qint64(167) << qint64(0);
        // Tax is taken on the net amount, so 20 percent of a fully discounted line is 0 and not
        // 1000.
        QTest::newRow("100% discount, no tax")
            << line(QStringLiteral("x"), 1, 5000, DiscountKind::Percent, 100, 20) << true
            << qint64(5000) << qint64(0) << qint64(0);
        // A fixed discount is given in major units: 8 means 800 minor units, more than the gross
        // of 500. Without the floor the net would be -300 and the 10 percent tax negative.
        QTest::newRow("fixed discount above gross floors at 0")
            << line(QStringLiteral("x"), 1, 500, DiscountKind::Fixed, 8, 10) << true << qint64(500)
            << qint64(0) << qint64(0);
        // The stored value of 8 has no effect while the kind is None, so a number left over from
        // another kind does not change the price.
        QTest::newRow("discount value ignored for none")
            << line(QStringLiteral("x"), 1, 500, DiscountKind::None, 8) << true << qint64(500)
            << qint64(500) << qint64(0);
        QTest::newRow("blank description") << line(QStringLiteral("  "), 1, 500) << false
                                           << qint64(500) << qint64(500) << qint64(0);
        QTest::newRow("zero quantity")
            << line(QStringLiteral("x"), 0, 500) << false << qint64(0) << qint64(0) << qint64(0);
        // The gross keeps its sign, but the net is floored at 0, so a negative quantity cannot act
        // as a credit.
        QTest::newRow("negative quantity") << line(QStringLiteral("x"), -1, 500) << false
                                           << qint64(-500) << qint64(0) << qint64(0);
        // NaN would spread through later sums, and converting it to an integer is undefined in
        // C++, so the multiplication has to turn it into 0 first.
        QTest::newRow("nan quantity")
            << line(QStringLiteral("x"), std::numeric_limits<double>::quiet_NaN(), 500) << false
            << qint64(0) << qint64(0) << qint64(0);
    }
    void lineEdgeCases()
    {
        QFETCH(InvoiceLineItem, item);
        QFETCH(bool, valid);
        QFETCH(qint64, gross);
        QFETCH(qint64, net);
        QFETCH(qint64, tax);
        QCOMPARE(item.isValid(), valid);
        QCOMPARE(item.lineGross().minor, gross);
        QCOMPARE(item.lineNet().minor, net);
        QCOMPARE(item.lineTaxAmount().minor, tax);
    }

    // Invalid lines stay in the list but are skipped by the sums. This has to hold for the
    // subtotal and the line tax alike, or the two would describe different sets of lines.
    void invalidLinesCountNowhere()
    {
        Invoice invoice(QStringLiteral("X"), kDate);
        // The blank-named line would add 3 x 1000 = 3000 and 300 of tax if it were counted. The
        // subtotal of 100 and the tax of 0 below show that neither gets through.
        invoice.items = {line(QStringLiteral(" "), 3, 1000, DiscountKind::None, 0, 10),
                         line(QStringLiteral("ok"), 1, 100), line(QStringLiteral("zero"), 0, 9900)};
        QCOMPARE(invoice.validItems().size(), 1);
        QCOMPARE(invoice.validItems().first().description, QStringLiteral("ok"));
        QCOMPARE(invoice.itemsSubtotal().minor, 100);
        QCOMPARE(invoice.lineTaxTotal().minor, 0);
        QCOMPARE(invoice.items.size(), 3); // kept for the editor
    }

    // Covers rules that concern the whole invoice: no lines at all, invoice tax switched off, and
    // a discount larger than the subtotal.
    void invoiceLevelRules()
    {
        Invoice empty(QStringLiteral("X"), kDate);
        QCOMPARE(empty.total(), Money::zero());
        QCOMPARE(empty.paymentStatus(), PaymentStatus::Unpaid);
        // With no lines a charge still makes up the total by itself, so an empty item list must
        // not shortcut the total to zero.
        empty.additionalCharge = Money::ofMinor(250);
        QCOMPARE(empty.total().minor, 250);

        Invoice taxed(QStringLiteral("X"), kDate);
        taxed.items = {line(QStringLiteral("a"), 1, 10000, DiscountKind::None, 0, 10)};
        // The switch takes precedence over the percentage: 15 percent of 10000 would be 1500, but
        // nothing is charged while it is off.
        taxed.taxEnabled = false;
        taxed.taxPercent = 15;
        QCOMPARE(taxed.invoiceTaxAmount(), Money::zero());
        QCOMPARE(taxed.taxTotal().minor, 1000); // the line tax still counts
        QCOMPARE(taxed.total().minor, 11000);

        taxed.invoiceDiscountKind = DiscountKind::Fixed;
        // 500 major units are 50000 minor units against a subtotal of 10000, so the discounted
        // amount stops at 0 instead of going to -40000.
        taxed.invoiceDiscountValue = 500; // more than the subtotal
        QCOMPARE(taxed.afterDiscount(), Money::zero());
        // Only the line tax of 1000 is left. It comes from the line's own net amount and is still
        // owed when the invoice discount takes everything else.
        QCOMPARE(taxed.total().minor, 1000);
    }

    // Each row starts from the same blank invoice and changes little, so the result can be traced
    // to that change.
    void meaningfulContent_data()
    {
        QTest::addColumn<Invoice>("invoice");
        QTest::addColumn<bool>("meaningful");
        const Invoice blank(QStringLiteral("X"), kDate);
        QTest::newRow("blank") << blank << false;
        Invoice withRef = blank;
        // A reference number and a customer note do not count as content, even together.
        withRef.referenceNumber = QStringLiteral("R-1");
        withRef.customerNote = QStringLiteral("note");
        QTest::newRow("reference and note only") << withRef << false;
        // Text made up of spaces counts as empty, so the check has to trim before it looks.
        Invoice whitespaceCustomer = blank;
        whitespaceCustomer.customer.name = QStringLiteral("   ");
        QTest::newRow("white-space customer") << whitespaceCustomer << false;
        Invoice customer = blank;
        customer.customer.phone = QStringLiteral("555");
        QTest::newRow("customer phone") << customer << true;
        // Device data counts only while its section is shown. The next row copies this invoice and
        // flips just that switch, which turns the answer to true.
        Invoice hiddenDevice = blank;
        hiddenDevice.device.brand = QStringLiteral("Pixel");
        QTest::newRow("device block hidden") << hiddenDevice << false;
        Invoice shownDevice = hiddenDevice;
        shownDevice.showDeviceSection = true;
        QTest::newRow("device block shown") << shownDevice << true;
        // A fresh line as made by blank() is not valid yet, so adding one without filling it in
        // leaves the invoice without content.
        Invoice invalidLine = blank;
        invalidLine.items = {InvoiceLineItem::blank()};
        QTest::newRow("blank line only") << invalidLine << false;
        Invoice validLine = blank;
        // A price of 0 does not make a line invalid; a description and a positive quantity are
        // enough, and one valid line is content even though the total is 0.
        validLine.items = {line(QStringLiteral("a"), 1, 0)};
        QTest::newRow("valid free line") << validLine << true;
        Invoice paid = blank;
        paid.amountPaid = Money::ofMinor(1);
        QTest::newRow("payment") << paid << true;
    }
    void meaningfulContent()
    {
        QFETCH(Invoice, invoice);
        QFETCH(bool, meaningful);
        QCOMPARE(invoice.hasMeaningfulContent(), meaningful);
    }

    // Contrasts the two ways of copying: clone() keeps everything, while duplicateWithNewNumber()
    // keeps what was sold and to whom but starts payment and dates afresh.
    void cloneAndDuplicate()
    {
        Invoice paid = workedExample();
        paid.dueDate = kDate.addDays(14);
        // Paying the exact total makes the source Paid, so the Unpaid status of the duplicate
        // further down cannot simply have been carried over.
        paid.amountPaid = paid.total();
        QCOMPARE(paid.paymentStatus(), PaymentStatus::Paid);

        Invoice copy = paid.clone();
        QCOMPARE(copy, paid);
        // Writing through the non-const copy makes its list detach from the shared data; the
        // source must not see the change.
        copy.items[0].description = QStringLiteral("changed");
        QCOMPARE(paid.items[0].description,
                 QStringLiteral("Screen Replacement")); // independent lines

        // Differs from kDate, so a duplicate that kept the old invoice date would fail.
        const QDateTime now(QDate(2027, 1, 2), QTime(8, 0));
        const Invoice dup = paid.duplicateWithNewNumber(QStringLiteral("INV-0002"), now);
        QCOMPARE(dup.invoiceNumber, QStringLiteral("INV-0002"));
        QCOMPARE(dup.invoiceDate, now);
        QVERIFY(!dup.dueDate);
        QCOMPARE(dup.amountPaid, Money::zero());
        QCOMPARE(dup.paymentStatus(), PaymentStatus::Unpaid);
        QCOMPARE(dup.items, paid.items); // same lines, same ids
        QCOMPARE(dup.customer, paid.customer);
    }

    // Two ids that differ prove little alone, so the test also checks their form: the text must
    // parse as a UUID of the random kind.
    void lineIdsAreRandomUuids()
    {
        const InvoiceLineItem a = InvoiceLineItem::blank();
        const InvoiceLineItem b = InvoiceLineItem::blank();
        QVERIFY(a.id != b.id);
        // QUuid gives a null value for text it cannot parse, which is why isNull() is checked
        // before the version.
        const QUuid uuid(a.id);
        QVERIFY(!uuid.isNull());
        QCOMPARE(uuid.version(), QUuid::Random);
    }

    // Changes many fields away from their blank state before writing, so one that is dropped or
    // swapped on the way makes the final comparison fail.
    void jsonRoundTrip()
    {
        Invoice invoice = workedExample();
        // The 250 ms check that the written time keeps its milliseconds.
        invoice.dueDate = QDateTime(QDate(2026, 12, 28), QTime(17, 0, 5, 250));
        // Quotes, backslashes and control characters below 0x20 must be escaped in JSON. The
        // device text further down adds characters of two and three UTF-8 bytes and one outside
        // the 16-bit range.
        invoice.referenceNumber = QStringLiteral("REF \"7\" \\ \n tab\t \x01\x1f\r\b\f /");
        invoice.customer = ContactInfo{QStringLiteral("Ana"), QStringLiteral("+1 555"),
                                       QStringLiteral("a@b.c"), QStringLiteral("Main St\n2")};
        invoice.showDeviceSection = true;
        invoice.device =
            DeviceInfo{QStringLiteral("Pixel"), QStringLiteral("8"),
                       QStringLiteral("3512"),  QStringLiteral("cracked"),
                       QStringLiteral("Bo"),    QStringLiteral("\u00FC\u20AC\U0001F600")};
        // Fractions in quantity, discount and tax show that these numbers are written as reals and
        // not cut to integers.
        invoice.items.append(
            line(QStringLiteral("third"), 0.25, 150, DiscountKind::Percent, 12.5, 7.25));
        invoice.paymentMethod = PaymentMethodKind::MobileWallet;
        invoice.paymentMethodCustom = QStringLiteral("custom");
        invoice.customerNote = QStringLiteral("thanks");
        invoice.warrantyText = QStringLiteral("90 days");
        invoice.termsText = QStringLiteral("terms");
        invoice.showCustomerSignature = true;
        invoice.currencyCode = QStringLiteral("EUR");
        invoice.templateId = QStringLiteral("notATemplate"); // kept as text
        invoice.showQrCode = true;
        invoice.qrContent = QStringLiteral("https://example.test/i/1");
        invoice.additionalCharge = Money::ofMinor(123456789012345); // beyond 32 bits

        const QByteArray text = invoice.toJson().toCompactJson();
        const std::optional<Invoice> back = readDraft(text);
        // QVERIFY leaves the test on failure, so the dereference below is reached only when there
        // is a value.
        QVERIFY(back);
        QCOMPARE(*back, invoice);
        // The text is standard JSON.
        QJsonParseError error{};
        QVERIFY(QJsonDocument::fromJson(text, &error).isObject());
        QCOMPARE(error.error, QJsonParseError::NoError);
    }

    // Pins the written text itself and not just its meaning. QJsonObject keeps its keys sorted, so
    // the order has to be read from the raw bytes by topLevelKeys().
    void jsonKeyOrder()
    {
        Invoice invoice = workedExample();
        // An absent due date is written as null and a blank customer as an object of empty
        // strings; neither key is left out.
        invoice.dueDate.reset();
        invoice.customer = ContactInfo{};
        const QByteArray text = invoice.toJson().toCompactJson();
        const QStringList expected{
            "invoiceNumber",
            "invoiceDate",
            "dueDate",
            "referenceNumber",
            "customer",
            "showDeviceSection",
            "device",
            "items",
            "invoiceDiscountKind",
            "invoiceDiscountValue",
            "taxEnabled",
            "taxPercent",
            "taxLabel",
            "additionalChargeMinor",
            "amountPaidMinor",
            "paymentMethod",
            "paymentMethodCustom",
            "customerNote",
            "warrantyText",
            "termsText",
            "showCustomerSignature",
            "showTechnicianSignature",
            "currencyCode",
            "templateId",
            "showQrCode",
            "qrContent",
        };
        QCOMPARE(test::topLevelKeys(text), expected);
        QVERIFY(text.startsWith("{\"invoiceNumber\":\"INV-20261214-0001\",\"invoiceDate\":\"2026-"
                                "12-14T09:30:00.000\",\"dueDate\":null,"));
        // Whole numbers appear without a decimal point (2, 10, 5) even though quantity, discount
        // and tax can hold fractions.
        QVERIFY(text.contains(
            "\"items\":[{\"id\":\"0b9a3c52-8f0e-4d4b-9a53-1c2f6b1d0a01\",\"description\":"
            "\"Screen Replacement\",\"quantity\":2,\"unitPriceMinor\":1500,"
            "\"discountKind\":\"percent\","
            "\"discountValue\":10,\"taxPercent\":5}"));
        QVERIFY(text.contains(
            "\"customer\":{\"name\":\"\",\"phone\":\"\",\"email\":\"\",\"address\":\"\"}"));
        // Compact form has no space after a colon or comma and no line break. The search covers
        // the whole text, so it works only while the fixture's own strings contain none of these
        // sequences.
        QVERIFY(!text.contains(": ") && !text.contains(", \"") && !text.contains('\n'));
    }

    // A missing key and an explicit null lead to the same default, as the two halves of this test
    // show.
    void readDefaults()
    {
        const std::optional<Invoice> invoice = readDraft("{}");
        QVERIFY(invoice);
        QCOMPARE(invoice->invoiceNumber, QString());
        QCOMPARE(invoice->invoiceDate, kDate); // "now" of the reader
        QVERIFY(invoice->items.isEmpty());
        QCOMPARE(invoice->taxLabel, QStringLiteral("Tax"));
        QCOMPARE(invoice->currencyCode, QStringLiteral("USD"));
        QCOMPARE(invoice->templateId, QStringLiteral("modern"));
        QVERIFY(!invoice->paymentMethod);

        const std::optional<Invoice> nulls = readDraft(
            R"({"invoiceNumber":null,"customer":null,"items":null,"taxLabel":null,"amountPaidMinor":null,"dueDate":null})");
        QVERIFY(nulls);
        QCOMPARE(nulls->taxLabel, QStringLiteral("Tax"));
        QVERIFY(nulls->items.isEmpty());
    }

    // The quantity column is looked at only when the draft has items; 0.0 fills it in the other
    // rows. Values match the column types exactly, so an absent method is written as an empty
    // optional of that type.
    void readValues_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<PaymentMethodKind>>("method");
        QTest::addColumn<qint64>("paidMinor");
        QTest::addColumn<double>("quantity");
        // An unknown name falls back to Cash, whereas null in the next row means that no method
        // was chosen. The two must not be merged.
        QTest::newRow("unknown payment method is cash")
            << QByteArray(R"({"paymentMethod":"cheque"})") << std::optional(PaymentMethodKind::Cash)
            << qint64(0) << 0.0;
        QTest::newRow("null payment method is absent")
            << QByteArray(R"({"paymentMethod":null})") << std::optional<PaymentMethodKind>()
            << qint64(0) << 0.0;
        QTest::newRow("named payment method")
            << QByteArray(R"({"paymentMethod":"bankTransfer"})")
            << std::optional(PaymentMethodKind::BankTransfer) << qint64(0) << 0.0;
        QTest::newRow("real minor units drop the fraction")
            << QByteArray(R"({"amountPaidMinor":1234.99})") << std::optional<PaymentMethodKind>()
            << qint64(1234) << 0.0;
        // The fraction is cut towards zero: -7.9 becomes -7, where rounding down would give -8.
        QTest::newRow("negative real minor units drop the fraction")
            << QByteArray(R"({"amountPaidMinor":-7.9})") << std::optional<PaymentMethodKind>()
            << qint64(-7) << 0.0;
        // Only the id is required in an item. A missing quantity reads as 1, not 0, which would
        // make the line invalid.
        QTest::newRow("item with defaults")
            << QByteArray(R"({"items":[{"id":"a"}]})") << std::optional<PaymentMethodKind>()
            << qint64(0) << 1.0;
        QTest::newRow("integer quantity accepted")
            << QByteArray(R"({"items":[{"id":"a","quantity":3}]})")
            << std::optional<PaymentMethodKind>() << qint64(0) << 3.0;
    }
    void readValues()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<PaymentMethodKind>, method);
        QFETCH(qint64, paidMinor);
        QFETCH(double, quantity);
        const std::optional<Invoice> invoice = readDraft(json);
        QVERIFY(invoice);
        QCOMPARE(invoice->paymentMethod, method);
        QCOMPARE(invoice->amountPaid.minor, paidMinor);
        if (!invoice->items.isEmpty())
            QCOMPARE(invoice->items.first().quantity, quantity);
    }

    // A value of the wrong JSON type rejects the whole draft instead of being replaced by a
    // default. Unknown names and fractional minor units, as in readValues_data(), are tolerated.
    void unreadableDrafts_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("item without id") << QByteArray(R"({"items":[{"description":"x"}]})");
        QTest::newRow("item with numeric id") << QByteArray(R"({"items":[{"id":5}]})");
        QTest::newRow("item that is not an object") << QByteArray(R"({"items":["x"]})");
        QTest::newRow("items not an array") << QByteArray(R"({"items":{}})");
        QTest::newRow("number where text belongs") << QByteArray(R"({"invoiceNumber":7})");
        QTest::newRow("text where a number belongs") << QByteArray(R"({"taxPercent":"8"})");
        QTest::newRow("text minor units") << QByteArray(R"({"amountPaidMinor":"100"})");
        QTest::newRow("string boolean") << QByteArray(R"({"taxEnabled":"true"})");
        QTest::newRow("customer not an object") << QByteArray(R"({"customer":"Ana"})");
        QTest::newRow("numeric customer field") << QByteArray(R"({"customer":{"name":1}})");
        QTest::newRow("numeric due date") << QByteArray(R"({"dueDate":20261214})");
        QTest::newRow("numeric payment method") << QByteArray(R"({"paymentMethod":1})");
        QTest::newRow("array at top level") << QByteArray(R"([{"invoiceNumber":"x"}])");
        QTest::newRow("malformed") << QByteArray(R"({"invoiceNumber":)");
    }
    void unreadableDrafts()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!readDraft(json));
    }

    // The same text is tried as invoice date and as due date, because the two differ only in what
    // happens when it cannot be read.
    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: reads as absent
        QTest::newRow("milliseconds") << QStringLiteral("2026-12-14T09:30:00.000")
                                      << QDateTime(QDate(2026, 12, 14), QTime(9, 30));
        // Digits past the third are dropped: .123456 becomes 123 ms.
        QTest::newRow("microseconds") << QStringLiteral("2026-12-14T09:30:00.123456")
                                      << QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0, 123));
        QTest::newRow("no fraction") << QStringLiteral("2026-12-14T09:30:15")
                                     << QDateTime(QDate(2026, 12, 14), QTime(9, 30, 15));
        QTest::newRow("no seconds")
            << QStringLiteral("2026-12-14T09:30") << QDateTime(QDate(2026, 12, 14), QTime(9, 30));
        QTest::newRow("space separator") << QStringLiteral("2026-12-14 09:30:00")
                                         << QDateTime(QDate(2026, 12, 14), QTime(9, 30));
        // startOfDay() is used instead of 00:00 because in some time zones a clock change makes
        // midnight not exist on certain days.
        QTest::newRow("date only")
            << QStringLiteral("2026-12-14") << QDate(2026, 12, 14).startOfDay();
        // The expected value is converted to local time when the test runs, so the row holds in
        // any time zone.
        QTest::newRow("utc") << QStringLiteral("2026-12-14T09:30:00Z")
                             << QDateTime(QDate(2026, 12, 14), QTime(9, 30), Qt::UTC).toLocalTime();
        QTest::newRow("garbage") << QStringLiteral("next tuesday") << QDateTime();
        QTest::newRow("empty") << QString() << QDateTime();
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const QJsonObject json{{QStringLiteral("invoiceDate"), text},
                               {QStringLiteral("dueDate"), text}};
        const std::optional<Invoice> invoice = Invoice::fromJson(json, kDate);
        QVERIFY(invoice);
        // An invalid expected value marks the unreadable rows. An invoice needs a date, so it
        // takes the reader's current time, while the due date is optional and stays empty.
        if (expected.isValid()) {
            QCOMPARE(invoice->invoiceDate, expected);
            QVERIFY(invoice->dueDate);
            QCOMPARE(*invoice->dueDate, expected);
        } else {
            QCOMPARE(invoice->invoiceDate, kDate); // unparsable date: now
            QVERIFY(!invoice->dueDate);            // unparsable due date: absent
        }
    }
};

TORV_TEST_CLASS(InvoiceModelTest);

#include "invoice_model_test.moc"
