#include "text_shaping_test.h"
#include "test_classes.h"

#include "pdf_probe.h"

#include "features/invoice/models/currencies.h"
#include "features/invoice/pdf/invoice_fonts.h"
#include "features/invoice/pdf/layout/pdf_bidi.h"
#include "features/invoice/pdf/layout/pdf_blocks.h"
#include "features/invoice/pdf/layout/pdf_document.h"
#include "features/invoice/pdf/layout/pdf_fallback_fonts.h"
#include "features/invoice/pdf/layout/pdf_rasterizer.h"
#include "features/invoice/pdf/layout/pdf_text_shaper.h"

#include <QRawFont>
#include <QtTest>

#include <hb.h>

using namespace torv;
using namespace torv::pdf;

namespace {

const PdfPageFormat kPage = PdfPageFormat::withMargin(400, 200, 20);

PdfTextStyle regularStyle() { return PdfTextStyle(*InvoiceFonts::ensureLoaded().regular, 12); }

// One line of text alone on a page, written by the PDF writer.
QByteArray lineDocument(const QString& line)
{
    return renderPdf(kPage, {textLine(line, regularStyle())});
}

// The lines of pdffonts' table after its two header lines.
QStringList fontLines(const QByteArray& pdf)
{
    QStringList lines = test::pdfFonts(pdf).split(u'\n', Qt::SkipEmptyParts);
    return lines.mid(2);
}

} // namespace

void TestTextShaping::initTestCase()
{
    QVERIFY(InvoiceFonts::ensureLoaded().isLoaded());
    QCOMPARE(InvoiceFonts::ensureLoaded().fallbackFamilies.size(),
             InvoiceFonts::fallbackAssetPaths().size());
}

void TestTextShaping::printsOtherScriptsAndSigns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("font"); // the embedded fallback font it needs
    QTest::newRow("Arabic name") << QStringLiteral("محمد علي") << QStringLiteral("NotoSansArabic");
    QTest::newRow("Arabic with the lam-alef ligature")
        << QStringLiteral("سلام لا") << QStringLiteral("NotoSansArabic");
    QTest::newRow("Hebrew name") << QStringLiteral("שלום כהן") << QStringLiteral("NotoSansHebrew");
    QTest::newRow("riyal sign") << QStringLiteral("\uFDFC") << QStringLiteral("NotoSansArabic");
    QTest::newRow("afghani sign") << QStringLiteral("\u060B") << QStringLiteral("NotoSansArabic");
    QTest::newRow("taka sign") << QStringLiteral("\u09F3") << QStringLiteral("NotoSansBengali");
    QTest::newRow("riel sign") << QStringLiteral("\u17DB") << QStringLiteral("NotoSansKhmer");
    QTest::newRow("dram sign") << QStringLiteral("\u058F") << QStringLiteral("NotoSansArmenian");
    QTest::newRow("Bengali, a vowel sign before its letter and a conjunct")
        << QStringLiteral("রহিম কিশোর ক্ষমা") << QStringLiteral("NotoSansBengali");
    QTest::newRow("Khmer, a subscript consonant")
        << QStringLiteral("សុខ សំណាង") << QStringLiteral("NotoSansKhmer");
    QTest::newRow("mobile phone emoji")
        << QStringLiteral("\U0001F4F1 Pixel 8") << QStringLiteral("Symbola");
}

void TestTextShaping::printsOtherScriptsAndSigns()
{
    QFETCH(QString, text);
    QFETCH(QString, font);
    const PdfTextStyle style = regularStyle();
    // Every character has a real glyph, none the missing-glyph box.
    const std::shared_ptr<const ShapedLine> line = PdfTextShaper::shape(*style.face(), text);
    QVERIFY(line->covered);
    for (const ShapedSegment& segment : line->segments) {
        for (const ShapedGlyph& glyph : segment.glyphs)
            QVERIFY2(glyph.glyph != 0, qPrintable(text));
    }

    const QByteArray pdf = lineDocument(text);
    QVERIFY(!pdf.isEmpty());
    // Written by the writer itself, the fallback font embedded as a subset with a ToUnicode
    // map (pdffonts' "uni" column) like every other font of the document.
    QVERIFY(!pdf.contains("Qt "));
    const QStringList fonts = fontLines(pdf);
    QVERIFY(!fonts.isEmpty());
    bool found = false;
    for (const QString& fontLine : fonts) {
        const QStringList columns = fontLine.split(u' ', Qt::SkipEmptyParts);
        QVERIFY2(columns.size() >= 7, qPrintable(fontLine));
        QCOMPARE(columns[columns.size() - 5], QStringLiteral("yes")); // embedded
        QCOMPARE(columns[columns.size() - 4], QStringLiteral("yes")); // subset
        QCOMPARE(columns[columns.size() - 3], QStringLiteral("yes")); // ToUnicode
        found = found || columns.first().contains(font);
    }
    QVERIFY2(found, qPrintable(fonts.join(u'\n')));
    // Copied or searched, the text comes back as it was written, letters in logical order.
    QCOMPARE(test::withoutDirectionMarks(test::pdfText(pdf, false)).trimmed(), text);
}

