#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Reads documents the way a customer's viewer does, through poppler-utils.
namespace torv::test {

QString pdfText(const QByteArray& pdf, bool layout = true);
QSizeF pdfPageSize(const QByteArray& pdf, int page = 1); // points
int pdfPageCount(const QByteArray& pdf);
QString pdfFonts(const QByteArray& pdf);
// Number of non-overlapping occurrences.
int countOf(const QString& haystack, const QString& needle);
// The text with runs of white space collapsed to one space.
QString squeezed(const QString& text);

} // namespace torv::test
