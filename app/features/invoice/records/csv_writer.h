#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace torv {

// Comma-separated values as RFC 4180 has them: CRLF after every record, a field quoted when it
// holds a comma, a quote, CR or LF, quotes inside doubled. The text starts with a UTF-8 byte
// order mark, without which spreadsheet programs read UTF-8 as a legacy code page and spoil
// every non-ASCII name and currency symbol.
//
// Text cells are guarded against formula injection: a text that a spreadsheet would run as a
// formula (starting with =, +, -, @, a tab or CR) gets a leading apostrophe, which spreadsheets
// read as "this is text". Number cells are written as given and never guarded, so that
// amounts stay numbers (-3.00 is a refund, not a formula).
class CsvWriter {
public:
    CsvWriter();

    CsvWriter& text(const QString& value);
    CsvWriter& number(const QString& value);
    void endRecord();
    void record(const QStringList& texts);

    const QByteArray& bytes() const { return m_bytes; }

    static QString guarded(const QString& value);
    static QString quoted(const QString& value);

private:
    void field(const QString& value);

    QByteArray m_bytes;
    bool m_atRecordStart = true;
};

} // namespace torv
