#pragma once

#include <QObject>

// How every template lays out hard invoices on every paper and font size: long ones over many
// pages, huge amounts, the smallest paper, margins that leave no room. Read back from the PDF's
// text page by page and from the laid-out pages.
class TestInvoiceLayoutCases : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void longInvoiceCarriesItsFurniture_data();
    void longInvoiceCarriesItsFurniture();
    void amountsNeverBreak_data();
    void amountsNeverBreak();
    void smallPaperStaysReadable_data();
    void smallPaperStaysReadable();
    void footerNeverStandsAlone_data();
    void footerNeverStandsAlone();
    void sellerAndReferenceNumbersPrinted_data();
    void sellerAndReferenceNumbersPrinted();
    void compactItemsKeepApart();
};
