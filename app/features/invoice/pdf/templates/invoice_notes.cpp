/*
 * Filters a fixed list of switch and note pairs, whose order is the order the notes are returned
 * in.
 */
#include "invoice_notes.h"

#include "features/invoice/pdf/invoice_text_rules.h"

namespace torv {

std::vector<InvoiceNote> invoiceShownNotes(const InvoicePdfContext& context)
{
    const InvoiceTemplateConfig& config = context.config();
    const Invoice& invoice = context.invoice();
    const std::pair<bool, InvoiceNote> candidates[] = {
        {config.showNotes, {QStringLiteral("Note"), invoice.customerNote}},
        {config.showWarranty, {QStringLiteral("Warranty"), invoice.warrantyText}},
        {config.showTerms, {QStringLiteral("Terms"), invoice.termsText}}};
    std::vector<InvoiceNote> notes;
    for (const auto& [shown, note] : candidates) {
        // Both conditions must hold: with all switches on and just the terms filled in, the result
        // is a single note labelled "Terms".
        if (shown && !invoice_text::isBlank(note.text))
            notes.push_back(note);
    }
    return notes;
}

} // namespace torv
