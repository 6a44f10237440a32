/*
 * Derives an invoice's amounts, makes copies of it and converts it to and from JSON. Nothing
 * derived is stored: totals() recomputes every amount from the lines, discount, tax settings and
 * payment, and each header accessor that returns one amount runs that whole computation. A line
 * counts only when isValid() holds, but copying and saving keep the invalid lines too. fromJson()
 * rebuilds the lines one by one and yields nothing if one of them, the customer, the device or a
 * recorded field read fails.
 */
#include "features/invoice/models/invoice.h"

#include "core/json/json_reader.h"
#include "features/invoice/models/iso_date_time.h"

namespace torv {

Invoice::Invoice(QString number, QDateTime date)
    : invoiceNumber(std::move(number))
    , invoiceDate(std::move(date))
{
}

Invoice Invoice::clone() const
{
    // The assignment already copies the list; the lines are then rebuilt through copy(), so a
    // change to how a line copies itself applies here too. Clearing the copy's list leaves this
    // invoice's items alone, since Qt's implicitly shared lists detach on write.
    Invoice copy = *this;
    copy.items.clear();
    copy.items.reserve(items.size());
    for (const InvoiceLineItem& line : items)
        copy.items.append(line.copy());
    return copy;
}

// Starts from clone(), so the lines keep their ids. Only the number, dates and paid amount are
// reset; the payment method, discount and additional charge carry over.
Invoice Invoice::duplicateWithNewNumber(const QString& number, const QDateTime& now) const
{
    Invoice copy = clone();
    copy.invoiceNumber = number;
    copy.invoiceDate = now;
    copy.dueDate.reset();
    copy.amountPaid = Money::zero();
    return copy;
}

QList<InvoiceLineItem> Invoice::validItems() const
{
    QList<InvoiceLineItem> valid;
    valid.reserve(items.size());
    for (const InvoiceLineItem& line : items) {
        if (line.isValid())
            valid.append(line);
    }
    return valid;
}

// Two valid lines, one netting 100.00 with 10 percent line tax and one netting 50.00 untaxed, give
// a subtotal of 150.00 and a line tax of 10.00. A 10 percent invoice discount takes 15.00 and
// leaves 135.00; 8 percent invoice tax on that is 10.80, so taxes come to 20.80 and the total to
// 155.80 without an additional charge. With 55.80 paid, the balance is 100.00 and the status is
// PartiallyPaid.
InvoiceTotals Invoice::totals() const
{
    InvoiceTotals t;
    for (const InvoiceLineItem& line : items) {
        if (!line.isValid())
            continue;
        const Money net = line.lineNet();
        t.itemsSubtotal = t.itemsSubtotal + net;
        // Line tax is taken on the line's own net, before the invoice discount is worked out, so
        // that discount does not lower it.
        t.lineTaxTotal = t.lineTaxTotal + net.percentOf(line.taxPercent);
    }
    switch (invoiceDiscountKind) {
    case DiscountKind::None: t.invoiceDiscountAmount = Money::zero(); break;
    case DiscountKind::Fixed:
        t.invoiceDiscountAmount = Money::fromMajor(invoiceDiscountValue);
        break;
    case DiscountKind::Percent:
        t.invoiceDiscountAmount = t.itemsSubtotal.percentOf(invoiceDiscountValue);
        break;
    }
    t.afterDiscount = t.itemsSubtotal - t.invoiceDiscountAmount;
    // A fixed discount above the subtotal would make the base negative and produce negative tax.
    // Only the base is floored: 50.00 off a 30.00 subtotal leaves a base of 0.00, while
    // invoiceDiscountAmount still reports 50.00.
    if (t.afterDiscount.isNegative())
        t.afterDiscount = Money::zero();
    t.invoiceTaxAmount = taxEnabled ? t.afterDiscount.percentOf(taxPercent) : Money::zero();
    t.taxTotal = t.lineTaxTotal + t.invoiceTaxAmount;
    t.total = t.afterDiscount + t.taxTotal + additionalCharge;
    t.remainingBalance = t.total - amountPaid;
    // The order of the tests matters: with nothing paid the status is Unpaid even if the total is
    // zero. Paying more than the total counts as Paid and leaves remainingBalance negative.
    if (amountPaid.minor <= 0)
        t.paymentStatus = PaymentStatus::Unpaid;
    else if (amountPaid < t.total)
        t.paymentStatus = PaymentStatus::PartiallyPaid;
    else
        t.paymentStatus = PaymentStatus::Paid;
    return t;
}

// Device data counts only while its section is shown. A number, a due date, notes or invalid lines
// alone do not make a draft meaningful.
bool Invoice::hasMeaningfulContent() const
{
    if (!customer.isEmpty())
        return true;
    if (showDeviceSection && !device.isEmpty())
        return true;
    for (const InvoiceLineItem& line : items) {
        if (line.isValid())
            return true;
    }
    return amountPaid.minor > 0;
}

OrderedJsonObject Invoice::toJson() const
{
    QList<OrderedJsonObject> lines;
    lines.reserve(items.size());
    for (const InvoiceLineItem& line : items)
        lines.append(line.toJson());

    OrderedJsonObject json;
    json.add(u"invoiceNumber", invoiceNumber)
        .add(u"invoiceDate", toIsoLocalDateTime(invoiceDate))
        .add(u"dueDate", dueDate ? std::optional(toIsoLocalDateTime(*dueDate)) : std::nullopt)
        .add(u"referenceNumber", referenceNumber)
        .add(u"customer", customer.toJson())
        .add(u"showDeviceSection", showDeviceSection)
        .add(u"device", device.toJson())
        .add(u"items", lines)
        .add(u"invoiceDiscountKind", enumName(invoiceDiscountKind))
        .add(u"invoiceDiscountValue", invoiceDiscountValue)
        .add(u"taxEnabled", taxEnabled)
        .add(u"taxPercent", taxPercent)
        .add(u"taxLabel", taxLabel)
        .add(u"additionalChargeMinor", additionalCharge.minor)
        .add(u"amountPaidMinor", amountPaid.minor)
        .add(u"paymentMethod",
             paymentMethod ? std::optional(enumName(*paymentMethod)) : std::nullopt)
        .add(u"paymentMethodCustom", paymentMethodCustom)
        .add(u"customerNote", customerNote)
        .add(u"warrantyText", warrantyText)
        .add(u"termsText", termsText)
        .add(u"showCustomerSignature", showCustomerSignature)
        .add(u"showTechnicianSignature", showTechnicianSignature)
        .add(u"currencyCode", currencyCode)
        .add(u"templateId", templateId)
        .add(u"showQrCode", showQrCode)
        .add(u"qrContent", qrContent);
    return json;
}

std::optional<Invoice> Invoice::fromJson(const QJsonObject& json, const QDateTime& now)
{
    // Reading goes on after a bad field; the errors collect in r and are judged once by r.ok() at
    // the end. A customer or device that fails to parse joins the same record through reject().
    JsonReader r(json, JsonReader::Recording);
    Invoice invoice(r.string(u"invoiceNumber"), now);
    if (const auto date = r.optionalString(u"invoiceDate")) {
        if (const auto parsed = parseIsoDateTime(*date))
            invoice.invoiceDate = *parsed;
    }
    // Text that cannot be parsed leaves the invoice without a due date rather than failing the
    // load.
    if (const auto due = r.optionalString(u"dueDate"))
        invoice.dueDate = parseIsoDateTime(*due);
    invoice.referenceNumber = r.string(u"referenceNumber");

    if (std::optional<ContactInfo> customer = ContactInfo::fromJson(r.object(u"customer")))
        invoice.customer = std::move(*customer);
    else
        r.reject(QStringLiteral("\"customer\" is not a stored contact"));
    invoice.showDeviceSection = r.boolean(u"showDeviceSection", false);
    if (std::optional<DeviceInfo> device = DeviceInfo::fromJson(r.object(u"device")))
        invoice.device = std::move(*device);
    else
        r.reject(QStringLiteral("\"device\" is not a stored device"));

    const QJsonArray lines = r.array(u"items");
    invoice.items.reserve(lines.size());
    for (const QJsonValue& element : lines) {
        // One malformed line rejects the whole invoice, since skipping it would silently drop a
        // charge and change the totals.
        if (!element.isObject())
            return std::nullopt;
        std::optional<InvoiceLineItem> line = InvoiceLineItem::fromJson(element.toObject());
        if (!line)
            return std::nullopt;
        invoice.items.append(std::move(*line));
    }

    invoice.invoiceDiscountKind = enumField(r, u"invoiceDiscountKind", DiscountKind::None);
    invoice.invoiceDiscountValue = r.number(u"invoiceDiscountValue", 0);
    invoice.taxEnabled = r.boolean(u"taxEnabled", false);
    invoice.taxPercent = r.number(u"taxPercent", 0);
    invoice.taxLabel = r.string(u"taxLabel", QStringLiteral("Tax"));
    invoice.additionalCharge = Money::ofMinor(r.integer(u"additionalChargeMinor", 0));
    invoice.amountPaid = Money::ofMinor(r.integer(u"amountPaidMinor", 0));
    // An absent method stays unset, while a name that matches no enumerator becomes Cash, so the
    // two cases remain distinct after loading.
    if (const auto method = r.optionalString(u"paymentMethod"))
        invoice.paymentMethod =
            enumFromName<PaymentMethodKind>(*method).value_or(PaymentMethodKind::Cash);
    invoice.paymentMethodCustom = r.string(u"paymentMethodCustom");
    invoice.customerNote = r.string(u"customerNote");
    invoice.warrantyText = r.string(u"warrantyText");
    invoice.termsText = r.string(u"termsText");
    invoice.showCustomerSignature = r.boolean(u"showCustomerSignature", false);
    invoice.showTechnicianSignature = r.boolean(u"showTechnicianSignature", false);
    invoice.currencyCode = r.string(u"currencyCode", QStringLiteral("USD"));
    invoice.templateId = r.string(u"templateId", QStringLiteral("modern"));
    invoice.showQrCode = r.boolean(u"showQrCode", false);
    invoice.qrContent = r.string(u"qrContent");

    if (!r.ok())
        return std::nullopt;
    return invoice;
}

} // namespace torv
