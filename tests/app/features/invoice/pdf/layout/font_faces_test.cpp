#include "font_faces_test.h"
#include "test_classes.h"

#include "invoice_fixtures.h"
#include "pdf_probe.h"

#include "features/invoice/pdf/invoice_pdf_builder.h"
#include "features/invoice/pdf/layout/pdf_font_face.h"
#include "features/invoice/pdf/layout/pdf_font_files.h"
#include "features/invoice/pdf/layout/pdf_rasterizer.h"
#include "features/invoice/pdf/layout/pdf_text_style.h"

#include <QFile>
#include <QRawFont>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <atomic>
#include <map>
#include <memory>
#include <numeric>

using namespace torv;

namespace {

enum class FontKind {
    OwnFiles,
    OwnFilesLackingGlyphs,
    OwnFilesOtherScripts,
    SystemTrueType,
    QtMetricsOnly
};

// A set of fonts this process has not laid out text in yet: the letter spacing (which the
// PDF writer does not use) differs from case to case, so every face the build needs is
// made on the thread that builds first.
InvoiceFonts freshFonts(FontKind kind, int serial)
{
    InvoiceFonts fonts;
    const InvoiceFonts& own = InvoiceFonts::ensureLoaded();
    auto fresh = [serial](QFont font) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.001 * serial);
        return std::optional<QFont>(font);
    };
    switch (kind) {
    case FontKind::OwnFiles:
    case FontKind::OwnFilesLackingGlyphs:
    case FontKind::OwnFilesOtherScripts:
        fonts.regular = fresh(*own.regular);
        fonts.medium = fresh(*own.medium);
        fonts.bold = fresh(*own.bold);
        fonts.mono = fresh(*own.mono);
        break;
    case FontKind::SystemTrueType:
    case FontKind::QtMetricsOnly: {
        // DejaVu Sans is a TrueType font the writer embeds from what Qt reads; Helvetica
        // resolves to a Type 1 font that only Qt's PDF engine can embed.
        QFont base(kind == FontKind::SystemTrueType ? QStringLiteral("DejaVu Sans")
                                                    : QStringLiteral("Helvetica"));
        fonts.regular = fresh(base);
        base.setWeight(QFont::Medium);
        fonts.medium = fresh(base);
        base.setWeight(QFont::Bold);
        fonts.bold = fresh(base);
        base.setWeight(QFont::Normal);
        fonts.mono = fresh(base);
        break;
    }
    }
    return fonts;
}

QByteArray buildInvoice(const Invoice& invoice, const InvoiceFonts& fonts)
{
    const InvoicePdfContext context(invoice, InvoiceTemplateConfig{}, test::sampleShop(),
                                    std::nullopt, fonts);
    return pdf::writePdf(InvoicePdfBuilder::layout(context), invoice.invoiceNumber);
}

// Builds on `threads` new threads at once and returns once they have ended and are gone
// (with them their font caches); 0 threads builds on this one. A thread that did not finish
// its build leaves its slot empty.
QList<QByteArray> buildOn(int threads, const Invoice& invoice, const InvoiceFonts& fonts)
{
    if (threads == 0)
        return {buildInvoice(invoice, fonts)};
    struct Slot {
        QByteArray pdf;
        // Released by the worker after its build, acquired here after the thread has ended:
        // QThread::wait() orders the two as well, but inside Qt, out of ThreadSanitizer's view.
        std::atomic<bool> done{false};
    };
    std::vector<Slot> slots(static_cast<size_t>(threads));
    std::vector<std::unique_ptr<QThread>> workers;
    for (Slot& slot : slots) {
        workers.emplace_back(QThread::create([&slot, &invoice, &fonts] {
            slot.pdf = buildInvoice(invoice, fonts);
            slot.done.store(true, std::memory_order_release);
        }));
        workers.back()->start();
    }
    for (const auto& worker : workers)
        worker->wait();
    workers.clear();
    QList<QByteArray> results;
    for (const Slot& slot : slots)
        results.append(slot.done.load(std::memory_order_acquire) ? slot.pdf : QByteArray());
    return results;
}

QList<QImage> pages(const QByteArray& pdf)
{
    return pdf::PdfRasterizer::renderAll(pdf, pdf::PdfRasterizer::Target::width(400));
}

quint16 be16(QByteArrayView data, qsizetype at)
{
    return qFromBigEndian<quint16>(data.data() + at);
}
quint32 be32(QByteArrayView data, qsizetype at)
{
    return qFromBigEndian<quint32>(data.data() + at);
}

void append16(QByteArray& out, quint16 v)
{
    out.append(char(v >> 8));
    out.append(char(v));
}

void append32(QByteArray& out, quint32 v)
{
    append16(out, quint16(v >> 16));
    append16(out, quint16(v));
}

