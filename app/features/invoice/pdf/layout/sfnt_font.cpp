#include "sfnt_font.h"

#include <QtEndian>

#include <algorithm>

namespace torv::pdf {
namespace {

quint16 u16(QByteArrayView t, qsizetype at)
{
    return at >= 0 && at + 2 <= t.size() ? qFromBigEndian<quint16>(t.data() + at) : 0;
}

qint16 s16(QByteArrayView t, qsizetype at) { return qint16(u16(t, at)); }

quint32 u32(QByteArrayView t, qsizetype at)
{
    return at >= 0 && at + 4 <= t.size() ? qFromBigEndian<quint32>(t.data() + at) : 0;
}

// The character map subtables that hold Unicode: platform 0 (but not its variation
// sequences), Windows BMP and Windows full repertoire.
bool isUnicode(quint16 platform, quint16 encoding)
{
    return (platform == 0 && encoding != 5) || (platform == 3 && (encoding == 1 || encoding == 10));
}

QString postScriptNameIn(QByteArrayView name)
{
    // Name id 6, from a Unicode (UTF-16BE) or a Mac Roman record, the first that has one.
    const int count = u16(name, 2);
    const int strings = u16(name, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype r = 6 + qsizetype(i) * 12;
        const int platform = u16(name, r);
        const int id = u16(name, r + 6);
        const int length = u16(name, r + 8);
        const int offset = u16(name, r + 10);
        if (id != 6 || strings + offset + length > name.size())
            continue;
        const char* data = name.data() + strings + offset;
        QString text;
        if (platform == 3 || platform == 0) {
            for (int k = 0; k + 1 < length; k += 2)
                text.append(QChar(qFromBigEndian<quint16>(data + k)));
        } else {
            text = QString::fromLatin1(data, length);
        }
        if (!text.isEmpty())
            return text;
    }
    return {};
}

} // namespace

std::shared_ptr<const SfntFont> SfntFont::fromFile(QByteArray bytes)
{
    std::shared_ptr<SfntFont> font(new SfntFont);
    font->m_file = std::move(bytes);
    const QByteArrayView file(font->m_file);
    const quint32 version = u32(file, 0);
    if (version != 0x00010000 && version != 0x74727565 /* true */ &&
        version != 0x4F54544F /* OTTO */)
        return nullptr; // not a single font (a collection, or not a font at all)
    const int count = u16(file, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 12 + qsizetype(i) * 16;
        if (record + 16 > file.size())
            return nullptr;
        const qint64 offset = u32(file, record + 8);
        const qint64 length = u32(file, record + 12);
        if (offset + length > file.size())
            return nullptr;
        font->m_tables.emplace(QByteArray(file.data() + record, 4),
                               file.sliced(qsizetype(offset), qsizetype(length)));
    }
    return font->parse() ? std::move(font) : nullptr;
}

std::shared_ptr<const SfntFont> SfntFont::fromTables(std::map<QByteArray, QByteArray> tables)
{
    std::shared_ptr<SfntFont> font(new SfntFont);
    font->m_owned = std::move(tables);
    for (const auto& [tag, data] : font->m_owned) {
        if (tag.size() == 4 && !data.isEmpty())
            font->m_tables.emplace(tag, QByteArrayView(data));
    }
    return font->parse() ? std::move(font) : nullptr;
}

bool SfntFont::parse()
{
    const QByteArrayView head = table("head");
    const QByteArrayView hhea = table("hhea");
    const QByteArrayView maxp = table("maxp");
    const QByteArrayView hmtx = table("hmtx");
    if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6 || hmtx.isEmpty())
        return false;
    const int unitsPerEm = std::max<int>(16, u16(head, 18));
    const double em = unitsPerEm;
    m_bbox[0] = s16(head, 36) / em;
    m_bbox[1] = s16(head, 38) / em;
    m_bbox[2] = s16(head, 40) / em;
    m_bbox[3] = s16(head, 42) / em;

    const int numGlyphs = u16(maxp, 4);
    const int metrics = std::max(1, int(u16(hhea, 34)));
    m_advances.resize(size_t(numGlyphs));
    double last = 0;
    for (int g = 0; g < numGlyphs; ++g) {
        if (g < metrics)
            last = u16(hmtx, qsizetype(g) * 4) / em;
        m_advances[size_t(g)] = last;
    }

    readVerticalMetrics(head, hhea);
    readCharacterMap();
    m_postScriptName = postScriptNameIn(table("name"));
    const QByteArrayView os2 = table("OS/2");
    if (os2.size() >= 6)
        m_weight = u16(os2, 4);
    m_italic = (u16(os2, 62) & 0x0001) || (u16(head, 44) & 0x0002);
    return true;
}

