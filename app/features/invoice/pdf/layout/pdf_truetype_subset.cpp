/*
 * Builds a smaller TrueType file from the tables of a face. trueTypeSubset widens the glyph set
 * with glyph 0 and the parts of composites, copies those outlines into new glyf and loca tables,
 * and writes the directory and then the tables. The checksum inside head comes last, since it
 * depends on every other byte. The readers u16 and u32 give 0 for a position outside the table.
 */
#include "pdf_truetype_subset.h"

#include <QtEndian>

#include <map>
#include <vector>

namespace torv::pdf {
namespace {

quint16 u16(QByteArrayView t, qsizetype at)
{
    return at >= 0 && at + 2 <= t.size() ? qFromBigEndian<quint16>(t.constData() + at) : 0;
}

quint32 u32(QByteArrayView t, qsizetype at)
{
    return at >= 0 && at + 4 <= t.size() ? qFromBigEndian<quint32>(t.constData() + at) : 0;
}

void put16(QByteArray& out, quint16 v)
{
    const char b[2] = {char(v >> 8), char(v)};
    out.append(b, 2);
}

void put32(QByteArray& out, quint32 v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

quint32 checksum(const QByteArray& data)
{
    // Adds big-endian 32-bit words and lets the sum wrap. A short tail counts as if filled with
    // zeros, which matches the padding written after each table: 00 01 00 00 01 gives 0x00010000 +
    // 0x01000000 = 0x01010000.
    quint32 sum = 0;
    for (qsizetype i = 0; i < data.size(); i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k)
            word = (word << 8) | quint8(i + k < data.size() ? data[i + k] : 0);
        sum += word;
    }
    return sum;
}

struct GlyphTable {
    QByteArrayView glyf; // views into the face's font file
    QByteArrayView loca;
    bool longOffsets = false;
    int count = 0;