// A font file with its character map cut down to the subtables of one format, so that each
// way of reading the map is compared with Qt's on its own (the shipped files hold both).
QByteArray withCharacterMapFormat(const QByteArray& file, quint16 format)
{
    std::map<QByteArray, QByteArray> tables;
    for (int i = 0; i < be16(file, 4); ++i) {
        const qsizetype record = 12 + qsizetype(i) * 16;
        tables[file.mid(record, 4)] = file.mid(be32(file, record + 8), be32(file, record + 12));
    }
    const QByteArray cmap = tables["cmap"];
    QByteArray subtables;
    std::map<quint32, quint32> moved;              // old offset -> offset among the kept subtables
    std::vector<std::pair<quint32, quint32>> kept; // platform and encoding, old offset
    for (int i = 0; i < be16(cmap, 2); ++i) {
        const qsizetype record = 4 + qsizetype(i) * 8;
        const quint32 offset = be32(cmap, record + 4);
        if (be16(cmap, offset) != format)
            continue;
        if (!moved.count(offset)) {
            const quint32 length = format == 4 ? be16(cmap, offset + 2) : be32(cmap, offset + 4);
            moved[offset] = quint32(subtables.size());
            subtables += cmap.mid(offset, length);
        }
        kept.emplace_back(be32(cmap, record), offset);
    }
    QByteArray rebuilt;
    append16(rebuilt, 0);
    append16(rebuilt, quint16(kept.size()));
    for (const auto& [platformEncoding, offset] : kept) {
        append32(rebuilt, platformEncoding);
        append32(rebuilt, quint32(4 + 8 * kept.size()) + moved[offset]);
    }
    tables["cmap"] = rebuilt + subtables;

    QByteArray out;
    append32(out, be32(file, 0));
    append16(out, quint16(tables.size()));
    append16(out, 0); // search hints: readers do not need them
    append16(out, 0);
    append16(out, 0);
    const quint32 start = quint32(12 + 16 * tables.size());
    QByteArray body;
    for (const auto& [tag, data] : tables) {
        out += tag;
        append32(out, 0); // checksum, not checked by readers
        append32(out, start + quint32(body.size()));
        append32(out, quint32(data.size()));
        body += data;
        while (body.size() % 4)
            body += '\0';
    }
    return out + body;
}

// Compares what `font` (an SfntFont or a PdfFontFace) reads with what Qt's engine reads from
// the same font: tables, vertical metrics, the glyph of every character of the Basic
// Multilingual Plane and some beyond it, and the advance of every glyph.
template <class Font> void expectSameAsQt(const Font& font, QRawFont raw)
{
    const QByteArray head = raw.fontTable("head");
    QVERIFY(head.size() >= 54);
    const int unitsPerEm = be16(head, 18);
    raw.setPixelSize(unitsPerEm); // one pixel is one font unit
    for (const char* tag :
         {"head", "hhea", "hmtx", "maxp", "cmap", "glyf", "loca", "cvt ", "fpgm", "prep"})
        QVERIFY2(font.table(tag) == QByteArrayView(raw.fontTable(tag)), tag);
    QCOMPARE(font.ascent() * unitsPerEm, raw.ascent());
    QCOMPARE(font.descent() * unitsPerEm, raw.descent());

    std::vector<QChar> chars;
    std::vector<char32_t> codes;
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c < 0xD800 || c >= 0xE000) {
            chars.push_back(QChar(c));
            codes.push_back(c);
        }
    }
    for (char32_t c : {0x10000, 0x1D400, 0x1D7CE, 0x1F600, 0x1F4A9, 0x10FFFD}) {
        chars.push_back(QChar::highSurrogate(c));
        chars.push_back(QChar::lowSurrogate(c));
        codes.push_back(c);
    }
    std::vector<quint32> glyphs(chars.size());
    int count = int(glyphs.size());
    QVERIFY(raw.glyphIndexesForChars(chars.data(), int(chars.size()), glyphs.data(), &count));
    QCOMPARE(size_t(count), codes.size());
    int mapped = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        QVERIFY2(
            font.glyph(codes[i]) == glyphs[i],
            qPrintable(QStringLiteral("U+%1").arg(quint32(codes[i]), 4, 16, QLatin1Char('0'))));
        mapped += glyphs[i] != 0 ? 1 : 0;
    }
    QVERIFY(mapped > 500);

    const int glyphCount = be16(raw.fontTable("maxp"), 4);
    std::vector<quint32> indexes(static_cast<size_t>(glyphCount));
    std::iota(indexes.begin(), indexes.end(), 0u);
    std::vector<QPointF> advances(indexes.size());
    QVERIFY(raw.advancesForGlyphIndexes(indexes.data(), advances.data(), glyphCount,
                                        QRawFont::UseDesignMetrics));
    for (int g = 0; g < glyphCount; ++g)
        QCOMPARE(font.glyphAdvance(quint32(g)) * unitsPerEm, advances[size_t(g)].x());
}

} // namespace

