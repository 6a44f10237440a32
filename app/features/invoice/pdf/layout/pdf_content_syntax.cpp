/*
 * Formats numbers, glyph codes and text straight into PDF syntax bytes, appending to the caller's
 * buffer or, for strings, returning a new one.
 */
#include "pdf_content_syntax.h"

#include <cmath>

namespace torv::pdf {

void num(QByteArray& out, double v)
{
    if (!std::isfinite(v))
        v = 0;
    // Rounding happens once, in whole thousandths, so the rest is integer work: 1.25 becomes 1250,
    // then whole 1 and frac 250, printed as 1.25.
    long long milli = std::llround(v * 1000);
    char buf[32];
    int n = 0;
    if (milli < 0) {
        buf[n++] = '-';
        milli = -milli;
    }
    long long whole = milli / 1000;
    int frac = int(milli % 1000);
    char digits[24];
    int d = 0;
    do {
        digits[d++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    while (d > 0)
        buf[n++] = digits[--d];
    if (frac) {
        buf[n++] = '.';
        buf[n++] = char('0' + frac / 100);
        buf[n++] = char('0' + frac / 10 % 10);
        buf[n++] = char('0' + frac % 10);
        // Stops at a nonzero digit at the latest, since frac is not zero here.
        while (buf[n - 1] == '0')
            --n;
    }
    if (n == 2 && buf[0] == '-' && buf[1] == '0')
        n = 0, buf[n++] = '0';
    out.append(buf, n);
}

void nums(QByteArray& out, std::initializer_list<double> values)
{
    for (double v : values) {
        num(out, v);
        out.append(' ');
    }
}

QByteArray pdfString(const QString& text)
{
    QByteArray out("<FEFF");
    // Works per UTF-16 unit, so a character beyond the basic plane gives two groups; "A" gives
    // <FEFF0041>.
    for (QChar c : text)
        out.append(QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper());
    out.append('>');
    return out;
}

void hex4(QByteArray& out, quint32 g)
{
    // Only the low 16 bits are written.
    static const char hex[] = "0123456789ABCDEF";
    const char code[4] = {hex[(g >> 12) & 15], hex[(g >> 8) & 15], hex[(g >> 4) & 15], hex[g & 15]};
    out.append(code, 4);
}

} // namespace torv::pdf