void TestTextShaping::joinsArabicLetters()
{
    const QString name = QStringLiteral("محمد");
    const std::shared_ptr<const ShapedLine> line =
        PdfTextShaper::shape(*regularStyle().face(), name);
    QCOMPARE(line->segments.size(), size_t(1));
    const ShapedSegment& segment = line->segments.front();
    QVERIFY(segment.fallback && segment.rightToLeft);
    QCOMPARE(segment.glyphs.size(), size_t(4));
    // Right to left: the last letter prints leftmost.
    QCOMPARE(segment.glyphs.front().textStart, 3);
    QCOMPARE(segment.glyphs.back().textStart, 0);
    // Joined: each letter in its initial, medial or final form, none the isolated glyph the
    // character map gives.
    for (const ShapedGlyph& glyph : segment.glyphs) {
        const quint32 isolated = segment.fallback->glyph(name[glyph.textStart].unicode());
        QVERIFY(isolated != 0);
        QVERIFY2(glyph.glyph != isolated, qPrintable(QString::number(glyph.textStart)));
    }
}

void TestTextShaping::printsEveryGlyphOfACluster_data()
{
    QTest::addColumn<QString>("clusters"); // letters with marks or vowel signs
    QTest::addColumn<QString>("letters");  // the same letters alone
    QTest::newRow("Arabic with its vowel marks")
        << QStringLiteral("مُحَمَّد عَلِيّ") << QStringLiteral("محمد علي");
    QTest::newRow("Bengali vowel signs") << QStringLiteral("কি কৌ") << QStringLiteral("ক ক");
    QTest::newRow("Khmer vowel signs") << QStringLiteral("សុ សោ") << QStringLiteral("ស ស");
}

void TestTextShaping::printsEveryGlyphOfACluster()
{
    // A cluster prints as several glyphs (a letter and its marks, a vowel sign in two
    // parts), only one of which stands for its characters: all of them must be in the
    // embedded font, so the clustered line carries more ink than its bare letters.
    QFETCH(QString, clusters);
    QFETCH(QString, letters);
    const auto ink = [](const QString& line) {
        const QImage page =
            PdfRasterizer::renderPage(lineDocument(line), 0, PdfRasterizer::Target::resolution(200))
                .convertToFormat(QImage::Format_Grayscale8);
        qint64 sum = 0;
        for (int y = 0; y < page.height(); ++y) {
            const uchar* row = page.constScanLine(y);
            for (int x = 0; x < page.width(); ++x)
                sum += 255 - row[x];
        }
        return sum;
    };
    const qint64 bare = ink(letters);
    QVERIFY(bare > 0);
    QVERIFY2(ink(clusters) > bare * 1.05,
             qPrintable(QStringLiteral("%1 against %2").arg(ink(clusters)).arg(bare)));
}

void TestTextShaping::ordersMixedLinesByTheBidiRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("leftToRight"); // the words as they print
    QTest::newRow("Arabic, then a phone number")
        << QStringLiteral("هاتف 0501234567")
        << QStringList{QStringLiteral("0501234567"), QStringLiteral("هاتف")};
    QTest::newRow("a number between Arabic words")
        << QStringLiteral("شارع 12 الرياض")
        << QStringList{QStringLiteral("الرياض"), QStringLiteral("12"), QStringLiteral("شارع")};
    QTest::newRow("Hebrew, then digits")
        << QStringLiteral("שלום 123") << QStringList{QStringLiteral("123"), QStringLiteral("שלום")};
    QTest::newRow("an Arabic name inside a Latin line")
        << QStringLiteral("Customer: محمد علي")
        << QStringList{QStringLiteral("Customer:"), QStringLiteral("علي"), QStringLiteral("محمد")};
    // An amount keeps the currency sign where the formatter put it.
    QTest::newRow("an amount after a right-to-left currency sign")
        << isolateRightToLeftRuns(QStringLiteral("د.إ 4.20"))
        << QStringList{QStringLiteral("د.إ"), QStringLiteral("4.20")};
}

void TestTextShaping::ordersMixedLinesByTheBidiRules()
{
    QFETCH(QString, text);
    QFETCH(QStringList, leftToRight);
    QCOMPARE(test::pdfWordsLeftToRight(lineDocument(text)), leftToRight);
}

