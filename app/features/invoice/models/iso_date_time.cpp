/*
 * Writes and reads date-times as text in local time, so a value formatted without an offset is
 * taken as local again when it is parsed.
 */
#include "features/invoice/models/iso_date_time.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace torv {

QString toIsoLocalDateTime(const QDateTime& dateTime)
{
    return dateTime.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> parseIsoDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;

    // Qt reads at most milliseconds; longer fractions (microseconds) are cut to three digits.
    static const QRegularExpression longFraction(QStringLiteral("(\\.\\d{3})\\d+"));
    QString normalized = trimmed;
    // The capture group keeps the dot and first three digits, so ".123456" becomes ".123"; a
    // fraction of three digits or fewer does not match and stays as typed.
    normalized.replace(longFraction, QStringLiteral("\\1"));
    normalized.replace(QLatin1Char(' '), QLatin1Char('T'));

    QDateTime parsed = QDateTime::fromString(normalized, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        const QDate date = QDate::fromString(normalized, Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        parsed = date.startOfDay();
    }
    return parsed.toLocalTime();
}

} // namespace torv
