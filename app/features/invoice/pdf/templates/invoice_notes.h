#pragma once

#include "features/invoice/pdf/invoice_pdf_context.h"

#include <vector>

namespace torv {

struct InvoiceNote {
    QString label;
    QString text;
};

// The customer note, warranty and terms, in that order, each only when the configuration
// shows it and it is not blank.
std::vector<InvoiceNote> invoiceShownNotes(const InvoicePdfContext& context);

} // namespace torv
