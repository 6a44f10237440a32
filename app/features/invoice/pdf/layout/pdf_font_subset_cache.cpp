/*
 * Builds compressed font subsets and other compressed streams once and hands the same result out
 * again. compressedFontSubset looks a face and glyph set up in SubsetCache and, on a miss, cuts
 * the font, deflates it and stores it; compressedOnce does the same for plain bytes in
 * StreamCache. Both caches live until the program ends, one mutex guarding each, and the slow
 * compression runs with neither mutex held.
 */
#include "pdf_font_subset_cache.h"

#include "pdf_deflate.h"
#include "pdf_truetype_subset.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <map>
#include <utility>
#include <vector>

namespace torv::pdf {
namespace {

// Faces live for the whole run (PdfFontFace::of keeps them), so a face's address names it.
using Key = std::pair<const PdfFontFace*, std::vector<quint32>>;

class SubsetCache {
public:
    std::shared_ptr<const CompressedFontProgram> find(const Key& key)
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_programs.find(key);
        return it == m_programs.end() ? nullptr : it->second;
    }

    void insert(Key key, std::shared_ptr<const CompressedFontProgram> program)
    {
        QMutexLocker lock(&m_mutex);
        // A session that prints ever new glyph sets starts over rather than growing.
        if (m_bytes + program->deflated.size() > kCapacityBytes) {
            // Callers hold their programs by shared_ptr, so clearing the map does not take away
            // one that is still being written.
            m_programs.clear();
            m_bytes = 0;
        }
        m_bytes += program->deflated.size();
        m_programs.emplace(std::move(key), std::move(program));
    }

private:
    static constexpr qsizetype kCapacityBytes = 8 * 1024 * 1024;
    QMutex m_mutex;
    std::map<Key, std::shared_ptr<const CompressedFontProgram>> m_programs;
    qsizetype m_bytes = 0;
};

SubsetCache& cache()
{
    static SubsetCache instance;
    return instance;
}

struct StreamCache {
    static constexpr qsizetype kCapacity = 256;
    QMutex mutex;
    QHash<QByteArray, QByteArray> streams;
};

StreamCache& streamCache()
{
    static StreamCache instance;
    return instance;
}

} // namespace

QByteArray compressedOnce(const QByteArray& data)
{
    StreamCache& c = streamCache();
    {
        QMutexLocker lock(&c.mutex);
        const auto it = c.streams.constFind(data);
        if (it != c.streams.constEnd())
            return *it;
    }
    // Compressed with the lock released, so other threads are not held up. Two threads with the
    // same data may both do the work; the later insert replaces an equal value.
    QByteArray compressed = deflateStream(data, DeflateLevel::Small);
    QMutexLocker lock(&c.mutex);
    if (c.streams.size() >= StreamCache::kCapacity)
        c.streams.clear();
    c.streams.insert(data, compressed);
    return compressed;
}

std::shared_ptr<const CompressedFontProgram> compressedFontSubset(const PdfFontFace& face,
                                                                  const std::set<quint32>& glyphs)
{
    // The set iterates in ascending order, so equal glyph sets give equal vectors and find the
    // same entry.
    Key key{&face, std::vector<quint32>(glyphs.begin(), glyphs.end())};
    if (auto cached = cache().find(key))
        return cached;
    // Made outside the lock: two threads asking at once both build it, and either copy
    // serves.
    const QByteArray program = trueTypeSubset(face, glyphs);
    // A failure is not cached: the next call for the same glyphs tries again.
    if (program.isEmpty())
        return nullptr;
    auto made = std::make_shared<CompressedFontProgram>();
    made->deflated = deflateStream(program, DeflateLevel::Small);
    made->plainSize = program.size();
    if (made->deflated.isEmpty())
        return nullptr;
    cache().insert(std::move(key), made);
    return made;
}

} // namespace torv::pdf