void TestFontFaces::readsFontFilesAsQtDoes_data()
{
    QTest::addColumn<QString>("asset");
    QTest::addColumn<int>("cmapFormat"); // 0: the file as shipped
    for (const QString& asset : InvoiceFonts::assetPaths()) {
        const QString name = asset.section(u'/', -1);
        QTest::addRow("%s as shipped", qPrintable(name)) << asset << 0;
        QTest::addRow("%s, character map format 4", qPrintable(name)) << asset << 4;
        QTest::addRow("%s, character map format 12", qPrintable(name)) << asset << 12;
    }
}

void TestFontFaces::readsFontFilesAsQtDoes()
{
    QFETCH(QString, asset);
    QFETCH(int, cmapFormat);
    QFile file(asset);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    if (cmapFormat != 0)
        bytes = withCharacterMapFormat(bytes, quint16(cmapFormat));
    const std::shared_ptr<const pdf::SfntFont> font = pdf::SfntFont::fromFile(bytes);
    QVERIFY(font);
    QVERIFY(font->hasTrueTypeOutlines());
    QVERIFY(!font->postScriptName().isEmpty());
    expectSameAsQt(*font, QRawFont(bytes, 100, QFont::PreferNoHinting));
}

void TestFontFaces::facesReadFontsAsQtDoes_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<bool>("ownFile");
    const InvoiceFonts& own = InvoiceFonts::ensureLoaded();
    QVERIFY(own.isLoaded());
    QTest::newRow("Inter regular") << *own.regular << true;
    QTest::newRow("Inter medium") << *own.medium << true;
    QTest::newRow("Inter bold") << *own.bold << true;
    QTest::newRow("JetBrains Mono") << *own.mono << true;
    QTest::newRow("JetBrains Mono asked for in bold")
        << QFont(own.mono->family(), -1, QFont::Bold) << true;
    QTest::newRow("a system TrueType font") << QFont(QStringLiteral("DejaVu Sans")) << false;
}

void TestFontFaces::facesReadFontsAsQtDoes()
{
    QFETCH(QFont, font);
    QFETCH(bool, ownFile);
    const QFont prepared = pdf::preparedPdfFont(font, 10);
    // The application's own fonts are read from their files, with no font engine; any other
    // font from tables copied out of Qt.
    QCOMPARE(pdf::PdfFontFiles::find(prepared) != nullptr, ownFile);
    const std::shared_ptr<const pdf::PdfFontFace> face = pdf::PdfFontFace::of(prepared);
    QFont sized = prepared;
    sized.setPixelSize(100);
    const QRawFont raw = QRawFont::fromFont(sized);
    if (raw.fontTable("head").isEmpty())
        QSKIP("Qt resolved the font to one without TrueType tables");
    QVERIFY(face->isEmbeddable());
    expectSameAsQt(*face, raw);
}

void TestFontFaces::buildsOnAnyThread_data()
{
    // Each step builds the invoice on this many new threads at once, 0 for the main thread.
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<int>("kind");
    const QList<std::pair<const char*, QList<int>>> sequences = {
        {"worker, then main", {1, 0}},
        {"main, then worker, then main", {0, 1, 0}},
        {"worker, then another worker", {1, 1}},
        {"two workers at once, then main", {2, 0}},
    };
    const QList<std::pair<const char*, FontKind>> kinds = {
        {"own font files", FontKind::OwnFiles},
        {"own font files, text they lack", FontKind::OwnFilesLackingGlyphs},
        {"own font files, Arabic and emoji from the fallback fonts",
         FontKind::OwnFilesOtherScripts},
        {"system TrueType font", FontKind::SystemTrueType},
        {"font only Qt can embed", FontKind::QtMetricsOnly},
    };
    for (const auto& [kindName, kind] : kinds) {
        for (const auto& [sequenceName, steps] : sequences)
            QTest::addRow("%s: %s", kindName, sequenceName) << steps << int(kind);
    }
}

void TestFontFaces::buildsOnAnyThread()
{
    QFETCH(QList<int>, steps);
    QFETCH(int, kind);
    static int serial = 0;
    const InvoiceFonts fonts = freshFonts(FontKind(kind), ++serial);
    Invoice invoice = test::workedExample();
    if (FontKind(kind) == FontKind::OwnFilesLackingGlyphs)
        invoice.customer.name += QStringLiteral(" 漢字");
    if (FontKind(kind) == FontKind::OwnFilesOtherScripts) {
        // Shaped with HarfBuzz fonts made on whichever thread first needs them.
        invoice.customer.name = QStringLiteral("محمد علي");
        invoice.device.model = QStringLiteral("\U0001F4F1 Pixel 8");
    }

    QList<QByteArray> builds;
    for (int threads : steps)
        builds += buildOn(threads, invoice, fonts);
    // The same document whichever thread made it. Compared as pages, since Qt's PDF engine
    // (for fonts the writer cannot embed) stamps the time into every document it writes.
    const QList<QImage> expected = pages(builds.first());
    QVERIFY(!expected.isEmpty());
    for (const QByteArray& pdf : builds)
        QVERIFY(pages(pdf) == expected);
    QVERIFY(test::pdfText(builds.first()).contains(QLatin1String("44.17")));
}

TORV_TEST_CLASS(TestFontFaces);
