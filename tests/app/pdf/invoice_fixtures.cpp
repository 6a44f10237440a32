/*
 * Builds the sample documents that the invoice rendering tests draw. Each function returns a new
 * value and shares no state, so a test may change its copy freely. Dates, numbers and names are
 * fixed, which keeps the expected text the same from run to run. Prices are given in minor units
 * and go through line() into Money.
 */
#include "invoice_fixtures.h"

namespace torv::test {

// Starts from a blank item, so discount and tax keep their blank values unless the caller sets
// them. A price of 1500 is 15.00.
InvoiceLineItem line(const QString& description, double quantity, qint64 unitPriceMinor)
{
    InvoiceLineItem item = InvoiceLineItem::blank();
    item.description = description;
    item.quantity = quantity;
    item.unitPrice = Money::ofMinor(unitPriceMinor);
    return item;
}

Invoice workedExample()
{
    Invoice invoice(QStringLiteral("INV-20261214-0001"),
                    QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    invoice.dueDate = QDateTime(QDate(2026, 12, 28), QTime(0, 0));
    invoice.customer = ContactInfo{QStringLiteral("Jane Doe"), QStringLiteral("+1 555 0100"),
                                   QStringLiteral("jane@example.com"),
                                   QStringLiteral("12 Harbor Road, Springfield")};
    invoice.showDeviceSection = true;
    invoice.device = DeviceInfo{QStringLiteral("Google"),
                                QStringLiteral("Pixel 8"),
                                QStringLiteral("356938035643809"),
                                QStringLiteral("Cracked screen"),
                                QStringLiteral("Sam"),
                                QStringLiteral("Frame slightly bent")};
    // 2 x 15.00 less 10 % is 27.00, and the line's own 5 % tax on it is 1.35.
    InvoiceLineItem a = line(QStringLiteral("Screen Replacement"), 2, 1500);
    a.discountKind = DiscountKind::percent;
    a.discountValue = 10;
    a.taxPercent = 5;
    InvoiceLineItem b = line(QStringLiteral("Diagnostic Fee"), 1, 2000);
    // A fixed discount is in whole currency units, not minor ones: 20.00 - 5.00 = 15.00.
    b.discountKind = DiscountKind::fixed;
    b.discountValue = 5;
    invoice.items = {a, b};
    // The lines give 27.00 + 15.00 = 42.00, less 10 % is 37.80. The 8 % tax on that is 3.02; with
    // the line tax of 1.35 and the charge of 2.00 the total is 44.17. After the 30.00 paid, 14.17
    // is left.
    invoice.invoiceDiscountKind = DiscountKind::percent;
    invoice.invoiceDiscountValue = 10;
    invoice.taxEnabled = true;
    invoice.taxPercent = 8;
    invoice.taxLabel = QStringLiteral("Sales Tax");
    invoice.additionalCharge = Money::ofMinor(200);
    invoice.amountPaid = Money::ofMinor(3000);
    invoice.paymentMethod = PaymentMethodKind::card;
    invoice.customerNote = QStringLiteral("Pick up after 5 pm.");
    invoice.warrantyText = QStringLiteral("30-day warranty on parts.");
    invoice.termsText = QStringLiteral("Due within 14 days.");
    return invoice;
}

Invoice invoiceWithLines(int count)
{
    Invoice invoice(QStringLiteral("INV-20261214-0002"),
                    QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    // Number and price differ per line, so a lost or repeated line shows: a count of 3 gives
    // "Service 1" at 10.00 up to "Service 3" at 10.02.
    for (int i = 0; i < count; ++i)
        invoice.items.append(line(QStringLiteral("Service %1").arg(i + 1), 1, 1000 + i));
    return invoice;
}

ShopProfile sampleShop()
{
    ShopProfile shop;
    shop.businessName = QStringLiteral("Fixit Corner");
    shop.address = QStringLiteral("48 Market Street");
    shop.phone = QStringLiteral("+1 555 0199");
    shop.email = QStringLiteral("hello@fixit.example");
    return shop;
}

InvoiceTemplateConfig defaultConfig() { return InvoiceTemplateConfig{}; }

} // namespace torv::test
