#pragma once

#include "features/invoice/records/record_types.h"

#include <QDate>
#include <QString>

class QSqlQuery;

namespace torv {

// The columns of a DocumentSummary, as the list and the single reads select them, with the
// status worked out in SQL (so that the invoices page can filter and count by it). The status
// expression reads the bound value ":today" (a yyyy-MM-dd date).
namespace documentRows {

QString selectColumns();
QString statusExpression();
// The summary in the current row of a query that selected selectColumns().
DocumentSummary read(const QSqlQuery& query);

QString dateText(const QDate& date);
std::optional<QDate> parseDate(const QVariant& value);

} // namespace documentRows
} // namespace torv
