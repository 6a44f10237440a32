#include "pdf_object_writer.h"

#include "pdf_deflate.h"
#include "pdf_font_face.h"
#include "pdf_truetype_subset.h"

#include <QHash>

#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace torv::pdf {
namespace {

// A number with at most three decimals and no trailing zeros (page content is
// mostly numbers, so this avoids printf).
void num(QByteArray& out, double v)
{
    if (!std::isfinite(v))
        v = 0;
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
    for (QChar c : text)
        out.append(QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper());
    out.append('>');
    return out;
}

// One embedded font of the document: the glyphs it prints and their characters.
struct FontUse {
    std::shared_ptr<const PdfFontFace> face;
    QByteArray resource; // /F1 ...
    std::map<quint32, QString> glyphText;
};

struct AlphaState {
    QByteArray resource;
    int fill = 255;
    int stroke = 255;
};

class Writer {
public:
    QByteArray write(const PdfLayout& layout, const QString& title)
    {
        m_out.reserve(64 * 1024);
        m_out.append("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
        const int catalog = reserve();
        const int pages = reserve();
        const int info = reserve();
        std::vector<int> pageIds;
        for (const PdfPage& page : layout.pages) {
            m_content.clear();
            m_pageFonts.clear();
            m_pageAlphas.clear();
            m_pageImages.clear();
            m_pageHeight = layout.format.height;
            for (const DrawOp& op : page.ops) {
                if (!draw(op))
                    return {};
            }
            const int content = addStream(m_content, "");
            QByteArray resources("<< /Font <<");
            for (int f : m_pageFonts)
                resources += ' ' + m_fonts[size_t(f)].resource + ' ' + ref(fontObject(f));
            resources += " >> /ExtGState <<";
            for (int a : m_pageAlphas)
                resources += ' ' + m_alphas[size_t(a)].resource + ' ' + ref(alphaObject(a));
            resources += " >> /XObject <<";
            for (const auto& [name, id] : m_pageImages)
                resources += " /" + name + ' ' + ref(id);
            resources += " >> >>";
            QByteArray dict("<< /Type /Page /Parent " + ref(pages) + " /MediaBox [0 0 ");
            nums(dict, {layout.format.width, layout.format.height});
            dict += "] /Resources " + resources + " /Contents " + ref(content) + " >>";
            pageIds.push_back(addObject(dict));
        }
        for (size_t f = 0; f < m_fonts.size(); ++f) {
            if (!writeFont(f))
                return {};
        }
        QByteArray kids;
        for (int id : pageIds)
            kids += ref(id) + ' ';
        setObject(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                             QByteArray::number(int(pageIds.size())) + " >>");
        setObject(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " >>");
        QByteArray infoDict("<< /Creator " + pdfString(QStringLiteral("Torvane AI")) +
                            " /Producer " + pdfString(QStringLiteral("Torvane AI")));
        if (!title.isEmpty())
            infoDict += " /Title " + pdfString(title);
        setObject(info, infoDict + " >>");

        const qsizetype xref = m_out.size();
        m_out +=
            "xref\n0 " + QByteArray::number(int(m_offsets.size()) + 1) + "\n0000000000 65535 f \n";
        for (qsizetype offset : m_offsets)
            m_out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        m_out += "trailer\n<< /Size " + QByteArray::number(int(m_offsets.size()) + 1) + " /Root " +
                 ref(catalog) + " /Info " + ref(info) + " >>\nstartxref\n" +
                 QByteArray::number(xref) + "\n%%EOF\n";
        return m_out;
    }

private:
    static QByteArray ref(int id) { return QByteArray::number(id) + " 0 R"; }

    int reserve()
    {
        m_offsets.push_back(-1);
        return int(m_offsets.size());
    }

    void setObject(int id, const QByteArray& body)
    {
        m_offsets[size_t(id - 1)] = m_out.size();
        m_out += QByteArray::number(id) + " 0 obj\n" + body + "\nendobj\n";
    }

    int addObject(const QByteArray& body)
    {
        const int id = reserve();
        setObject(id, body);
        return id;
    }

    int addStream(const QByteArray& data, const QByteArray& extra, bool compress = true)
    {
        const QByteArray body = compress ? deflateStream(data) : data;
        const int id = reserve();
        m_offsets[size_t(id - 1)] = m_out.size();
        m_out += QByteArray::number(id) + " 0 obj\n<< /Length " + QByteArray::number(body.size()) +
                 (compress ? " /Filter /FlateDecode" : "") + extra + " >>\nstream\n";
        m_out += body;
        m_out += "\nendstream\nendobj\n";
        return id;
    }

    int fontObject(int f)
    {
        // Font dictionaries are written at the end, when every used glyph is known.
        auto it = m_fontIds.find(f);
        if (it == m_fontIds.end())
            it = m_fontIds.emplace(f, reserve()).first;
        return it->second;
    }

    int alphaObject(int a)
    {
        auto it = m_alphaIds.find(a);
        if (it == m_alphaIds.end()) {
            QByteArray dict("<< /Type /ExtGState /ca ");
            num(dict, m_alphas[size_t(a)].fill / 255.0);
            dict += " /CA ";
            num(dict, m_alphas[size_t(a)].stroke / 255.0);
            dict += " >>";
            it = m_alphaIds.emplace(a, addObject(dict)).first;
        }
        return it->second;
    }

    void useAlpha(int fill, int stroke)
    {
        if (fill == 255 && stroke == 255)
            return;
        int index = -1;
        for (size_t i = 0; i < m_alphas.size(); ++i) {
            if (m_alphas[i].fill == fill && m_alphas[i].stroke == stroke)
                index = int(i);
        }
        if (index < 0) {
            m_alphas.push_back({"/GS" + QByteArray::number(int(m_alphas.size())), fill, stroke});
            index = int(m_alphas.size()) - 1;
        }
        m_pageAlphas.insert(index);
        m_content += m_alphas[size_t(index)].resource + " gs\n";
    }

    void color(const QColor& c, const char* op)
    {
        nums(m_content, {c.redF(), c.greenF(), c.blueF()});
        m_content += op;
        m_content += '\n';
    }

    double y(double top) const { return m_pageHeight - top; }

    void rectPath(const QRectF& r, double radius)
    {
        if (radius <= 0) {
            nums(m_content, {r.left(), y(r.bottom()), r.width(), r.height()});
            m_content += "re\n";
            return;
        }
        const double rr = std::min({radius, r.width() / 2, r.height() / 2});
        const double k = rr * 0.5522847498;
        const double l = r.left(), t = r.top(), ri = r.right(), b = r.bottom();
        auto move = [&](double px, double py) {
            nums(m_content, {px, y(py)});
            m_content += "m\n";
        };
        auto line = [&](double px, double py) {
            nums(m_content, {px, y(py)});
            m_content += "l\n";
        };
        auto curve = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
            nums(m_content, {x1, y(y1), x2, y(y2), x3, y(y3)});
            m_content += "c\n";
        };
        move(l + rr, t);
        line(ri - rr, t);
        curve(ri - rr + k, t, ri, t + rr - k, ri, t + rr);
        line(ri, b - rr);
        curve(ri, b - rr + k, ri - rr + k, b, ri - rr, b);
        line(l + rr, b);
        curve(l + rr - k, b, l, b - rr + k, l, b - rr);
        line(l, t + rr);
        curve(l, t + rr - k, l + rr - k, t, l + rr, t);
        m_content += "h\n";
    }

