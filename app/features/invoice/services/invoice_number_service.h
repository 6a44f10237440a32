#pragma once

#include "features/invoice/models/invoice_settings.h"

#include <QDateTime>
#include <QString>

namespace torv {

// Turns the settings' number scheme into an invoice number: PREFIX-0007 or, with the date
// part, PREFIX-20261214-0007. The sequence is reserved beforehand by the settings controller.
class InvoiceNumberService {
public:
    static QString generate(const InvoiceSettings& settings, const QDateTime& date);
};

} // namespace torv
