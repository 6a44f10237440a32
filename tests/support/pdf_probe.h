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
// The words of page 1 as pdftotext finds them, left to right by where they print, each
// in the order it is read in.
QStringList pdfWordsLeftToRight(const QByteArray& pdf);
// The text without the directional marks and embeddings pdftotext puts around
// right-to-left words.
QString withoutDirectionMarks(const QString& text);
// Number of non-overlapping occurrences.
int countOf(const QString& haystack, const QString& needle);
// The text with runs of white space collapsed to one space.
QString squeezed(const QString& text);

} // namespace torv::test