    int fontIndex(const std::shared_ptr<const PdfFontFace>& face)
    {
        for (size_t i = 0; i < m_fonts.size(); ++i) {
            if (m_fonts[i].face == face)
                return int(i);
        }
        m_fonts.push_back({face, "/F" + QByteArray::number(int(m_fonts.size()) + 1), {}});
        return int(m_fonts.size()) - 1;
    }

    bool drawText(const DrawOp& op)
    {
        // Characters the font lacks need Qt's font fallback: the document goes through Qt's engine.
        if (!op.face || !op.face->isEmbeddable() || !op.face->covers(op.text))
            return false;
        const int f = fontIndex(op.face);
        m_pageFonts.insert(f);
        FontUse& use = m_fonts[size_t(f)];
        useAlpha(op.color.alpha(), 255);
        color(op.color, "rg");
        m_content += "BT " + use.resource + ' ';
        num(m_content, op.fontSize);
        m_content += " Tf 1 0 0 1 ";
        nums(m_content, {op.bounds.left(), y(op.bounds.top() + op.ascent)});
        m_content += "Tm <";
        static const char hex[] = "0123456789ABCDEF";
        const QString& t = op.text;
        for (qsizetype i = 0; i < t.size(); ++i) {
            char32_t c = t[i].unicode();
            QString chars(t[i]);
            if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(t[i], t[i + 1]);
                chars.append(t[i + 1]);
                ++i;
            }
            const quint32 g = op.face->glyph(c);
            use.glyphText.try_emplace(g, chars);
            const char code[4] = {hex[(g >> 12) & 15], hex[(g >> 8) & 15], hex[(g >> 4) & 15],
                                  hex[g & 15]};
            m_content.append(code, 4);
        }
        m_content += "> Tj ET\n";
        return true;
    }

