#include "pdf_font_files.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdlib>
#include <vector>

namespace torv::pdf {
namespace {

struct KnownFile {
    QString family; // case-folded
    std::shared_ptr<const SfntFont> file;
};

// Entries are only ever added; the files themselves are immutable.
struct Registry {
    QMutex mutex;
    std::vector<KnownFile> files;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

void PdfFontFiles::add(const QString& family, std::shared_ptr<const SfntFont> file)
{
    if (!file || family.isEmpty())
        return;
    Registry& r = registry();
    const QString folded = family.toCaseFolded();
    QMutexLocker lock(&r.mutex);
    for (const KnownFile& known : r.files) {
        if (known.family == folded && known.file->weight() == file->weight() &&
            known.file->isItalic() == file->isItalic())
            return;
    }
    r.files.push_back({folded, std::move(file)});
}

std::shared_ptr<const SfntFont> PdfFontFiles::find(const QFont& font)
{
    Registry& r = registry();
    const QString folded = font.family().toCaseFolded();
    const bool italic = font.style() != QFont::StyleNormal;
    QMutexLocker lock(&r.mutex);
    std::shared_ptr<const SfntFont> best;
    int bestDistance = 0;
    for (const KnownFile& known : r.files) {
        if (known.family != folded)
            continue;
        // Like Qt's font matching: a slant mismatch weighs more than any weight difference,
        // and of equally near files the first one wins.
        const int distance = std::abs(known.file->weight() - int(font.weight())) +
                             (known.file->isItalic() != italic ? 0x10000 : 0);
        if (!best || distance < bestDistance) {
            best = known.file;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace torv::pdf
