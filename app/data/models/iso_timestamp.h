#pragma once

#include <QString>

namespace torv {

// An ISO 8601 date-time with a zone, as the backend writes its timestamps
// ("2026-01-05T10:00:00.123456+00:00", "…Z").
bool isIsoDateTimeWithZone(const QString& text);

} // namespace torv