    void drawImage(const DrawOp& op)
    {
        const qint64 key = op.image.cacheKey();
        auto it = m_images.find(key);
        if (it == m_images.end()) {
            const QImage rgb = op.image.convertToFormat(QImage::Format_RGB888);
            QByteArray pixels;
            pixels.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
            for (int row = 0; row < rgb.height(); ++row)
                pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(row)),
                              qsizetype(rgb.width()) * 3);
            QByteArray extra = " /Type /XObject /Subtype /Image /Width " +
                               QByteArray::number(rgb.width()) + " /Height " +
                               QByteArray::number(rgb.height()) +
                               " /ColorSpace /DeviceRGB /BitsPerComponent 8";
            if (op.image.hasAlphaChannel()) {
                const QImage alpha = op.image.convertToFormat(QImage::Format_Alpha8);
                QByteArray mask;
                for (int row = 0; row < alpha.height(); ++row)
                    mask.append(reinterpret_cast<const char*>(alpha.constScanLine(row)),
                                alpha.width());
                const int smask =
                    addStream(mask, " /Type /XObject /Subtype /Image /Width " +
                                        QByteArray::number(alpha.width()) + " /Height " +
                                        QByteArray::number(alpha.height()) +
                                        " /ColorSpace /DeviceGray /BitsPerComponent 8");
                extra += " /SMask " + ref(smask);
            }
            const int id = addStream(pixels, extra);
            it = m_images
                     .emplace(key, std::make_pair(
                                       "Im" + QByteArray::number(int(m_images.size()) + 1), id))
                     .first;
        }
        m_pageImages[it->second.first] = it->second.second;
        m_content += "q ";
        nums(m_content, {op.bounds.width(), 0, 0, op.bounds.height(), op.bounds.left(),
                         y(op.bounds.bottom())});
        m_content += "cm /" + it->second.first + " Do Q\n";
    }

    bool draw(const DrawOp& op)
    {
        m_content += "q\n";
        if (op.clip) {
            rectPath(*op.clip, 0);
            m_content += "W n\n";
        }
        bool ok = true;
        switch (op.kind) {
        case DrawOp::Kind::Text: ok = drawText(op); break;
        case DrawOp::Kind::Fill:
            useAlpha(op.color.alpha(), 255);
            color(op.color, "rg");
            rectPath(op.bounds, op.radius);
            m_content += "f\n";
            break;
        case DrawOp::Kind::Stroke: {
            useAlpha(255, op.color.alpha());
            color(op.color, "RG");
            num(m_content, op.penWidth);
            m_content += " w\n";
            const double inset = op.penWidth / 2;
            rectPath(op.bounds.adjusted(inset, inset, -inset, -inset),
                     std::max(0.0, op.radius - inset));
            m_content += "S\n";
            break;
        }
        case DrawOp::Kind::Image: drawImage(op); break;
        case DrawOp::Kind::Rects:
            useAlpha(op.color.alpha(), 255);
            color(op.color, "rg");
            for (const QRectF& r : op.rects)
                rectPath(r.translated(op.bounds.topLeft()), 0);
            m_content += "f\n";
            break;
        }
        m_content += "Q\n";
        return ok;
    }

    bool writeFont(size_t f)
    {
        const FontUse& use = m_fonts[f];
        const PdfFontFace& face = *use.face;
        std::set<quint32> glyphs;
        for (const auto& [g, text] : use.glyphText)
            glyphs.insert(g);
        const QByteArray program = trueTypeSubset(face, glyphs);
        if (program.isEmpty())
            return false;
        // The subset tag: six capitals that differ when the glyph set differs.
        quint32 seed = 2166136261u ^ quint32(f);
        for (quint32 g : glyphs)
            seed = (seed ^ g) * 16777619u;
        QByteArray tag;
        for (int i = 0; i < 6; ++i) {
            tag.append(char('A' + seed % 26));
            seed = seed / 26 + quint32(i) * 7919u;
        }
        QByteArray name = face.postScriptName().toLatin1();
        name.replace(' ', "");
        const QByteArray baseName = tag + '+' + name;

        const int file = addStream(program, " /Length1 " + QByteArray::number(program.size()));
        const double* bbox = face.boundingBox();
        QByteArray descriptor("<< /Type /FontDescriptor /FontName /" + baseName +
                              " /Flags 4 /FontBBox [");
        nums(descriptor, {bbox[0] * 1000, bbox[1] * 1000, bbox[2] * 1000, bbox[3] * 1000});
        descriptor += "] /ItalicAngle 0 /Ascent ";
        num(descriptor, face.ascent() * 1000);
        descriptor += " /Descent ";
        num(descriptor, -face.descent() * 1000);
        descriptor += " /CapHeight ";
        num(descriptor, face.ascent() * 1000);
        descriptor += " /StemV 80 /FontFile2 " + ref(file) + " >>";
        const int descriptorId = addObject(descriptor);

        QByteArray widths;
        for (quint32 g : glyphs) {
            widths += QByteArray::number(g) + " [";
            num(widths, face.glyphAdvance(g) * 1000);
            widths += "] ";
        }
        const int cidFont = addObject(
            "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + baseName +
            " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
            " /FontDescriptor " +
            ref(descriptorId) + " /DW 1000 /W [" + widths + "] /CIDToGIDMap /Identity >>");

        QByteArray cmap("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
        std::vector<std::pair<quint32, QString>> entries(use.glyphText.begin(),
                                                         use.glyphText.end());
        for (size_t start = 0; start < entries.size(); start += 100) {
            const size_t end = std::min(entries.size(), start + 100);
            cmap += QByteArray::number(int(end - start)) + " beginbfchar\n";
            for (size_t i = start; i < end; ++i) {
                cmap += '<' +
                        QByteArray::number(entries[i].first, 16).rightJustified(4, '0').toUpper() +
                        "> <";
                for (QChar c : entries[i].second)
                    cmap += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
                cmap += ">\n";
            }
            cmap += "endbfchar\n";
        }
        cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        const int toUnicode = addStream(cmap, "");

        setObject(m_fontIds.at(int(f)), "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseName +
                                            " /Encoding /Identity-H /DescendantFonts [" +
                                            ref(cidFont) + "] /ToUnicode " + ref(toUnicode) +
                                            " >>");
        return true;
    }

    QByteArray m_out;
    std::vector<qsizetype> m_offsets;
    double m_pageHeight = 0;
    QByteArray m_content;
    std::vector<FontUse> m_fonts;
    std::map<int, int> m_fontIds;
    std::set<int> m_pageFonts;
    std::vector<AlphaState> m_alphas;
    std::map<int, int> m_alphaIds;
    std::set<int> m_pageAlphas;
    std::map<qint64, std::pair<QByteArray, int>> m_images;
    std::map<QByteArray, int> m_pageImages;
};

} // namespace

QByteArray writePdfObjects(const PdfLayout& layout, const QString& title)
{
    return Writer().write(layout, title);
}

} // namespace torv::pdf
