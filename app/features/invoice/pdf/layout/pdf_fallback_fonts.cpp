/*
 * Keeps one ordered list of fallback faces behind a read-write lock; lookups share the lock and
 * return shared pointers, so a face stays usable after it is released.
 */
#include "pdf_fallback_fonts.h"

#include <QReadLocker>
#include <QReadWriteLock>
#include <QWriteLocker>

namespace torv::pdf {
namespace {

struct Registry {
    QReadWriteLock lock;
    std::vector<std::shared_ptr<const PdfFontFace>> faces;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

void PdfFallbackFonts::add(std::shared_ptr<const PdfFontFace> face)
{
    if (!face || !face->isEmbeddable())
        return;
    Registry& r = registry();
    // Held over both the search and the insertion, so two threads cannot add the same PostScript
    // name twice.
    QWriteLocker lock(&r.lock);
    for (const auto& known : r.faces) {
        if (known->postScriptName() == face->postScriptName())
            return;
    }
    r.faces.push_back(std::move(face));
}

std::shared_ptr<const PdfFontFace> PdfFallbackFonts::faceFor(char32_t c)
{
    Registry& r = registry();
    QReadLocker lock(&r.lock);
    for (const auto& face : r.faces) {
        // Glyph 0 is the font's missing-glyph entry.
        if (face->glyph(c) != 0)
            return face;
    }
    return nullptr;
}

std::vector<std::shared_ptr<const PdfFontFace>> PdfFallbackFonts::all()
{
    Registry& r = registry();
    QReadLocker lock(&r.lock);
    // The copy is made before the lock is released.
    return r.faces;
}

} // namespace torv::pdf
