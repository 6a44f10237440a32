/*
 * Turns a line of text into positioned glyphs by one of two routes. Text that passes isSimple is
 * mapped character by character from the face and is not cached. The rest is cut by visualRuns
 * into directional runs and by fontItems into pieces of one font, and shapeItem passes each piece
 * to HarfBuzz. Complex lines go into one cache shared by the threads and are handed out as
 * pointers to const.
 */
#include "pdf_text_shaper.h"

#include "pdf_bidi.h"
#include "pdf_fallback_fonts.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <hb.h>

#include <algorithm>

namespace torv::pdf {
namespace {

// Characters that take no contextual form in any font: Latin, Greek, Cyrillic, Armenian
// and common punctuation, currency and letterlike signs, without combining marks, joiners
// or bidirectional controls.
bool isSimpleCharacter(char16_t c)
{
    if (c < 0x0300)
        return true;
    if (c < 0x0370)
        return false; // combining diacritical marks
    if (c < 0x0483)
        return true;
    if (c < 0x048A)
        return false; // Cyrillic combining marks
    if (c < 0x0590)
        return true;
    if (c >= 0x1E00 && c < 0x2000)
        return true; // Latin and Greek extended
    // The gaps around these ranges leave out the joiners and direction marks at U+200C to U+200F
    // and the embedding controls at U+202A to U+202E, so a line with one of them goes to HarfBuzz.
    if (c >= 0x2010 && c <= 0x2027)
        return true;
    if (c >= 0x2030 && c <= 0x205E)
        return true;
    if (c >= 0x20A0 && c <= 0x20CF)
        return true;
    // Surrogate halves lie above this range, so a character outside the BMP makes its line
    // complex. shapeSimple relies on that when it takes each UTF-16 unit as a whole character.
    return c >= 0x2100 && c <= 0x22FF;
}

// Characters that belong to the font of the character before them: marks, joiners,
// variation selectors and other format characters.
bool attachesToPrevious(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format: return true;
    default: return false;
    }
}

bool isDefaultIgnorable(char32_t c) { return QChar::category(c) == QChar::Other_Format; }

char32_t codePointAt(QStringView text, qsizetype i, qsizetype* size)
{
    const QChar c = text[i];
    // An unpaired surrogate comes back as its own value with size 1, so loops that step by the
    // size still move forward.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        *size = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    *size = 1;
    return c.unicode();
}

// One HarfBuzz buffer per thread, reused for every run it shapes.
class ThreadBuffer {
public:
    ThreadBuffer()
        : m_buffer(hb_buffer_create())
    {
    }
    ~ThreadBuffer() { hb_buffer_destroy(m_buffer); }
    // The destructor destroys the buffer, so a copy would destroy it twice.
    ThreadBuffer(const ThreadBuffer&) = delete;
    ThreadBuffer& operator=(const ThreadBuffer&) = delete;
    hb_buffer_t* get() const { return m_buffer; }

private:
    hb_buffer_t* m_buffer;
};

// Start and length count UTF-16 units from the start of the line, not of the directional run.
struct Item {
    qsizetype start = 0;
    qsizetype length = 0;
    std::shared_ptr<const PdfFontFace> fallback; // null: the line's face
};

// Splits one directional run into runs of one font each, in logical order.
std::vector<Item> fontItems(const PdfFontFace& face, QStringView text, const BidiRun& run,
                            bool* covered)
{
    std::vector<Item> items;
    const qsizetype end = run.start + run.length;
    for (qsizetype i = run.start; i < end;) {
        qsizetype size = 1;
        const char32_t c = codePointAt(text, i, &size);
        bool chosen = false;
        std::shared_ptr<const PdfFontFace> fallback;
        // A mark must be shaped in one call with its base to be placed on it, so it stays in the
        // previous item when that font has it, even if the line's face has it too.
        if (!items.empty() && attachesToPrevious(c)) {
            const Item& last = items.back();
            const PdfFontFace& previous = last.fallback ? *last.fallback : face;
            // A format character stays without a glyph, since the buffer flag in shapeItem removes
            // it from the output. A mark the font lacks is looked up by itself below.
            if (previous.glyph(c) != 0 || isDefaultIgnorable(c)) {
                fallback = last.fallback;
                chosen = true;
            }
        }
        if (!chosen && face.glyph(c) == 0) {
            fallback = PdfFallbackFonts::faceFor(c);
            // The character then stays with the line's face as glyph 0. The flag is shared by the
            // runs of a line and is only ever cleared here.
            if (!fallback && QChar::isPrint(c) && !QChar::isSpace(c) && !isDefaultIgnorable(c))
                *covered = false;
        }
        // Neighbours join when they have the same face object. Fallbacks of null, null and F at
        // the start of a line give the items {0, 2} and {2, 1}.
        if (items.empty() || items.back().fallback != fallback)
            items.push_back({i, 0, fallback});
        items.back().length += size;
        i += size;
    }
    return items;
}

ShapedSegment shapeItem(const PdfFontFace& face, QStringView text, const Item& item,
                        bool rightToLeft)
{
    const PdfFontFace& font = item.fallback ? *item.fallback : face;
    ShapedSegment segment;
    segment.fallback = item.fallback;
    segment.rightToLeft = rightToLeft;
    hb_font_t* hbFont = font.harfBuzzFont();
    // The segment is still empty with width 0, and shapeComplex leaves it out of the line.
    if (!hbFont)
        return segment;
    thread_local ThreadBuffer threadBuffer;
    hb_buffer_t* buffer = threadBuffer.get();
    hb_buffer_clear_contents(buffer);
    // The whole line is passed with the item's range, so HarfBuzz sees the neighbouring letters
    // when it joins Arabic. It also makes cluster values count from the start of the line, as
    // textStart needs.
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.utf16()), int(text.size()),
                        unsigned(item.start), int(item.length));
    hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    // This fills in only what is still unset, so the direction has to be set first. The script is
    // guessed from the item's text.
    hb_buffer_guess_segment_properties(buffer);
    hb_buffer_set_flags(buffer, hb_buffer_flags_t(HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES));
    // The document's own fonts set Latin text without kerning (see PdfTextStyle).
    static const hb_feature_t noKerning{HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START,
                                        HB_FEATURE_GLOBAL_END};
    // Fallback fonts are shaped with HarfBuzz's default features, so their kerning stays on.
    hb_shape(hbFont, buffer, item.fallback ? nullptr : &noKerning, item.fallback ? 0 : 1);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    const double unitsPerEm = double(hb_face_get_upem(hb_font_get_face(hbFont)));

    // Where each cluster's characters end: at the next cluster's start, or the run's end.
    std::vector<quint32> starts;
    starts.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        starts.push_back(infos[i].cluster);
    // Right-to-left output has its clusters in descending order, and one cluster can have several
    // glyphs. For an item at 4 of length 5, clusters 8, 6, 6, 4 become 4, 6, 8, which end at 6, 8
    // and 9.
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    const auto clusterEnd = [&](quint32 cluster) {
        const auto next = std::upper_bound(starts.begin(), starts.end(), cluster);
        return next == starts.end() ? quint32(item.start + item.length) : *next;
    };

    segment.glyphs.reserve(count);
    // No cluster has this value, so the first glyph gets a text length. Later glyphs of the same
    // cluster keep 0, so its characters are not counted twice.
    quint32 previousCluster = ~0u;
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph g;
        g.glyph = infos[i].codepoint;
        g.advance = float(positions[i].x_advance / unitsPerEm);
        g.xOffset = float(positions[i].x_offset / unitsPerEm);
        g.yOffset = float(positions[i].y_offset / unitsPerEm);
        const quint32 cluster = infos[i].cluster;
        g.textStart = qint32(cluster);
        if (cluster != previousCluster)
            g.textLength = qint32(clusterEnd(cluster) - cluster);
        previousCluster = cluster;
        segment.width += g.advance;
        segment.glyphs.push_back(g);
    }
    return segment;
}

