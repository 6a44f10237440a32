/*
 * Accepts a timestamp in two stages: a pattern checks its shape and splits it, then QDate and
 * QTime check that the numbers exist.
 */
#include "data/models/iso_timestamp.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace torv {

bool isIsoDateTimeWithZone(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})[Tt ](\d{2}):(\d{2})(?::(\d{2})(?:[.,]\d+)?)?)"
                       R"((?:[Zz]|[+-](\d{2})(?::?(\d{2}))?)$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    // The pattern counts digits only: "2026-02-30T10:00:00Z" matches it and fails here as a date.
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).isEmpty() ? 0 : match.captured(6).toInt());
    // Group 7 is empty for "Z"; otherwise offsets up to 23:59 pass.
    const bool zoneOk = match.captured(7).isEmpty() ||
                        (match.captured(7).toInt() <= 23 &&
                         (match.captured(8).isEmpty() || match.captured(8).toInt() <= 59));
    return date.isValid() && time.isValid() && zoneOk;
}

} // namespace torv
