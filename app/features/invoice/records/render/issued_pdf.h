#pragma once

#include "features/invoice/pdf/layout/pdf_page_format.h"
#include "features/invoice/records/record_types.h"

#include <QByteArray>
#include <QString>

namespace torv {

// An issued document as PDF, exactly as it was issued: its stored invoice laid out with the
// template configuration and shop profile of the day, and the logo it had then (kept in the
// records, so a later logo change does not alter an old invoice). What Print and Save PDF
// print after issuing, and what a re-print from the invoices page prints.
class IssuedPdf {
public:
    // `logoFolder` is where the kept logo is written for the renderer to read
    // (content-addressed, so two documents never disagree about a file).
    static QByteArray build(const IssuedDocument& document, const QString& logoFolder);
    static pdf::PdfPageFormat pageFormat(const IssuedDocument& document);
    // The shop profile of the day, with its logo pointing at the kept copy.
    static ShopProfile shopOfTheDay(const IssuedDocument& document, const QString& logoFolder);
};

} // namespace torv
