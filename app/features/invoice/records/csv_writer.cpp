/*
 * Builds CSV text in memory, field by field. text() and number() both end in field(), which puts a
 * comma before a field unless it opens a record. endRecord() must close each record, or the next
 * fields run on in the same line.
 */
#include "features/invoice/records/csv_writer.h"

namespace torv {

CsvWriter::CsvWriter()
    : m_bytes("\xEF\xBB\xBF")
{
}

QString CsvWriter::guarded(const QString& value)
{
    if (value.isEmpty())
        return value;
    const QChar first = value.front();
    const bool risky = first == QLatin1Char('=') || first == QLatin1Char('+') ||
                       first == QLatin1Char('-') || first == QLatin1Char('@') ||
                       first == QLatin1Char('\t') || first == QLatin1Char('\r');
    return risky ? QLatin1Char('\'') + value : value;
}

QString CsvWriter::quoted(const QString& value)
{
    const bool needsQuotes = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) ||
                             value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'));
    if (!needsQuotes)
        return value;
    QString inner = value;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

void CsvWriter::field(const QString& value)
{
    if (!m_atRecordStart)
        m_bytes += ',';
    // Quoting comes after guarding, so the apostrophe lands inside the quotes: =a,b passed to
    // text() is written as "'=a,b".
    m_bytes += quoted(value).toUtf8();
    m_atRecordStart = false;
}

CsvWriter& CsvWriter::text(const QString& value)
{
    field(guarded(value));
    return *this;
}

CsvWriter& CsvWriter::number(const QString& value)
{
    field(value);
    return *this;
}

void CsvWriter::endRecord()
{
    m_bytes += "\r\n";
    m_atRecordStart = true;
}

void CsvWriter::record(const QStringList& texts)
{
    for (const QString& t : texts)
        text(t);
    endRecord();
}

} // namespace torv