void SfntFont::readVerticalMetrics(QByteArrayView head, QByteArrayView hhea)
{
    // Qt's font engine takes the hhea values, and then the OS/2 typographic ones when the
    // font asks for them (USE_TYPO_METRICS), else the OS/2 Windows ones; a pair of zeros is
    // taken as missing. Documents keep the line heights they had when Qt measured them.
    const double em = std::max<int>(16, u16(head, 18));
    double ascent = 0;
    double descent = 0;
    bool found = false;
    if (s16(hhea, 4) != 0 || s16(hhea, 6) != 0) {
        ascent = s16(hhea, 4);
        descent = -s16(hhea, 6);
        found = true;
    }
    const QByteArrayView os2 = table("OS/2");
    if (os2.size() >= 78) {
        const bool useTypo = u16(os2, 62) & 0x0080;
        const qint16 typoAscent = s16(os2, 68);
        const qint16 typoDescent = s16(os2, 70);
        const quint16 winAscent = u16(os2, 74);
        const quint16 winDescent = u16(os2, 76);
        if (useTypo && (typoAscent != 0 || typoDescent != 0)) {
            ascent = typoAscent;
            descent = -typoDescent;
            found = true;
        } else if (!useTypo && (winAscent != 0 || winDescent != 0)) {
            ascent = winAscent;
            descent = winDescent;
            found = true;
        }
    }
    if (!found) {
        ascent = s16(head, 42);
        descent = -s16(head, 38);
    }
    m_ascent = ascent / em;
    m_descent = descent / em;
}

void SfntFont::readCharacterMap()
{
    const QByteArrayView cmap = table("cmap");
    // Qt's engine uses the last Unicode subtable of the font; formats 4 and 12 are the ones
    // fonts use for Unicode text.
    QByteArrayView sub;
    const int count = u16(cmap, 2);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 4 + qsizetype(i) * 8;
        const quint32 offset = u32(cmap, record + 4);
        const quint16 format = u16(cmap, qsizetype(offset));
        if (isUnicode(u16(cmap, record), u16(cmap, record + 2)) && (format == 4 || format == 12) &&
            offset < quint32(cmap.size()))
            sub = cmap.sliced(qsizetype(offset));
    }
    m_bmpGlyphs.assign(0x10000, 0);
    const quint32 glyphs = quint32(m_advances.size());
    auto set = [&](char32_t c, quint32 g) {
        if (c < 0x10000 && g < glyphs && !(c >= 0xD800 && c < 0xE000))
            m_bmpGlyphs[c] = quint16(g);
    };
    if (u16(sub, 0) == 4) {
        const int segments = u16(sub, 6) / 2;
        const qsizetype ends = 14;
        const qsizetype starts = ends + 2 * segments + 2;
        const qsizetype deltas = starts + 2 * segments;
        const qsizetype rangeOffsets = deltas + 2 * segments;
        char32_t next = 0; // a character belongs to the first segment that ends at or after it
        for (int s = 0; s < segments; ++s) {
            const char32_t end = u16(sub, ends + 2 * s);
            const char32_t start = std::max<char32_t>(u16(sub, starts + 2 * s), next);
            const quint16 delta = u16(sub, deltas + 2 * s);
            const qsizetype rangeAt = rangeOffsets + 2 * s;
            const quint16 rangeOffset = u16(sub, rangeAt);
            const char32_t first = u16(sub, starts + 2 * s);
            for (char32_t c = start; c <= end; ++c) {
                quint16 g = 0;
                if (rangeOffset == 0) {
                    g = quint16(c + delta);
                } else {
                    g = u16(sub, rangeAt + rangeOffset + 2 * qsizetype(c - first));
                    if (g != 0)
                        g = quint16(g + delta);
                }
                set(c, g);
            }
            next = std::max<char32_t>(next, end + 1);
        }
    } else if (u16(sub, 0) == 12) {
        // Groups come in ascending order without overlap; one that breaks the order is
        // skipped, so a damaged table costs no more than a sound one.
        const quint32 groups = u32(sub, 12);
        quint32 next = 0;
        for (quint32 i = 0; i < groups && 16 + qsizetype(i + 1) * 12 <= sub.size(); ++i) {
            const qsizetype at = 16 + qsizetype(i) * 12;
            const quint32 first = u32(sub, at);
            const quint32 last = std::min<quint32>(u32(sub, at + 4), 0x10FFFF);
            const quint32 glyph = u32(sub, at + 8);
            if (first < next || last < first)
                continue;
            next = last + 1;
            for (quint32 c = first; c <= std::min<quint32>(last, 0xFFFF); ++c)
                set(c, glyph + (c - first));
            if (last >= 0x10000)
                m_groups.push_back({first, last, glyph});
        }
    }
    // Qt's engine prints a no-break space or a tab the font lacks as a space.
    for (char32_t c : {char32_t(0xA0), char32_t(0x09)}) {
        if (m_bmpGlyphs[c] == 0)
            m_bmpGlyphs[c] = m_bmpGlyphs[0x20];
    }
}

quint32 SfntFont::mappedGlyph(char32_t c) const
{
    // The last group that starts at or before the character.
    auto it =
        std::upper_bound(m_groups.begin(), m_groups.end(), c,
                         [](char32_t v, const std::array<quint32, 3>& g) { return v < g[0]; });
    if (it == m_groups.begin())
        return 0;
    --it;
    if (c > (*it)[1])
        return 0;
    const quint32 g = (*it)[2] + (c - (*it)[0]);
    return g < m_advances.size() ? g : 0;
}

bool SfntFont::hasTrueTypeOutlines() const
{
    return !table("glyf").isEmpty() && !table("loca").isEmpty();
}

QByteArrayView SfntFont::table(const char tag[4]) const
{
    const auto it = m_tables.find(QByteArray(tag, 4));
    return it == m_tables.end() ? QByteArrayView() : it->second;
}

} // namespace torv::pdf