std::shared_ptr<const ShapedLine> shapeComplex(const PdfFontFace& face, QStringView text)
{
    auto line = std::make_shared<ShapedLine>();
    for (const BidiRun& run : visualRuns(text)) {
        std::vector<Item> items = fontItems(face, text, run, &line->covered);
        // HarfBuzz returns the glyphs of each item in print order already, but the items are in
        // logical order. In a right-to-left run the first item prints rightmost, so only the item
        // order is turned round.
        if (run.rightToLeft)
            std::reverse(items.begin(), items.end());
        for (const Item& item : items) {
            ShapedSegment segment = shapeItem(face, text, item, run.rightToLeft);
            line->width += segment.width;
            if (!segment.glyphs.empty())
                line->segments.push_back(std::move(segment));
        }
    }
    return line;
}

// The face's character map and advances, as HarfBuzz would give them (see isSimple).
std::shared_ptr<const ShapedLine> shapeSimple(const PdfFontFace& face, QStringView text)
{
    auto line = std::make_shared<ShapedLine>();
    ShapedSegment segment;
    segment.glyphs.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        ShapedGlyph g;
        g.glyph = face.glyph(text[i].unicode());
        g.advance = float(face.glyphAdvance(g.glyph));
        g.textStart = qint32(i);
        g.textLength = 1;
        // The sum uses the face's own advance, not the float stored in the glyph, so it matches
        // the total PdfTextShaper::width adds up for the same text.
        segment.width += face.glyphAdvance(g.glyph);
        segment.glyphs.push_back(g);
    }
    line->width = segment.width;
    // Empty text gives a line without segments and with width 0.
    if (!segment.glyphs.empty())
        line->segments.push_back(std::move(segment));
    return line;
}

