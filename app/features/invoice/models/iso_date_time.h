#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace torv {

// Local date-time as ISO 8601 without a zone, with milliseconds: 2026-12-14T09:30:00.000.
QString toIsoLocalDateTime(const QDateTime& dateTime);

// Lenient ISO 8601 reading: with or without fractional seconds (any number of digits),
// seconds, a zone (converted to local time), or a time at all (a plain date is midnight).
std::optional<QDateTime> parseIsoDateTime(const QString& text);

} // namespace torv
