/*
 * Supplies the display text for invoice templates and font scales and turns a stored template name
 * back into its enumerator. The metadata list is built on first use, and lookups hand out
 * references into it.
 */
#include "features/invoice/models/invoice_template.h"

namespace torv {

const QList<InvoiceTemplateMeta>& InvoiceTemplateMeta::all()
{
    // The order must match InvoiceTemplateId, because of() uses the enumerator's value as an
    // index: Compact is 2 and finds the third entry. An enumerator added at the end without an
    // entry here would index past the list.
    static const QList<InvoiceTemplateMeta> metas{
        {InvoiceTemplateId::Modern, QStringLiteral("Modern"),
         QStringLiteral(
             "Contemporary, premium, professional \u2014 a bold header band and clear hierarchy.")},
        {InvoiceTemplateId::Minimal, QStringLiteral("Minimal"),
         QStringLiteral("Clean, elegant, low ink \u2014 pure typography, no color blocks.")},
        {InvoiceTemplateId::Compact, QStringLiteral("Compact"),
         QStringLiteral("More information in less vertical space \u2014 tight rows, small type.")},
        {InvoiceTemplateId::RepairShop, QStringLiteral("Repair Shop"),
         QStringLiteral("Leads with customer, device and repair details before charges.")},
        {InvoiceTemplateId::Thermal, QStringLiteral("Thermal"),
         QStringLiteral("Single-column receipt layout sized for 80mm/58mm roll printers.")},
    };
    return metas;
}

const InvoiceTemplateMeta& InvoiceTemplateMeta::of(InvoiceTemplateId id)
{
    return all().at(static_cast<qsizetype>(id));
}

InvoiceTemplateId InvoiceTemplateMeta::fromId(QStringView name)
{
    return enumFromName<InvoiceTemplateId>(name).value_or(InvoiceTemplateId::Modern);
}

QString fontScaleLabel(InvoiceFontScale scale)
{
    switch (scale) {
    case InvoiceFontScale::Small: return QStringLiteral("Small");
    case InvoiceFontScale::Medium: return QStringLiteral("Medium");
    case InvoiceFontScale::Large: return QStringLiteral("Large");
    }
    // Reached only for a value outside the enumerators, which gets an empty label.
    return {};
}

} // namespace torv
