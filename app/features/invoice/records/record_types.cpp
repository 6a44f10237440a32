/*
 * Turns a document status into the text shown to the user. The switch has no default, so a value
 * outside the enum falls through to an empty string.
 */
#include "features/invoice/records/record_types.h"

namespace torv {

QString documentStatusLabel(DocumentStatus status)
{
    switch (status) {
    case DocumentStatus::Issued: return QStringLiteral("Issued");
    case DocumentStatus::PartlyPaid: return QStringLiteral("Partly paid");
    case DocumentStatus::Paid: return QStringLiteral("Paid");
    case DocumentStatus::Overdue: return QStringLiteral("Overdue");
    case DocumentStatus::Void: return QStringLiteral("Void");
    case DocumentStatus::Converted: return QStringLiteral("Converted");
    }
    return {};
}

} // namespace torv