struct LineKey {
    // Faces are told apart by address, not by content.
    const PdfFontFace* face;
    QString text;
    bool operator==(const LineKey& other) const { return face == other.face && text == other.text; }
};

size_t qHash(const LineKey& key, size_t seed = 0)
{
    // The hash takes in the same two fields as operator==, so equal keys get equal hashes.
    return qHashMulti(seed, quintptr(key.face), key.text);
}

// Shaped complex lines by face and text. A live preview shapes the same names and
// addresses on every edit; the cap keeps a long session's memory bounded.
class LineCache {
public:
    std::shared_ptr<const ShapedLine> find(const LineKey& key)
    {
        QMutexLocker lock(&m_mutex);
        // A missing key gives a null pointer, which shape takes as the sign to shape the line.
        return m_lines.value(key);
    }
    void insert(LineKey key, std::shared_ptr<const ShapedLine> line)
    {
        QMutexLocker lock(&m_mutex);
        // A full cache is emptied at once instead of dropping single entries. Lines that callers
        // still hold survive through their shared pointers.
        if (m_lines.size() >= kCapacity)
            m_lines.clear();
        m_lines.insert(std::move(key), std::move(line));
    }

private:
    static constexpr qsizetype kCapacity = 4096;
    QMutex m_mutex;
    QHash<LineKey, std::shared_ptr<const ShapedLine>> m_lines;
};

LineCache& lineCache()
{
    static LineCache cache;
    return cache;
}

} // namespace

bool PdfTextShaper::isSimple(const PdfFontFace& face, QStringView text)
{
    // Substitutions can change the glyphs of plain Latin too, for instance into ligatures, so the
    // characters alone cannot decide.
    if (face.hasGlyphSubstitutions())
        return false;
    for (QChar c : text) {
        if (!isSimpleCharacter(c.unicode()))
            return false;
        // A visible character the face lacks needs a fallback font, which only the complex route
        // looks up.
        if (face.glyph(c.unicode()) == 0 && QChar::isPrint(c.unicode()) && !c.isSpace())
            return false;
    }
    return true;
}

std::shared_ptr<const ShapedLine> PdfTextShaper::shape(const PdfFontFace& face, QStringView text)
{
    if (isSimple(face, text))
        return shapeSimple(face, text);
    // The key owns a copy of the text, because the view may not outlive this call.
    LineKey key{&face, text.toString()};
    if (auto cached = lineCache().find(key))
        return cached;
    // The cache is not locked while shaping. Two threads may shape the same line at once, and the
    // later insert replaces the earlier entry.
    std::shared_ptr<const ShapedLine> line = shapeComplex(face, text);
    lineCache().insert(std::move(key), line);
    return line;
}

double PdfTextShaper::width(const PdfFontFace& face, QStringView text)
{
    if (isSimple(face, text)) {
        double total = 0;
        for (QChar c : text)
            total += face.glyphAdvance(face.glyph(c.unicode()));
        return total;
    }
    // The shaped line stays in the cache, so printing a text after measuring it can reuse the
    // result.
    return shape(face, text)->width;
}

bool PdfTextShaper::covers(const PdfFontFace& face, QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        qsizetype size = 1;
        const char32_t c = codePointAt(text, i, &size);
        // The step comes before the tests so that continue cannot stall the loop.
        i += size;
        if (face.glyph(c) != 0 || !QChar::isPrint(c) || QChar::isSpace(c) || isDefaultIgnorable(c))
            continue;
        if (!PdfFallbackFonts::faceFor(c))
            return false;
    }
    return true;
}

} // namespace torv::pdf
