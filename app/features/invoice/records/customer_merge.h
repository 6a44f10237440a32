#pragma once

#include "features/invoice/models/contact_info.h"

#include <QDateTime>
#include <QSqlDatabase>

#include <optional>

namespace torv {

// Keeps the customer of an issued document: the same phone (by its digits) or e-mail (by its
// lower-case form) is the same customer, whose fields take the newer non-empty values; a
// customer with neither is matched by name among customers that have neither. Runs inside the
// caller's transaction. Nothing for an empty customer block; an error text in `error` when a
// statement fails.
std::optional<qint64> mergeCustomer(QSqlDatabase db, const ContactInfo& contact,
                                    const QDateTime& now, QString* error);

} // namespace torv
