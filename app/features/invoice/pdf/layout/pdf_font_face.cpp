/*
 * Reads a font's tables once and answers glyph, advance and coverage questions from arrays, with
 * measures in ems. The constructor has two outcomes: a readable font fills the arrays, while one
 * with missing tables gets Qt metrics in m_fallback, is not embeddable and covers no text.
 * advance() picks its source accordingly, and the numbers glyph() returns index the advances.
 * Callers that go through of() share one cached face per font, whatever the size.
 */
#include "pdf_font_face.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QtEndian>

namespace torv::pdf {
namespace {

// A read past the end yields 0, so a truncated table gives zeros instead of reading foreign
// memory.
quint16 u16(const QByteArray& t, qsizetype at)
{
    return at + 2 <= t.size() ? qFromBigEndian<quint16>(t.constData() + at) : 0;
}

qint16 s16(const QByteArray& t, qsizetype at) { return qint16(u16(t, at)); }

// A 72 dpi device: one unit is one point.
QPaintDevice* pointDevice()
{
    // Static because the pointer is handed out for later use. 72 dots per inch is 2834.6 per
    // metre, rounded to 2835.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = qRound(72.0 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

QString postScriptNameOf(const QRawFont& raw, const QFont& font)
{
    // The name table's PostScript name (id 6), Windows Unicode or Mac Roman record.
    const QByteArray name = raw.fontTable("name");
    const int count = u16(name, 2);
    const int strings = u16(name, 4);
    for (int i = 0; i < count; ++i) {
        // Records of 12 bytes follow a 6-byte header, so record 2 starts at byte 30.
        const qsizetype r = 6 + qsizetype(i) * 12;
        const int platform = u16(name, r);
        const int id = u16(name, r + 6);
        const int length = u16(name, r + 8);
        const int offset = u16(name, r + 10);
        // Offset and length come from the font itself, so the end of the string is checked before
        // the raw pointer is read.
        if (id != 6 || strings + offset + length > name.size())
            continue;
        const char* data = name.constData() + strings + offset;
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
    QString fallback = font.family() + u'-' + QString::number(font.weight());
    fallback.remove(u' ');
    return fallback;
}

} // namespace

namespace {

QFont referenceFont(const QFont& font)
{
    QFont reference = font;
    // At 1000 points on the 72 dpi device, dividing a metric by 1000 gives ems: 556 becomes 0.556.
    reference.setPointSizeF(1000);
    return reference;
}

} // namespace

PdfFontFace::PdfFontFace(const QFont& font)
    : m_merged(referenceFont(font), pointDevice())
{
    QFont sized = font;
    sized.setPixelSize(100);
    m_raw = QRawFont::fromFont(sized);
    const QByteArray head = m_raw.isValid() ? m_raw.fontTable("head") : QByteArray();
    const QByteArray hhea = m_raw.isValid() ? m_raw.fontTable("hhea") : QByteArray();
    const QByteArray hmtx = m_raw.isValid() ? m_raw.fontTable("hmtx") : QByteArray();
    const QByteArray maxp = m_raw.isValid() ? m_raw.fontTable("maxp") : QByteArray();
    // These minimum sizes cover the fixed fields read below. hmtx may be shorter than the glyph
    // count suggests, since u16 checks each read.
    if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6 || hmtx.isEmpty()) {
        m_fallback.emplace(referenceFont(font), pointDevice());
        m_ascent = m_fallback->ascent() / 1000;
        m_descent = m_fallback->descent() / 1000;
        m_postScriptName = postScriptNameOf(QRawFont(), font);
        return;
    }
    m_unitsPerEm = std::max<int>(16, u16(head, 18));
    const double em = m_unitsPerEm;
    m_bbox[0] = s16(head, 36) / em;
    m_bbox[1] = s16(head, 38) / em;
    m_bbox[2] = s16(head, 40) / em;
    m_bbox[3] = s16(head, 42) / em;
    // At a pixel size equal to the units per em, Qt reports ascent and descent in font units: 1900
    // of 2048 becomes 0.928.
    m_raw.setPixelSize(m_unitsPerEm);
    m_ascent = m_raw.ascent() / em;
    m_descent = m_raw.descent() / em;

    const int numGlyphs = u16(maxp, 4);
    const int metrics = std::max(1, int(u16(hhea, 34)));
    m_advances.resize(size_t(numGlyphs));
    double last = 0;
    for (int g = 0; g < numGlyphs; ++g) {
        // hmtx may list fewer advances than there are glyphs; the last one then holds for the
        // rest. With three metrics, glyph 7 takes the advance of glyph 2.
        if (g < metrics)
            last = u16(hmtx, qsizetype(g) * 4) / em;
        m_advances[size_t(g)] = last;
    }

    // Every BMP character once, so lookups while writing are plain array reads.
    std::vector<QChar> chars(0x10000);
    // Surrogates are blanked, since U+DBFF next to U+DC00 would read as one pair and shift the
    // later results.
    for (int c = 0; c < 0x10000; ++c)
        chars[size_t(c)] = QChar(c >= 0xD800 && c < 0xE000 ? 0 : c);
    std::vector<quint32> glyphs(0x10000);
    int produced = 0x10000;
    if (m_raw.glyphIndexesForChars(chars.data(), 0x10000, glyphs.data(), &produced) &&
        produced == 0x10000) {
        m_bmpGlyphs.resize(0x10000);
        for (int c = 0; c < 0x10000; ++c)
            m_bmpGlyphs[size_t(c)] =
                glyphs[size_t(c)] < quint32(numGlyphs) ? quint16(glyphs[size_t(c)]) : 0;
    }

    m_embeddable = !m_raw.fontTable("glyf").isEmpty() && !m_raw.fontTable("loca").isEmpty();
    m_postScriptName = postScriptNameOf(m_raw, font);
}

std::shared_ptr<const PdfFontFace> PdfFontFace::of(const QFont& font)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const PdfFontFace>> faces;
    QFont keyFont = font;
    // The size is levelled in the key, so requests at 9 and 24 points share a face.
    keyFont.setPointSize(10);
    const QString key = keyFont.key();
    // Held during construction too, so two threads cannot build the same face twice.
    QMutexLocker lock(&mutex);
    auto it = faces.constFind(key);
    if (it == faces.constEnd())
        it = faces.insert(key, std::make_shared<const PdfFontFace>(font));
    return *it;
}

quint32 PdfFontFace::glyph(char32_t c) const
{
    if (c < 0x10000 && !m_bmpGlyphs.empty())
        return m_bmpGlyphs[c];
    if (!m_raw.isValid())
        return 0;
    // U+1F600 goes in as D83D DE00 and comes back as one glyph, so the first result is enough.
    const QChar pair[2] = {QChar::highSurrogate(c), QChar::lowSurrogate(c)};
    quint32 glyphs[2] = {0, 0};
    int n = 2;
    if (!m_raw.glyphIndexesForChars(pair, QChar::requiresSurrogates(c) ? 2 : 1, glyphs, &n) ||
        n < 1)
        return 0;
    return glyphs[0] < m_advances.size() ? glyphs[0] : 0;
}

double PdfFontFace::glyphAdvance(quint32 g) const
{
    return g < m_advances.size() ? m_advances[g] : 0;
}

bool PdfFontFace::covers(QStringView text) const
{
    if (m_fallback)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (glyph(c) == 0 && QChar::isPrint(c) && !QChar::isSpace(c))
            return false;
    }
    return true;
}

double PdfFontFace::advance(QStringView text) const
{
    if (m_fallback)
        return m_fallback->horizontalAdvance(text.toString()) / 1000;
    // One missing character switches the whole text to Qt's metrics, not just that character.
    if (!covers(text))
        return m_merged.horizontalAdvance(text.toString()) / 1000;
    double total = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        total += glyphAdvance(glyph(c));
    }
    return total;
}

QByteArray PdfFontFace::table(const char tag[4]) const
{
    return m_raw.isValid() ? m_raw.fontTable(tag) : QByteArray();
}

} // namespace torv::pdf
