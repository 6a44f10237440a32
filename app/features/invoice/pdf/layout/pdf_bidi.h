#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace torv::pdf {

// One directional run of a line: characters [start, start + length) of the text, all at
// one embedding level.
struct BidiRun {
    qsizetype start = 0;
    qsizetype length = 0;
    bool rightToLeft = false;
};

// The runs of one line in the order they print from left to right, by the Unicode
// bidirectional algorithm. The line's own direction comes from its first strong
// character (a name written in Arabic or Hebrew reads right to left as a whole, digits
// included); a line without one is left to right. Text without right-to-left characters
// is one left-to-right run, found without running the algorithm.
std::vector<BidiRun> visualRuns(QStringView text);

// The text with each right-to-left run that no digit or left-to-right letter interrupts
// wrapped in a directional isolate, for text whose order the line must keep as written: a
// right-to-left currency sign beside an amount ("د.إ 4.20") keeps its own order inside but
// cannot pull the digits into its direction, so the amount never prints as "4.20 د.إ".
QString isolateRightToLeftRuns(const QString& text);

// Whether any character of the text is written right to left.
bool hasRightToLeft(QStringView text);

// Bidirectional formatting characters (marks, embeddings, isolates): they steer the
// order and print nothing.
inline bool isBidiControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace torv::pdf
