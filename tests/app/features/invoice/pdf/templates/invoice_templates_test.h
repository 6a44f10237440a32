#pragma once

#include <QObject>

// What each template prints and leaves out, read back from the PDF text.
class TestInvoiceTemplates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void printsAndLeavesOut_data();
    void printsAndLeavesOut();
    void compactTitleAndNumberShareALine();
    void thermalSeparatorLength_data();
    void thermalSeparatorLength();
    void thermalDeviceSeparatorWithNotesOnly();
    void modernEmptyBusinessNameKeepsItsLine();
    void repairDeviceCardTakesFullWidthAlone();
    void signaturesFollowConfigAndInvoice_data();
    void signaturesFollowConfigAndInvoice();
    void unpaidBadgeIsRedEvenAtZeroTotal();
    void rightToLeftSymbolStaysBeforeTheAmount();
};
