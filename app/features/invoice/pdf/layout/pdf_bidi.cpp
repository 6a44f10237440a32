#include "pdf_bidi.h"

#include <unicode/ubidi.h>

#include <memory>

namespace torv::pdf {
namespace {

bool isRightToLeftStart(QChar c)
{
    // Right-to-left letters, and the controls that can open a right-to-left level.
    switch (c.direction()) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirRLI:
    case QChar::DirFSI: return true;
    default: return false;
    }
}

struct BidiDeleter {
    void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

bool isRightToLeftLetter(QChar c)
{
    const QChar::Direction d = c.direction();
    return d == QChar::DirR || d == QChar::DirAL;
}

} // namespace

QString isolateRightToLeftRuns(const QString& text)
{
    if (!hasRightToLeft(text))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isRightToLeftLetter(text[i])) {
            out += text[i++];
            continue;
        }
        // The run goes on through spaces and punctuation up to the last right-to-left letter
        // that no digit or left-to-right letter interrupts.
        qsizetype end = i + 1;
        for (qsizetype j = i + 1; j < text.size(); ++j) {
            if (isRightToLeftLetter(text[j]))
                end = j + 1;
            else if (text[j].isLetterOrNumber())
                break;
        }
        out += QChar(0x2067); // RIGHT-TO-LEFT ISOLATE
        out += QStringView(text).mid(i, end - i);
        out += QChar(0x2069); // POP DIRECTIONAL ISOLATE
        i = end;
    }
    return out;
}

bool hasRightToLeft(QStringView text)
{
    for (QChar c : text) {
        // Below Hebrew nothing is right to left; the test is on every measured word.
        if (c.unicode() >= 0x0590 && isRightToLeftStart(c))
            return true;
    }
    return false;
}

std::vector<BidiRun> visualRuns(QStringView text)
{
    if (text.isEmpty())
        return {};
    if (!hasRightToLeft(text))
        return {{0, text.size(), false}};

    UErrorCode status = U_ZERO_ERROR;
    // ICU's state is plain memory owned by this call, so this runs on any thread.
    std::unique_ptr<UBiDi, BidiDeleter> bidi(ubidi_openSized(int32_t(text.size()), 0, &status));
    if (U_SUCCESS(status))
        ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(text.utf16()),
                      int32_t(text.size()), UBIDI_DEFAULT_LTR, nullptr, &status);
    const int32_t count = U_SUCCESS(status) ? ubidi_countRuns(bidi.get(), &status) : 0;
    if (U_FAILURE(status) || count <= 0)
        return {{0, text.size(), false}};
    std::vector<BidiRun> runs;
    runs.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        int32_t start = 0;
        int32_t length = 0;
        const UBiDiDirection direction = ubidi_getVisualRun(bidi.get(), i, &start, &length);
        runs.push_back({start, length, direction == UBIDI_RTL});
    }
    return runs;
}

} // namespace torv::pdf
