/*
 * Declares checks on the invoice builder as Qt Test slots, run in the order declared. A slot
 * ending in _data fills the rows for the slot of the same name without that ending, so the two
 * must be renamed together; longReceiptIsCutAt2000mm has no such partner and runs once.
 */
#pragma once

#include <QObject>

// The document builder: template choice, page formats, fonts, scale, logo and QR code.
class TestInvoiceBuilder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void thermalEstimate_data();
    void thermalEstimate();
    void longReceiptIsCutAt2000mm();
    void invoiceTemplateIdDecides_data();
    void invoiceTemplateIdDecides();
    void pageSizeFollowsPaper_data();
    void pageSizeFollowsPaper();
    void embedsInterAndMono();
    void fontsThatFailToLoadFallBackToStandard();
    void fontScaleMultipliesTextSizes_data();
    void fontScaleMultipliesTextSizes();
    void accentComesFromArgb();
    void qrCodeNeedsFlagAndContent_data();
    void qrCodeNeedsFlagAndContent();
    void logoIsLoadedOnlyWhenShownAndReadable_data();
    void logoIsLoadedOnlyWhenShownAndReadable();
    void paperWithoutRoomGivesNoDocument_data();
    void paperWithoutRoomGivesNoDocument();
    void quantityText_data();
    void quantityText();
};
