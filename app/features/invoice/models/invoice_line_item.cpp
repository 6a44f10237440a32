/*
 * Works out the money of one charge line and converts the line to and from JSON. The amounts build
 * on each other: the discount comes off the gross, and tax is taken on the net that remains. The
 * amount methods do not consult isValid(), so they return figures for invalid lines too, and
 * callers such as Invoice::totals() filter first.
 */
#include "features/invoice/models/invoice_line_item.h"

#include "core/json/json_reader.h"

#include <QUuid>

namespace torv {

QString InvoiceLineItem::newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

InvoiceLineItem InvoiceLineItem::blank()
{
    InvoiceLineItem line;
    line.id = newId();
    return line;
}

bool InvoiceLineItem::isValid() const { return !description.trimmed().isEmpty() && quantity > 0; }

Money InvoiceLineItem::lineGross() const { return unitPrice * quantity; }

Money InvoiceLineItem::lineDiscountAmount() const
{
    switch (discountKind) {
    case DiscountKind::None: return Money::zero();
    case DiscountKind::Fixed: return Money::fromMajor(discountValue);
    case DiscountKind::Percent: return lineGross().percentOf(discountValue);
    }
    // Reached only if discountKind holds a value outside its enumerators, which then counts as no
    // discount.
    return Money::zero();
}

Money InvoiceLineItem::lineNet() const
{
    const Money net = lineGross() - lineDiscountAmount();
    return net.isNegative() ? Money::zero() : net;
}

Money InvoiceLineItem::lineTaxAmount() const { return lineNet().percentOf(taxPercent); }

Money InvoiceLineItem::lineTotal() const
{
    // The net is kept in a local because lineTaxAmount() would derive it a second time.
    const Money net = lineNet();
    return net + net.percentOf(taxPercent);
}

OrderedJsonObject InvoiceLineItem::toJson() const
{
    OrderedJsonObject json;
    json.add(u"id", id)
        .add(u"description", description)
        .add(u"quantity", quantity)
        .add(u"unitPriceMinor", unitPrice.minor)
        .add(u"discountKind", enumName(discountKind))
        .add(u"discountValue", discountValue)
        .add(u"taxPercent", taxPercent);
    return json;
}

std::optional<InvoiceLineItem> InvoiceLineItem::fromJson(const QJsonObject& json)
{
    JsonReader r(json, JsonReader::Recording);
    const std::optional<QString> id = r.optionalString(u"id");
    InvoiceLineItem line;
    line.description = r.string(u"description");
    line.quantity = r.number(u"quantity", 1);
    line.unitPrice = Money::ofMinor(r.integer(u"unitPriceMinor", 0));
    line.discountKind = enumField(r, u"discountKind", DiscountKind::None);
    line.discountValue = r.number(u"discountValue", 0);
    line.taxPercent = r.number(u"taxPercent", 0);
    if (!id || !r.ok())
        return std::nullopt;
    line.id = *id;
    return line;
}

} // namespace torv