    QByteArrayView data(quint32 g) const
    {
        if (int(g) >= count)
            return {};
        // A glyph ends where the next one starts, so loca has one entry more than there are
        // glyphs. Short entries hold half the byte offset: 50 means byte 100.
        const quint32 from = longOffsets ? u32(loca, g * 4) : quint32(u16(loca, g * 2)) * 2;
        const quint32 to =
            longOffsets ? u32(loca, (g + 1) * 4) : quint32(u16(loca, (g + 1) * 2)) * 2;
        // Equal offsets mean a glyph without an outline, such as a space. Offsets that run
        // backwards or past the table give empty data as well.
        if (to <= from || to > quint32(glyf.size()))
            return {};
        return glyf.sliced(from, to - from);
    }
};

// Adds the components of composite glyphs.
void addComponents(const GlyphTable& table, std::set<quint32>& glyphs)
{
    std::vector<quint32> pending(glyphs.begin(), glyphs.end());
    while (!pending.empty()) {
        const quint32 g = pending.back();
        pending.pop_back();
        const QByteArrayView data = table.data(g);
        // A glyph starts with a 10-byte header, and a negative contour count in it marks a
        // composite.
        if (data.size() < 10 || qint16(u16(data, 0)) >= 0)
            continue;
        qsizetype at = 10;
        for (int guard = 0; guard < 64 && at + 4 <= data.size(); ++guard) {
            const quint16 flags = u16(data, at);
            const quint16 component = u16(data, at + 2);
            // A glyph is queued only when it is new to the set, so composites that refer to each
            // other cannot loop forever.
            if (glyphs.insert(component).second)
                pending.push_back(component);
            // The flags give the record's size: word or byte arguments, then one scale, two scales
            // or a 2x2 matrix. Flags 0x0029 mean word arguments, one scale and another record
            // after this one, so the step is 4 + 4 + 2 = 10 bytes.
            at += 4 + ((flags & 0x0001) ? 4 : 2);
            if (flags & 0x0008)
                at += 2;
            else if (flags & 0x0040)
                at += 4;
            else if (flags & 0x0080)
                at += 8;
            if (!(flags & 0x0020))
                break;
        }
    }
}

} // namespace

QByteArray trueTypeSubset(const PdfFontFace& face, const std::set<quint32>& used)
{
    GlyphTable table;
    table.glyf = face.table("glyf");
    table.loca = face.table("loca");
    QByteArray head = face.table("head").toByteArray();
    const QByteArray maxp = face.table("maxp").toByteArray();
    // The size check on head also keeps the writes to its bytes 8 to 11, 50 and 51 in range.
    if (table.glyf.isEmpty() || table.loca.isEmpty() || head.size() < 54 || maxp.size() < 6)
        return {};
    table.longOffsets = u16(head, 50) == 1;
    table.count = u16(maxp, 4);

    std::set<quint32> glyphs = used;
    // Glyph 0 is what a viewer draws for a missing character, so it is kept even when unused.
    glyphs.insert(0);
    addComponents(table, glyphs);

    QByteArray glyf;
    QByteArray loca;
    for (int g = 0; g < table.count; ++g) {
        // Each glyph gets an offset, kept or not, and a dropped one shares it with the next. If
        // glyph 0 has 30 bytes and glyph 1 is dropped, loca starts 0, 32, 32.
        put32(loca, quint32(glyf.size()));
        if (glyphs.count(quint32(g))) {
            glyf.append(table.data(quint32(g)));
            while (glyf.size() % 4)
                glyf.append('\0');
        }
    }
    put32(loca, quint32(glyf.size()));
    // Long offsets, and the whole-font checksum is filled in below.
    head[50] = 0;
    head[51] = 1;
    // The checksums of head and of the whole file are both taken with this field at zero.
    head[8] = head[9] = head[10] = head[11] = 0;

    // The map sorts by tag, the order the table directory must have.
    std::map<QByteArray, QByteArray> tables{{"glyf", glyf},
                                            {"head", head},
                                            {"loca", loca},
                                            {"maxp", maxp},
                                            {"hhea", face.table("hhea").toByteArray()},
                                            {"hmtx", face.table("hmtx").toByteArray()}};
    // Hinting instructions in the copied glyphs can depend on these tables, but a font without
    // hinting may lack them.
    for (const char* optional : {"cvt ", "fpgm", "prep"}) {
        const QByteArray t = face.table(optional).toByteArray();
        if (!t.isEmpty())
            tables.emplace(QByteArray(optional), t);
    }

    const quint16 numTables = quint16(tables.size());
    quint16 power = 1;
    quint16 selector = 0;
    // Finds the largest power of two within the table count for the directory's search fields. Six
    // tables give power 4 and selector 2, so the fields are 64, 2 and 32.
    while (power * 2 <= numTables) {
        power *= 2;
        ++selector;
    }
    QByteArray out;
    put32(out, 0x00010000);
    put16(out, numTables);
    put16(out, quint16(power * 16));
    put16(out, selector);
    put16(out, quint16(numTables * 16 - power * 16));
    quint32 offset = 12 + 16 * numTables;
    qsizetype headOffset = 0;
    for (const auto& [tag, data] : tables) {
        out.append(tag.constData(), 4);
        put32(out, checksum(data));
        put32(out, offset);
        put32(out, quint32(data.size()));
        if (tag == "head")
            headOffset = offset;
        // Offsets advance by the padded size while the directory records the real one: 54 bytes
        // take up 56. The loop below must pad in the same way.
        offset += quint32((data.size() + 3) & ~qsizetype(3));
    }
    for (const auto& [tag, data] : tables) {
        out.append(data);
        while (out.size() % 4)
            out.append('\0');
    }
    // The subtraction wraps, so once this value is stored the words of the whole file add up to
    // 0xB1B0AFBA.
    const quint32 adjustment = 0xB1B0AFBA - checksum(out);
    qToBigEndian<quint32>(adjustment, out.data() + headOffset + 8);
    return out;
}

} // namespace torv::pdf
