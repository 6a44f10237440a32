#pragma once

#include <QByteArray>
#include <QString>

#include <initializer_list>

namespace torv::pdf {

// The PDF syntax the writer's content and dictionaries are made of.

// A number with at most three decimals and no trailing zeros (page content is mostly
// numbers, so this avoids printf).
void num(QByteArray& out, double v);
// Each number followed by a space.
void nums(QByteArray& out, std::initializer_list<double> values);
// A glyph number as four hexadecimal digits (a two-byte character code).
void hex4(QByteArray& out, quint32 glyph);
// A text string in UTF-16 with its byte order mark, in hexadecimal.
QByteArray pdfString(const QString& text);

} // namespace torv::pdf
