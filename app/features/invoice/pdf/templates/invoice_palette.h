/*
 * Defines shared named greys, each with equal red, green and blue, from dark text tones to
 * near-white fills.
 */
#pragma once

#include <QColor>

// The greys the invoice templates print with.
namespace torv::invoice_palette {

// Inline gives all source files that include this header the same object for each colour.
inline const QColor white{0xFF, 0xFF, 0xFF};
inline const QColor body{0x21, 0x21, 0x21};
inline const QColor note{0x42, 0x42, 0x42};
inline const QColor secondary{0x61, 0x61, 0x61};
inline const QColor muted{0x75, 0x75, 0x75};
inline const QColor light{0x9E, 0x9E, 0x9E};
inline const QColor hairline{0xBD, 0xBD, 0xBD};
inline const QColor border{0xE0, 0xE0, 0xE0};
inline const QColor faint{0xEE, 0xEE, 0xEE};
inline const QColor stripe{0xF5, 0xF5, 0xF5};

} // namespace torv::invoice_palette
