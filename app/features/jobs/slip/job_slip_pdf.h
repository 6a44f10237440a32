#pragma once

#include "features/invoice/models/invoice_settings.h"
#include "features/invoice/models/shop_profile.h"
#include "features/invoice/pdf/layout/pdf_page_flow.h"
#include "features/jobs/job_types.h"

#include <QByteArray>
#include <QString>

namespace torv {

enum class SlipPaper { Thermal80, Thermal58, A4 };

struct JobSlipOptions {
    SlipPaper paper = SlipPaper::Thermal80;
    ShopProfile shop;
    // The shop's terms for devices left for repair; defaultTerms() when blank.
    QString terms;

    // The shop's profile and terms from the invoice settings, on the paper the invoices print
    // on (a thermal roll, else A4).
    static JobSlipOptions fromSettings(const InvoiceSettings& settings);
};

// The papers printed at check-in, through the invoices' PDF engine and fonts: the customer's
// receipt for the device (shop, job number, device, problem, terms, a QR code carrying the job
// number, a signature line) and a small label for the bag the device is kept in. Thermal
// receipts are as long as their content.
class JobSlipPdf {
public:
    static QByteArray checkInSlip(const RepairJob& job, const JobSlipOptions& options);
    // Always on the thermal roll's width (80 mm, or 58 mm when the options say so).
    static QByteArray bagLabel(const RepairJob& job, const JobSlipOptions& options);

    static pdf::PdfLayout checkInSlipLayout(const RepairJob& job, const JobSlipOptions& options);
    static pdf::PdfLayout bagLabelLayout(const RepairJob& job, const JobSlipOptions& options);

    static QString defaultTerms();
    // The name the print job and a saved file take: "Job_JOB-0042".
    static QString fileStem(const RepairJob& job);
};

} // namespace torv