void TestTextShaping::measuresLatinAsHarfBuzzShapesIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << QStringLiteral("Invoice INV-0001: $1,234.56 (paid)");
    QTest::newRow("Latin accents") << QStringLiteral("Ærøskøbing Ünïcödé façade œuvre");
    QTest::newRow("punctuation and signs") << QStringLiteral("“Quoted” – 5 € · 3 £ … №7 ™");
    QTest::newRow("Cyrillic and Greek") << QStringLiteral("Привет мир Ωμέγα");
}

void TestTextShaping::measuresLatinAsHarfBuzzShapesIt()
{
    // The writer maps such text straight through the character map; that must be what
    // HarfBuzz makes of it, glyph for glyph and advance for advance.
    QFETCH(QString, text);
    const PdfTextStyle style = regularStyle();
    const PdfFontFace& face = *style.face();
    QVERIFY(PdfTextShaper::isSimple(face, text));
    hb_font_t* font = face.harfBuzzFont();
    QVERIFY(font);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.utf16()), int(text.size()),
                        0, int(text.size()));
    hb_buffer_guess_segment_properties(buffer);
    const hb_feature_t noKerning{HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START,
                                 HB_FEATURE_GLOBAL_END};
    hb_shape(font, buffer, &noKerning, 1);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    const double upem = hb_face_get_upem(hb_font_get_face(font));
    const std::shared_ptr<const ShapedLine> line = PdfTextShaper::shape(face, text);
    QCOMPARE(line->segments.size(), size_t(1));
    const std::vector<ShapedGlyph>& glyphs = line->segments.front().glyphs;
    QCOMPARE(glyphs.size(), size_t(count));
    double width = 0;
    for (unsigned i = 0; i < count; ++i) {
        QCOMPARE(glyphs[i].glyph, infos[i].codepoint);
        QCOMPARE(positions[i].x_offset, 0);
        QCOMPARE(positions[i].y_offset, 0);
        width += positions[i].x_advance / upem;
    }
    hb_buffer_destroy(buffer);
    QVERIFY(qAbs(PdfTextShaper::width(face, text) - width) < 1e-9);
    QVERIFY(qAbs(style.advance(text) - width * style.size()) < 1e-9);
}

void TestTextShaping::shipsFontsForTheCurrencyTable()
{
    // Every sign of the currency table prints from the application's own fonts, in the PDF
    // and in the studio's widgets (Qt knows the same files).
    const InvoiceFonts& fonts = InvoiceFonts::ensureLoaded();
    QList<QRawFont> qtFonts{QRawFont::fromFont(*fonts.regular)};
    for (const QString& family : fonts.fallbackFamilies) {
        const QRawFont raw = QRawFont::fromFont(QFont(family));
        QVERIFY2(raw.isValid() && raw.familyName() == family, qPrintable(family));
        qtFonts.append(raw);
    }
    const PdfTextStyle style = regularStyle();
    QStringList signs{QStringLiteral("\U0001F4F1")};
    for (const CurrencyInfo& currency : Currencies::all())
        signs.append(currency.symbol);
    for (const QString& sign : signs) {
        QVERIFY2(PdfTextShaper::covers(*style.face(), sign), qPrintable(sign));
        const QList<uint> characters = sign.toUcs4();
        for (uint c : characters) {
            const bool inQt = std::any_of(qtFonts.begin(), qtFonts.end(), [c](const QRawFont& raw) {
                return raw.supportsCharacter(c);
            });
            QVERIFY2(inQt, qPrintable(sign));
        }
    }
}

void TestTextShaping::cutsLongWordsBetweenCharacters_data()
{
    QTest::addColumn<QString>("word");
    QTest::newRow("emoji beyond the BMP") << QString(QStringLiteral("\U0001F4F1")).repeated(40);
    QTest::newRow("letters with combining marks")
        << QString(QStringLiteral("e\u0301")).repeated(60); // é written as e and an accent
}

void TestTextShaping::cutsLongWordsBetweenCharacters()
{
    // A word wider than its box is cut into lines, never inside a character: half of a
    // surrogate pair or a mark without its letter would print as a box.
    QFETCH(QString, word);
    const PdfTextStyle style = regularStyle();
    const Frame frame = text(word, style)->layout(Constraints::tight(80));
    QVERIFY(frame.ops.size() > 1);
    QString joined;
    for (const DrawOp& op : frame.ops) {
        QVERIFY(!op.text.front().isLowSurrogate() && !op.text.front().isMark());
        QVERIFY(!op.text.back().isHighSurrogate());
        QVERIFY(PdfTextShaper::shape(*style.face(), op.text)->covered);
        joined += op.text;
    }
    QCOMPARE(joined, word);
}

TORV_TEST_CLASS(TestTextShaping);
