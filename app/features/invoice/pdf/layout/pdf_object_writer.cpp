/*
 * Turns a laid-out document into the bytes of a PDF file in one pass over its pages. The
 * operations of a page become operators in m_content, which is compressed into m_out as a stream,
 * and the fonts, opacities and images met on the way become the page's resources. Object numbers
 * can be handed out before their bodies exist, so pages name fonts that are written after the last
 * page. m_offsets notes where each body starts, and the cross-reference table at the end is built
 * from it. An operation that cannot be drawn, or a font that cannot be subset, makes the whole
 * result empty.
 */
#include "pdf_object_writer.h"

#include "pdf_content_syntax.h"
#include "pdf_deflate.h"
#include "pdf_font_face.h"
#include "pdf_font_subset_cache.h"
#include "pdf_font_use.h"
#include "pdf_image_encoding.h"
#include "pdf_text_shaper.h"

#include <QHash>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace torv::pdf {
namespace {

// A pair of opacities from 0 to 255 under the resource name by which content streams select it.
// PDF sets opacity only through such a named state, not by an operator with numbers.
struct AlphaState {
    QByteArray resource;
    int fill = 255;
    int stroke = 255;
};

// What the content stream has set so far, so that an operator is written only when its
// value changes: most of an invoice's operations share one colour and one font, and every
// byte written here is compressed again on every render.
struct GraphicsState {
    std::optional<QRgb> fill; // unknown until set
    std::optional<QRgb> stroke;
    // Opaque is also what a PDF page starts with, so a page without transparency needs no opacity
    // operator at all.
    int fillAlpha = 255;
    int strokeAlpha = 255;
    double lineWidth = -1; // unknown
    // Matches no font index, so the first text of a page always selects its font.
    int font = -1;
    double fontSize = 0;
};

// Good for one document: object numbers, offsets and fonts pile up over the pages and are not
// reset.
class Writer {
public:
    QByteArray write(const PdfLayout& layout, const QString& title)
    {
        m_out.reserve(64 * 1024);
        m_content.reserve(32 * 1024);
        // The four bytes above 127 in the second line tell transfer tools that the file is binary.
        m_out.append("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
        // These three are numbered first and written last: each page names its parent before the
        // list of pages is complete.
        const int catalog = reserve();
        const int pages = reserve();
        const int info = reserve();
        std::vector<int> pageIds;
        for (const PdfPage& page : layout.pages) {
            m_content.truncate(0); // keeps its memory for the next page
            m_pageFonts.clear();
            m_pageAlphas.clear();
            m_pageImages.clear();
            m_pageHeight = layout.format.height;
            // Each content stream starts from PDF's default state. With the state of the page
            // before kept, a colour set there would be taken as still set and left out here.
            m_state = GraphicsState();
            m_inText = false;
            for (const DrawOp& op : page.ops) {
                if (!draw(op))
                    return {};
            }
            // Text left open by the last operation has to be closed before the stream is
            // compressed.
            endText();
            const int content = addStream(m_content, "");
            QByteArray resources("<< /Font <<");
            for (int f : m_pageFonts)
                resources += ' ' + m_fonts[size_t(f)].resource + ' ' + ref(fontObject(f));
            resources += " >> /ExtGState <<";
            // alphaObject may append an object to m_out here. That is fine because the page's own
            // dictionary is still a local string, so the two bodies do not run into each other.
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

        // Taken before the table is appended, because startxref has to give the position of the
        // word xref itself.
        const qsizetype xref = m_out.size();
        // Object 0 is the fixed head of the free list and is not in m_offsets, hence the one more:
        // 12 objects give "0 13".
        m_out +=
            "xref\n0 " + QByteArray::number(int(m_offsets.size()) + 1) + "\n0000000000 65535 f \n";
        // Each entry must be exactly 20 bytes, since readers compute its position: ten digits, a
        // space, five digits, a space, the letter, then a space and a newline.
        for (qsizetype offset : m_offsets)
            m_out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        m_out += "trailer\n<< /Size " + QByteArray::number(int(m_offsets.size()) + 1) + " /Root " +
                 ref(catalog) + " /Info " + ref(info) + " >>\nstartxref\n" +
                 QByteArray::number(xref) + "\n%%EOF\n";
        return m_out;
    }

private:
    static QByteArray ref(int id) { return QByteArray::number(id) + " 0 R"; }

    // Numbers an object without writing it. The number is the 1-based place in m_offsets, so the
    // first call gives 1. A body must follow before the cross-reference table is written, or the
    // -1 would end up in it.
    int reserve()
    {
        m_offsets.push_back(-1);
        return int(m_offsets.size());
    }

    // Objects may be written in any order of their numbers, because readers find them by offset.
    // The offset has to be noted before the body is appended.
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

    // Compresses the data itself. `extra` is joined on directly after the filter, so entries
    // passed in it need a leading space.
    int addStream(const QByteArray& data, const QByteArray& extra)
    {
        return addEncodedStream(deflateStream(data, DeflateLevel::Fast),
                                " /Filter /FlateDecode" + extra);
    }

    // A stream whose data is already encoded as its dictionary entries say.
    int addEncodedStream(const QByteArray& body, const QByteArray& dictionary)
    {
        // The length counts the body alone; the newline before endstream is not part of it.
        const int id = reserve();
        m_offsets[size_t(id - 1)] = m_out.size();
        m_out += QByteArray::number(id) + " 0 obj\n<< /Length " + QByteArray::number(body.size()) +
                 dictionary + " >>\nstream\n";
        m_out += body;
        m_out += "\nendstream\nendobj\n";
        return id;
    }

    // The first page that uses a font reserves its number and later pages get the same one.
    int fontObject(int f)
    {
        // Font dictionaries are written at the end, when every used glyph is known.
        auto it = m_fontIds.find(f);
        if (it == m_fontIds.end())
            it = m_fontIds.emplace(f, reserve()).first;
        return it->second;
    }

    // Written once per document, when the first page that uses the pair is finished. Opacities go
    // from 0–255 to 0–1, so 128 becomes about 0.502; /ca is for fills and /CA for strokes.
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

    // Both opacities change together. Going back to opaque after a transparent fill needs an
    // operator too, so 255 with 255 can become a state of its own.
    void useAlpha(int fill, int stroke)
    {
        if (fill == m_state.fillAlpha && stroke == m_state.strokeAlpha)
            return;
        m_state.fillAlpha = fill;
        m_state.strokeAlpha = stroke;
        int index = -1;
        for (size_t i = 0; i < m_alphas.size(); ++i) {
            if (m_alphas[i].fill == fill && m_alphas[i].stroke == stroke)
                index = int(i);
        }
        if (index < 0) {
            m_alphas.push_back({"/GS" + QByteArray::number(int(m_alphas.size())), fill, stroke});
            index = int(m_alphas.size()) - 1;
        }
        // Noted per page even when the pair was created on an earlier one: a content stream can
        // only use names its own page's resources list.
        m_pageAlphas.insert(index);
        m_content += m_alphas[size_t(index)].resource + " gs\n";
    }

    void fillColor(const QColor& c) { color(c, m_state.fill, "rg"); }
    void strokeColor(const QColor& c) { color(c, m_state.stroke, "RG"); }

    // `current` is the field of m_state for this operator, so fills and strokes are remembered
    // apart. Alpha is masked out of the comparison because useAlpha handles it.
    void color(const QColor& c, std::optional<QRgb>& current, const char* op)
    {
        const QRgb rgb = c.rgb() & RGB_MASK;
        if (current == rgb)
            return;
        current = rgb;
        nums(m_content, {c.redF(), c.greenF(), c.blueF()});
        m_content += op;
        m_content += '\n';
    }

    void lineWidth(double width)
    {
        if (width == m_state.lineWidth)
            return;
        m_state.lineWidth = width;
        num(m_content, width);
        m_content += " w\n";
    }

    // Text objects must not nest, so BT is written only when none is open.
    void beginText()
    {
        if (!m_inText)
            m_content += "BT\n";
        m_inText = true;
    }

    void endText()
    {
        if (m_inText)
            m_content += "ET\n";
        m_inText = false;
    }

    // The font belongs to the graphics state and outlasts ET, so it need not be selected again in
    // the next text object.
    void setFont(const PdfFontUse& use, int f, double size)
    {
        if (f == m_state.font && size == m_state.fontSize)
            return;
        m_state.font = f;
        m_state.fontSize = size;
        m_content += use.resource + ' ';
        num(m_content, size);
        m_content += " Tf ";
    }

    // The layout measures down from the top of the page and PDF up from the bottom: on a page 842
    // high, 100 from the top is 742.
    double y(double top) const { return m_pageHeight - top; }

    // Only adds the outline to the current path; the caller paints it or clips with it. That lets
    // several rectangles share one fill.
    void rectPath(const QRectF& r, double radius)
    {
        if (radius <= 0) {
            // PDF takes the lower left corner, so the bottom edge is flipped: top 100 and height
            // 20 on a page 842 high give 722.
            nums(m_content, {r.left(), y(r.bottom()), r.width(), r.height()});
            m_content += "re\n";
            return;
        }
        // Limited to half the shorter side so that opposite corners cannot overlap: radius 10 on
        // 30 by 12 becomes 6.
        const double rr = std::min({radius, r.width() / 2, r.height() / 2});
        // With control points this far along the tangents, a Bézier curve follows a quarter circle
        // closely: 5.52 for a radius of 10.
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

    // Fonts are told apart by the address of their face. Adding one may move the vector's
    // elements, so a reference into m_fonts must be taken after this call, while an index stays
    // valid.
    int fontIndex(const std::shared_ptr<const PdfFontFace>& face)
    {
        for (size_t i = 0; i < m_fonts.size(); ++i) {
            if (m_fonts[i].face == face)
                return int(i);
        }
        PdfFontUse use;
        use.face = face;
        use.resource = "/F" + QByteArray::number(int(m_fonts.size()) + 1);
        m_fonts.push_back(std::move(use));
        return int(m_fonts.size()) - 1;
    }

    // False gives up the whole document, not just this text. Shaping is tried only for text that
    // isSimple turns down.
    bool drawText(const DrawOp& op)
    {
        if (!op.face || !op.face->isEmbeddable())
            return false;
        if (PdfTextShaper::isSimple(*op.face, op.text)) {
            drawSimpleText(op);
            return true;
        }
        const std::shared_ptr<const ShapedLine> line = PdfTextShaper::shape(*op.face, op.text);
        // Characters no shipped font has need Qt's font fallback: the document goes through
        // Qt's engine.
        if (!line->covered)
            return false;
        drawShapedText(op, *line);
        return true;
    }

    // Text HarfBuzz would set glyph for character from the font's map (see
    // PdfTextShaper::isSimple): one string of glyph numbers.
    void drawSimpleText(const DrawOp& op)
    {
        const int f = fontIndex(op.face);
        m_pageFonts.insert(f);
        PdfFontUse& use = m_fonts[size_t(f)];
        useAlpha(op.color.alpha(), 255);
        fillColor(op.color);
        beginText();
        setFont(use, f, op.fontSize);
        // Tm sets an absolute position, so no text depends on where the one before ended. The
        // baseline is the top plus the ascent: top 100 and ascent 9 on a page 842 high give 733.
        m_content += "1 0 0 1 ";
        nums(m_content, {op.bounds.left(), y(op.bounds.top() + op.ascent)});
        m_content += "Tm <";
        const QString& t = op.text;
        for (qsizetype i = 0; i < t.size(); ++i) {
            const quint32 g = op.face->glyph(t[i].unicode());
            // writeFont later builds the subset and the character map from what the font use has
            // gathered, so a glyph written without being noted would be missing there.
            use.note(g, QStringView(t).mid(i, 1));
            // The font is written with Identity-H, which reads two bytes per glyph, so each glyph
            // takes four hex digits: 36 is 0024.
            hex4(m_content, g);
        }
        m_content += "> Tj\n";
    }

    // Shaped glyphs, font by font, each placed where HarfBuzz put it: the writer's widths
    // are the fonts' own advances, and the differences (joined forms, marks) are written
    // as adjustments between glyphs.
    void drawShapedText(const DrawOp& op, const ShapedLine& line)
    {
        useAlpha(op.color.alpha(), 255);
        fillColor(op.color);
        beginText();
        const double size = op.fontSize;
        const double baseline = y(op.bounds.top() + op.ascent);
        double x = op.bounds.left();
        for (const ShapedSegment& segment : line.segments) {
            const std::shared_ptr<const PdfFontFace>& face =
                segment.fallback ? segment.fallback : op.face;
            const int f = fontIndex(face);
            m_pageFonts.insert(f);
            PdfFontUse& use = m_fonts[size_t(f)];
            setFont(use, f, size);
            m_content += "1 0 0 1 ";
            nums(m_content, {x, baseline});
            m_content += "Tm ";
            // The fallback fonts come in one weight: bold text is drawn with its outline
            // stroked as well.
            const bool emboldened = segment.fallback &&
                                    op.face->requestedWeight() >= QFont::DemiBold &&
                                    face->weight() < QFont::DemiBold;
            if (emboldened) {
                strokeColor(op.color);
                // The outline grows with the text: 0.42 points at size 12.
                lineWidth(size * 0.035);
                // Mode 2 fills and strokes. m_state does not track the mode, so it has to be set
                // back to 0 right after these glyphs or later text would be stroked as well.
                m_content += "2 Tr ";
            }
            writeGlyphs(use, *face, segment, op.text, size);
            if (emboldened)
                m_content += "0 Tr ";
            // Segment widths are in units of the font size: 2.5 at size 12 moves the next segment
            // 30 points right.
            x += segment.width * size;
        }
    }

    // Writes TJ arrays, in which strings of glyphs alternate with position adjustments. A string
    // stays open across glyphs that need no adjustment, and an array is closed only where another
    // operator has to come between.
    void writeGlyphs(PdfFontUse& use, const PdfFontFace& face, const ShapedSegment& segment,
                     const QString& text, double size)
    {
        bool inArray = false;
        bool inString = false;
        double rise = 0;
        const auto closeArray = [&] {
            if (inArray)
                m_content += inString ? "> ] TJ " : "] TJ ";
            inArray = inString = false;
        };
        // Less than half a thousandth of the font size is dropped, 0.006 points at size 12, so
        // that rounding noise does not split the strings.
        const auto adjust = [&](double thousandths) {
            if (std::abs(thousandths) < 0.5)
                return;
            if (inString) {
                m_content += '>';
                inString = false;
            }
            m_content += ' ';
            num(m_content, thousandths);
            m_content += ' ';
        };
        const auto writeGlyph = [&](const ShapedGlyph& g) {
            const double wantedRise = g.yOffset * size;
            // A raised or lowered mark needs the Ts operator, which cannot stand inside an array.
            if (std::abs(wantedRise - rise) > 0.0005) {
                closeArray();
                num(m_content, wantedRise);
                m_content += " Ts ";
                rise = wantedRise;
            }
            if (!inArray) {
                m_content += '[';
                inArray = true;
            }
            // TJ numbers move the pen left by thousandths of the font size.
            adjust(-g.xOffset * 1000);
            if (!inString) {
                m_content += '<';
                inString = true;
            }
            hex4(m_content, g.glyph);
            // Brings the pen to where the shaped advance ends. With own width 0.6, offset 0.1 and
            // advance 0.5, the pen first moves right 0.1, the glyph adds 0.6, and the 200 written
            // here takes back 0.2, which leaves 0.5.
            adjust((face.glyphAdvance(g.glyph) + g.xOffset - g.advance) * 1000);
        };
        const std::vector<ShapedGlyph>& glyphs = segment.glyphs;
        for (size_t i = 0; i < glyphs.size();) {
            size_t end = i + 1;
            // Glyphs made from the same characters share textStart and are handled as one cluster.
            while (end < glyphs.size() && glyphs[end].textStart == glyphs[i].textStart)
                ++end;
            const QStringView cluster =
                QStringView(text).mid(glyphs[i].textStart, glyphs[i].textLength);
            if (end - i == 1) {
                use.note(glyphs[i].glyph, cluster, segment.rightToLeft);
                writeGlyph(glyphs[i]);
            } else {
                // Several glyphs for one cluster (a letter and its marks, a vowel sign in two
                // parts): no glyph stands for a character of its own, so the cluster's
                // characters are spelled out beside them for copying and searching (back to
                // front in a right-to-left run, as for one glyph: see PdfFontUse::note).
                closeArray();
                m_content += "/Span << /ActualText " +
                             pdfString(copiedText(cluster, segment.rightToLeft)) + " >> BDC ";
                for (size_t k = i; k < end; ++k) {
                    use.print(glyphs[k].glyph);
                    writeGlyph(glyphs[k]);
                }
                // The end of the marked span cannot stand inside an array either.
                closeArray();
                m_content += "EMC ";
            }
            i = end;
        }
        closeArray();
        // The rise outlasts the text object, so it is put back for the text that follows.
        if (rise != 0)
            m_content += "0 Ts ";
        m_content += '\n';
    }

    void drawImage(const DrawOp& op)
    {
        const std::shared_ptr<const PdfEncodedImage> encoded =
            encodePdfImage(op.image, op.bounds.size(), op.grey);
        const PdfEncodedImage* key = encoded.get();
        auto it = m_images.find(key);
        if (it == m_images.end()) {
            // A copy, because the encoding is shared through a cache while the mask's object
            // number holds for this document only.
            QByteArray dictionary = encoded->dictionary;
            if (!encoded->maskData.isEmpty()) {
                const int smask = addEncodedStream(encoded->maskData, encoded->maskDictionary);
                dictionary += " /SMask " + ref(smask);
            }
            const int id = addEncodedStream(encoded->data, dictionary);
            it = m_images
                     .emplace(key, std::make_pair(
                                       "Im" + QByteArray::number(int(m_images.size()) + 1), id))
                     .first;
        }
        // The encoding stays alive with the document, so its address names it.
        m_keptImages.push_back(encoded);
        m_pageImages[it->second.first] = it->second.second;
        m_content += "q ";
        // PDF draws an image into a square of side 1, which this matrix stretches and places by
        // its lower left corner. 120 by 40 at left 50 and bottom 140, on a page 842 high, gives
        // 120 0 0 40 50 702. The q and Q around it keep the matrix from reaching later operations.
        nums(m_content, {op.bounds.width(), 0, 0, op.bounds.height(), op.bounds.left(),
                         y(op.bounds.bottom())});
        m_content += "cm /" + it->second.first + " Do Q\n";
    }

    bool draw(const DrawOp& op)
    {
        // Paths and images are drawn outside text objects; consecutive text stays in one.
        if (op.kind != DrawOp::Kind::Text || op.clip)
            endText();
        // A clip lasts until the state it was set in is restored, and the restore brings
        // back the colours and font of before.
        const GraphicsState saved = m_state;
        if (op.clip) {
            m_content += "q\n";
            rectPath(*op.clip, 0);
            // W takes the path as the clip and n ends it without painting it.
            m_content += "W n\n";
        }
        bool ok = true;
        switch (op.kind) {
        case DrawOp::Kind::Text: ok = drawText(op); break;
        case DrawOp::Kind::Fill:
            useAlpha(op.color.alpha(), 255);
            fillColor(op.color);
            rectPath(op.bounds, op.radius);
            m_content += "f\n";
            break;
        case DrawOp::Kind::Stroke: {
            useAlpha(255, op.color.alpha());
            strokeColor(op.color);
            lineWidth(op.penWidth);
            // A stroke lies half on each side of its path. Moving the path in by half the pen
            // keeps the line within the bounds: a pen of 2 on 100 by 50 follows a path of 98 by
            // 48.
            const double inset = op.penWidth / 2;
            rectPath(op.bounds.adjusted(inset, inset, -inset, -inset),
                     std::max(0.0, op.radius - inset));
            m_content += "S\n";
            break;
        }
        case DrawOp::Kind::Image: drawImage(op); break;
        case DrawOp::Kind::Rects:
            useAlpha(op.color.alpha(), 255);
            fillColor(op.color);
            // The rectangles are relative to the operation's corner. They are filled as one path,
            // so transparent ones that touch or overlap do not darken each other.
            for (const QRectF& r : op.rects)
                rectPath(r.translated(op.bounds.topLeft()), 0);
            m_content += "f\n";
            break;
        }
        if (op.clip) {
            // Text begun inside the clip must end before Q, as q and Q are not allowed in a text
            // object.
            endText();
            m_content += "Q\n";
            m_state = saved;
        }
        return ok;
    }

    // Writes the font's parts first and last the dictionary that ties them together, under the
    // number the pages already use.
    bool writeFont(size_t f)
    {
        const PdfFontUse& use = m_fonts[f];
        const PdfFontFace& face = *use.face;
        const std::set<quint32> glyphs = use.printedGlyphs();
        const std::shared_ptr<const CompressedFontProgram> program =
            compressedFontSubset(face, glyphs);
        if (!program)
            return false;
        // The subset tag: six capitals that differ when the glyph set differs.
        quint32 seed = 2166136261u ^ quint32(f);
        // The set is sorted, so the same glyphs in the same font position give the same tag on
        // every render.
        for (quint32 g : glyphs)
            seed = (seed ^ g) * 16777619u;
        QByteArray tag;
        for (int i = 0; i < 6; ++i) {
            tag.append(char('A' + seed % 26));
            seed = seed / 26 + quint32(i) * 7919u;
        }
        QByteArray name = face.postScriptName().toLatin1();
        // A space would end the PDF name early.
        name.replace(' ', "");
        const QByteArray baseName = tag + '+' + name;

        const int file =
            addEncodedStream(program->deflated, " /Filter /FlateDecode /Length1 " +
                                                    QByteArray::number(program->plainSize));
        const double* bbox = face.boundingBox();
        QByteArray descriptor("<< /Type /FontDescriptor /FontName /" + baseName +
                              " /Flags 4 /FontBBox [");
        // Font descriptors count in thousandths of the font size, so an ascent of 0.9 is written
        // as 900. The descent below takes a minus sign because PDF measures it from the baseline
        // upwards.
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
        // These are the same advances writeGlyphs reckons with. If the two differed, its
        // adjustments would put glyphs in the wrong place.
        for (quint32 g : glyphs) {
            widths += QByteArray::number(g) + " [";
            num(widths, face.glyphAdvance(g) * 1000);
            widths += "] ";
        }
        // The identity map takes the codes in the text as glyph numbers of the embedded program,
        // so the subset has to keep the numbering of the full font.
        const int cidFont = addObject(
            "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + baseName +
            " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
            " /FontDescriptor " +
            ref(descriptorId) + " /DW 1000 /W [" + widths + "] /CIDToGIDMap /Identity >>");

        // The same glyphs give the same map on every render of a live preview.
        const int toUnicode =
            addEncodedStream(compressedOnce(toUnicodeMap(use.glyphText)), " /Filter /FlateDecode");

        // The number exists by now: each font in m_fonts was noted for a page, and finishing that
        // page reserved it.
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
    GraphicsState m_state;
    bool m_inText = false;
    std::vector<PdfFontUse> m_fonts;
    std::map<int, int> m_fontIds;
    // This set, m_pageAlphas and m_pageImages hold what the current page uses and are emptied for
    // each page; the tables they point into last for the whole document.
    std::set<int> m_pageFonts;
    std::vector<AlphaState> m_alphas;
    std::map<int, int> m_alphaIds;
    std::set<int> m_pageAlphas;
    // From an encoding to its resource name and object number, so an image repeated on many pages
    // is stored once.
    std::map<const PdfEncodedImage*, std::pair<QByteArray, int>> m_images;
    std::vector<std::shared_ptr<const PdfEncodedImage>> m_keptImages;
    std::map<QByteArray, int> m_pageImages;
};

} // namespace

// Each call uses a fresh Writer, so nothing carries over from one document to the next.
QByteArray writePdfObjects(const PdfLayout& layout, const QString& title)
{
    return Writer().write(layout, title);
}

} // namespace torv::pdf
