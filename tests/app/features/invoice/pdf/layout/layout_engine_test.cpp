/*
 * Checks the PDF pipeline at three depths: single blocks laid out into a Frame of DrawOps, whole
 * documents cut into a PdfLayout of pages, and the finished bytes read back as text, fonts, page
 * sizes or pixels. Frame coordinates start at the block's own top left corner, while page
 * coordinates include the margins. Fonts loaded once in initTestCase supply the families for the
 * text styles. Expected positions are worked out by hand from box sizes, paddings and flex
 * factors, so a change in layout arithmetic shows up as a wrong number here.
 */
#include "layout_engine_test.h"
#include "test_classes.h"

#include "pdf_probe.h"

#include "features/invoice/pdf/layout/pdf_blocks.h"
#include "features/invoice/pdf/layout/pdf_document.h"
#include "features/invoice/pdf/layout/pdf_rasterizer.h"
#include "features/invoice/pdf/layout/pdf_table.h"

#include <QFontDatabase>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace torv::pdf;
using torv::test::countOf;
using torv::test::pdfText;

namespace {

// A4 in points with 14 mm margins, which leaves a content area of about 515.9 by 762.5 points.
const PdfPageFormat kA4 =
    PdfPageFormat::withMargin(595.2755905511812, 841.8897637795277, 39.68503937007874);

// Keeps drawing order and returns pointers into the given vector, so that vector must outlive the
// result and must not grow meanwhile.
std::vector<const DrawOp*> textOps(const std::vector<DrawOp>& ops)
{
    std::vector<const DrawOp*> out;
    for (const DrawOp& op : ops) {
        if (op.kind == DrawOp::Kind::Text)
            out.push_back(&op);
    }
    return out;
}

// Matches the whole text of one op, so a line that was wrapped into several ops is not found by
// its full text. The first match in drawing order wins, and null means no match.
const DrawOp* findText(const std::vector<DrawOp>& ops, const QString& t)
{
    for (const DrawOp& op : ops) {
        if (op.kind == DrawOp::Kind::Text && op.text == t)
            return &op;
    }
    return nullptr;
}

// A box with a size of its own and a fill, so it yields exactly one Fill op. That lets tests count
// boxes by counting ops and read a box's place from the op's bounds.
BlockPtr fixedBox(double w, double h)
{
    BoxStyle style;
    style.width = w;
    style.height = h;
    style.fill = Qt::gray;
    return box(style);
}

} // namespace

// QtTest runs this once before the tests. A failed load gives the id -1 and stops here, because
// text set in a substitute font would have other widths and line heights.
void TestLayoutEngine::initTestCase()
{
    const int inter =
        QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/Inter-Regular.otf"));
    const int mono = QFontDatabase::addApplicationFont(
        QStringLiteral(":/assets/fonts/JetBrainsMono-Regular.ttf"));
    const int interTrueType =
        QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/pdf/Inter-Regular.ttf"));
    QVERIFY(inter >= 0 && mono >= 0 && interTrueType >= 0);
    // The family name comes from the loaded file and is not assumed. Inter is registered from two
    // files, and each keeps its own family so a test can choose the outline format.
    m_inter = QFontDatabase::applicationFontFamilies(inter).value(0);
    m_interTrueType = QFontDatabase::applicationFontFamilies(interTrueType).value(0);
    m_mono = QFontDatabase::applicationFontFamilies(mono).value(0);
}

// Builds 18 rows, six lines for each of three fonts. The font column is an index because this
// function passes on only a number and a line, and the test turns the number into a family.
void TestLayoutEngine::copiedTextMatchesPrintedText_data()
{
    QTest::addColumn<int>("font");
    QTest::addColumn<QString>("line");
    // Inter substitutes contextual alternates around these; JetBrains Mono has ligatures.
    // The CFF font goes through Qt's PDF engine, the TrueType fonts through our writer.
    const QStringList lines{QStringLiteral("+1 555 0100"),
                            QStringLiteral("12:30 and 09:05"),
                            QStringLiteral("a@b.c [x] <=> :: x–y x—y"),
                            QStringLiteral("--------------------------------------------"),
                            QStringLiteral("-> != == <= >= || www"),
                            QStringLiteral("12/14/26 09:30 € £ ¥")};
    const char* fonts[] = {"Inter CFF", "Inter TrueType", "JetBrains Mono"};
    for (int f = 0; f < 3; ++f) {
        for (const QString& line : lines)
            QTest::addRow("%s: %s", fonts[f], qPrintable(line)) << f << line;
    }
}

// Guards against ligatures and alternates that look right but copy wrongly: the text is extracted
// from the written PDF and must equal the input character for character.
void TestLayoutEngine::copiedTextMatchesPrintedText()
{
    QFETCH(int, font);
    QFETCH(QString, line);
    // The index follows the order of the fonts array in the data function: 0 is the CFF Inter, 1
    // the TrueType Inter, 2 the mono font. Both places must change together.
    const PdfTextStyle style(QFont(font == 0 ? m_inter : font == 1 ? m_interTrueType : m_mono), 10);
    const QByteArray pdf = renderPdf(kA4, {text(line, style)});
    // Trimming removes the line end or form feed that extraction puts after the text. Spaces
    // inside the line still count.
    QCOMPARE(pdfText(pdf, false).trimmed(), line);
}

// Uses one text in each of two TrueType fonts, then counts the font listing's rows that show a
// subset prefix and three times yes.
void TestLayoutEngine::embedsTheFontsItUses()
{
    const QByteArray pdf =
        renderPdf(kA4, {text(QStringLiteral("Inter"), PdfTextStyle(QFont(m_interTrueType), 10)),
                        text(QStringLiteral("Mono"), PdfTextStyle(QFont(m_mono), 10))});
    const QStringList lines = torv::test::pdfFonts(pdf).split(u'\n');
    int subsets = 0;
    // Heading lines of the listing do not match the pattern and add nothing, so exactly one row
    // for each of the two fonts is needed to reach 2.
    for (const QString& l : lines) {
        // "ABCDEF+Inter-Regular  CID TrueType  Identity-H  yes yes yes" (embedded, subset, mapped)
        static const QRegularExpression row(
            QStringLiteral("^[A-Z]{6}\\+(Inter|JetBrainsMono)-Regular .*yes\\s+yes\\s+yes"));
        subsets += row.match(l).hasMatch() ? 1 : 0;
    }
    QCOMPARE(subsets, 2);
    QVERIFY(pdf.size() < 40000); // subsets, not whole font files
}

// Draws a 100 by 100 image, blue above and transparent below, over a page of 100 by 100 points
// without margins. Rendered 100 pixels wide, one image pixel is one page pixel, so the sample at y
// 20 must be blue and the one at y 80 must show the white page.
void TestLayoutEngine::imageTransparencyShowsThePage()
{
    QImage logo(100, 100, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the lower half has to be cleared explicitly before the
    // upper half is painted.
    logo.fill(Qt::transparent);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 100; ++x)
            logo.setPixelColor(x, y, Qt::blue);
    }
    const QByteArray pdf = renderPdf(PdfPageFormat::withMargin(100, 100, 0), {image(logo, 100)});
    const QImage page = PdfRasterizer::renderPage(pdf, 0, PdfRasterizer::Target::width(100));
    QCOMPARE(QColor(page.pixel(50, 20)), QColor(Qt::blue));
    QCOMPARE(QColor(page.pixel(50, 80)), QColor(Qt::white));
}

void TestLayoutEngine::pageSizeFollowsFormat_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::newRow("A4") << 595.2755905511812 << 841.8897637795277;
    QTest::newRow("Letter") << 612.0 << 792.0;
    QTest::newRow("A5 landscape") << 595.2755905511812 << 419.52755905511816;
    QTest::newRow("80 mm roll") << 226.7716535433071 << 425.19685039370086;
}

// Reads the page size back from the written file, not from the layout. The half point of tolerance
// is just enough for rounding: 419.5276 stored as 420 is off by about 0.47.
void TestLayoutEngine::pageSizeFollowsFormat()
{
    QFETCH(double, width);
    QFETCH(double, height);
    const QByteArray pdf = renderPdf(PdfPageFormat::withMargin(width, height, 10),
                                     {text(QStringLiteral("x"), PdfTextStyle(QFont(m_inter), 10))});
    const QSizeF size = torv::test::pdfPageSize(pdf);
    // The writer stores whole points.
    QVERIFY2(qAbs(size.width() - width) <= 0.5 && qAbs(size.height() - height) <= 0.5,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
}

void TestLayoutEngine::wrapsAndAlignsText_data()
{
    QTest::addColumn<int>("align");
    QTest::newRow("left") << int(TextAlign::Left);
    QTest::newRow("center") << int(TextAlign::Center);
    QTest::newRow("right") << int(TextAlign::Right);
}

// Lays out the same sentence in a fixed width of 120 for each alignment, and checks the edges of
// every line, their order from top to bottom and the total height.
void TestLayoutEngine::wrapsAndAlignsText()
{
    QFETCH(int, align);
    const PdfTextStyle style(QFont(m_inter), 10);
    const QString words =
        QStringLiteral("Screen replacement with a genuine part and a new adhesive gasket");
    const Frame frame = text(words, style, TextAlign(align))->layout(Constraints::tight(120));
    const auto lines = textOps(frame.ops);
    QVERIFY(lines.size() >= 3);
    QStringList joined;
    // Starts below zero so that a first line at the very top, y 0, still counts as lower than the
    // one before it.
    double y = -1;
    for (const DrawOp* op : lines) {
        // The hundredth of a point on either side absorbs rounding in the text widths.
        QVERIFY(op->bounds.left() >= -0.01 && op->bounds.right() <= 120.01);
        QVERIFY(op->bounds.top() > y);
        y = op->bounds.top();
        if (TextAlign(align) == TextAlign::Left)
            QCOMPARE(op->bounds.left(), 0.0);
        if (TextAlign(align) == TextAlign::Right)
            QVERIFY(qAbs(op->bounds.right() - 120) < 0.01);
        if (TextAlign(align) == TextAlign::Center)
            QVERIFY(qAbs(op->bounds.center().x() - 60) < 0.01);
        joined << op->text;
    }
    // Joining with one space gives back the input only if each line drops the space at which it
    // was broken and no word is lost or split.
    QCOMPARE(joined.join(u' '), words);
    QCOMPARE(frame.height, style.lineHeight() * double(lines.size()));

    // A single word wider than the line is cut inside the word.
    const Frame narrow =
        text(QStringLiteral("INV-20261214-0001"), style)->layout(Constraints::loose(30));
    QVERIFY(textOps(narrow.ops).size() > 1);
    for (const DrawOp* op : textOps(narrow.ops))
        QVERIFY(op->bounds.width() <= 30.01);
}

// Expected positions for children 50 wide in a row of 300. Two at the end start at 300 - 100 =
// 200, and centred they start at 200 / 2 = 100. Three spread apart leave 150 free, 75 in each of
// two gaps, so they start at 0, 125 and 250. A single child has no gap to share and stays at the
// left.
void TestLayoutEngine::rowPlacesChildren_data()
{
    QTest::addColumn<int>("main");
    QTest::addColumn<int>("children");
    QTest::addColumn<QList<double>>("expectedX");
    QTest::newRow("start") << int(MainAxis::Start) << 2 << QList<double>{0, 50};
    QTest::newRow("end") << int(MainAxis::End) << 2 << QList<double>{200, 250};
    QTest::newRow("center") << int(MainAxis::Center) << 2 << QList<double>{100, 150};
    QTest::newRow("space-between")
        << int(MainAxis::SpaceBetween) << 3 << QList<double>{0, 125, 250};
    QTest::newRow("space-between, one child at the left")
        << int(MainAxis::SpaceBetween) << 1 << QList<double>{0};
}

void TestLayoutEngine::rowPlacesChildren()
{
    QFETCH(int, main);
    QFETCH(int, children);
    QFETCH(QList<double>, expectedX);
    std::vector<BlockPtr> kids;
    // The heights differ, 10, 11 and 12 for three children, so the tallest sets the row's height
    // and the shorter ones show whether they are really moved down to the bottom edge.
    for (int i = 0; i < children; ++i)
        kids.push_back(fixedBox(50, 10 + i));
    const Frame frame = row(kids, MainAxis(main), CrossAxis::End)->layout(Constraints::tight(300));
    QCOMPARE(frame.width, 300.0);
    // One op for each child, in child order, is what lets the loop below match ops to expected
    // positions by index.
    QCOMPARE(int(frame.ops.size()), children);
    for (int i = 0; i < children; ++i) {
        QCOMPARE(frame.ops[size_t(i)].bounds.left(), expectedX[i]);
        QCOMPARE(frame.ops[size_t(i)].bounds.bottom(), frame.height); // cross axis end
    }

    // Flexible children share what fixed ones leave, by their factors.
    BoxStyle fill;
    fill.fill = Qt::gray;
    fill.height = 5;
    const Frame flex = row({fixedBox(40, 5), flexible(box(fill), 1), flexible(box(fill), 3)})
                           ->layout(Constraints::tight(440));
    // The fixed box takes 40 of 440, and the remaining 400 is split 1 to 3: 100 points starting at
    // 40, then 300 starting at 140. The boxes have no width of their own, so the share decides it.
    QCOMPARE(flex.ops[1].bounds, QRectF(40, 0, 100, 5));
    QCOMPARE(flex.ops[2].bounds, QRectF(140, 0, 300, 5));
}

// Under a loose width the column is only as wide as its widest child, here 80, so the box of 50
// aligned to the end starts at 30. The heights add up to 10 + 4 + 6 = 20.
void TestLayoutEngine::columnStacksAndAligns()
{
    const Frame end = column({fixedBox(50, 10), vspace(4), fixedBox(80, 6)}, CrossAxis::End)
                          ->layout(Constraints::loose(300));
    QCOMPARE(end.width, 80.0);
    QCOMPARE(end.height, 20.0);
    QCOMPARE(end.ops[0].bounds, QRectF(30, 0, 50, 10));
    // The space between the boxes takes height but draws nothing, so the second op is the second
    // box, at y 14.
    QCOMPARE(end.ops[1].bounds, QRectF(0, 14, 80, 6));
    // A page may be cut before or after the space. The column's own end, at 20, is not listed as a
    // break.
    QCOMPARE(end.breaks, (std::vector<double>{10, 14}));

    const Frame padded =
        padding(EdgeInsets{26, 22, 26, 22}, column({fixedBox(50, 10)}, CrossAxis::Stretch))
            ->layout(Constraints::tight(300));
    // The padding adds 22 above and below the 10 high box. Stretch does not widen a box that has
    // its own width, so it stays 50 wide although the column has 248 to offer.
    QCOMPARE(padded.height, 54.0);
    QCOMPARE(padded.ops[0].bounds, QRectF(26, 22, 50, 10));
}

// Uses a half transparent badge with text to fix both the drawing order and the size arithmetic of
// a box with every style set.
void TestLayoutEngine::boxKeepsFillAlphaBorderAndRadius()
{
    BoxStyle style;
    style.fill = QColor(211, 47, 47, 31);
    style.borderColor = QColor(211, 47, 47);
    style.borderWidth = 1;
    style.radius = 3;
    style.padding = EdgeInsets::symmetric(8, 3);
    const PdfTextStyle textStyle(QFont(m_inter), 8);
    const Frame frame =
        box(style, text(QStringLiteral("UNPAID"), textStyle))->layout(Constraints::loose(300));
    // Fill first, then content, then border: the fill must not cover the text, and the border must
    // not be hidden by what lies inside.
    QCOMPARE(int(frame.ops.size()), 3);
    const DrawOp& fill = frame.ops[0];
    const DrawOp& label = frame.ops[1];
    const DrawOp& border = frame.ops[2];
    QCOMPARE(fill.kind, DrawOp::Kind::Fill);
    QCOMPARE(fill.color.alpha(), 31);
    QCOMPARE(fill.radius, 3.0);
    QCOMPARE(border.kind, DrawOp::Kind::Stroke);
    QCOMPARE(border.penWidth, 1.0);
    // The content starts at the padding alone. The border's width of 1 moves nothing and adds
    // nothing to the frame's size, which is the label plus 8 on each side and 3 above and below.
    QCOMPARE(label.bounds.topLeft(), QPointF(8, 3));
    QCOMPARE(frame.width, label.bounds.width() + 16);
    QCOMPARE(frame.height, textStyle.lineHeight() + 6);
}

// The factors add up to 6.4, so at 640 wide one unit is 100 and the columns are 400, 120 and 120
// wide. With padding of 6, A starts at 6, B is centred at 400 + 60 = 460 and C ends at 634. No
// header is given.
void TestLayoutEngine::tableSharesWidthByFlex()
{
    const PdfTextStyle style(QFont(m_inter), 9.5);
    TableStyle ts;
    ts.cellPadding = EdgeInsets::all(6);
    const Frame frame = table({4, 1.2, 1.2}, std::nullopt,
                              {{text(QStringLiteral("A"), style),
                                text(QStringLiteral("B"), style, TextAlign::Center),
                                text(QStringLiteral("C"), style, TextAlign::Right)}},
                              ts)
                            ->layout(Constraints::tight(640));
    const double unit = 640 / 6.4;
    QCOMPARE(findText(frame.ops, QStringLiteral("A"))->bounds.left(), 6.0);
    QVERIFY(qAbs(findText(frame.ops, QStringLiteral("B"))->bounds.center().x() -
                 (4 * unit + 0.6 * unit)) < 0.01);
    QVERIFY(qAbs(findText(frame.ops, QStringLiteral("C"))->bounds.right() - (640 - 6)) < 0.01);
}

// Rules and backgrounds are both drawn as Fill ops, so every kind gets a colour of its own here
// and the loop tells them apart by colour.
void TestLayoutEngine::tableFillsRulesAndPadding()
{
    const PdfTextStyle style(QFont(m_inter), 9.5);
    TableStyle ts;
    ts.cellPadding = EdgeInsets::all(6);
    // The second column overrides the common padding with 5 above and below. The first column,
    // still with 6, stays the taller cell and so decides the row height.
    ts.columnPadding[1] = EdgeInsets::symmetric(6, 5);
    ts.headerFill = QColor(0xF5, 0xA5, 0x24);
    ts.rowFills = {Qt::white, QColor(0xF5, 0xF5, 0xF5)};
    ts.top = {1.2, Qt::red};
    ts.bottom = {0.75, Qt::green};
    ts.betweenRows = {0.5, Qt::blue};
    std::vector<std::vector<BlockPtr>> rows;
    for (int i = 0; i < 3; ++i)
        rows.push_back({text(QStringLiteral("row %1").arg(i), style),
                        text(QStringLiteral("q%1").arg(i), style)});
    const Frame frame =
        table({1, 1}, std::vector<BlockPtr>{text(QStringLiteral("H"), style), empty()}, rows, ts)
            ->layout(Constraints::tight(200));
    const double rowHeight = style.lineHeight() + 12;
    // Four rows, header included, and nothing more: the rules are drawn over the rows and take no
    // height.
    QCOMPARE(frame.height, rowHeight * 4);
    QList<QColor> fills;
    int blue = 0;
    // Red is the top rule, green the bottom rule and blue a rule between rows. Everything else
    // must be a background and is collected in drawing order.
    for (const DrawOp& op : frame.ops) {
        if (op.kind != DrawOp::Kind::Fill)
            continue;
        if (op.color == Qt::blue)
            ++blue;
        else if (op.color == Qt::red)
            QCOMPARE(op.bounds, QRectF(0, 0, 200, 1.2));
        else if (op.color == Qt::green)
            QCOMPARE(op.bounds.bottom(), frame.height);
        else
            fills << op.color;
    }
    // The rule under the header counts as well: header to first row, first to second, second to
    // third.
    QCOMPARE(blue, 3);
    // The alternation starts at the first body row and leaves the header out, so three rows give
    // white, grey, white.
    QCOMPARE(fills, (QList<QColor>{QColor(0xF5, 0xA5, 0x24), Qt::white, QColor(0xF5, 0xF5, 0xF5),
                                   Qt::white}));
    // The top of the text uses the column's own padding of 5, not the common 6, which proves that
    // the override reaches the cell.
    QCOMPARE(findText(frame.ops, QStringLiteral("q0"))->bounds.top(), rowHeight + 5);
    // Between the three body rows; none under the header, which stays with the first row.
    QCOMPARE(frame.breaks.size(), size_t(2));
    QVERIFY(frame.breaks.front() > rowHeight + 0.01);
}

void TestLayoutEngine::longTableFlowsRowByRow_data()
{
    QTest::addColumn<bool>("repeatHeader");
    QTest::newRow("header once") << false;
    QTest::newRow("header on every page") << true;
}

// Follows 200 rows from layout to extracted text: every op must stay inside the margins, every row
// must be printed exactly once and in order, and the header must appear once or on each page as
// set.
void TestLayoutEngine::longTableFlowsRowByRow()
{
    QFETCH(bool, repeatHeader);
    const PdfTextStyle style(QFont(m_inter), 9.5);
    std::vector<std::vector<BlockPtr>> rows;
    for (int i = 0; i < 200; ++i)
        rows.push_back(
            {text(QStringLiteral("Line item %1").arg(i, 3, 10, QLatin1Char('0')), style)});
    TableStyle ts;
    ts.cellPadding = EdgeInsets::all(6);
    ts.repeatHeader = repeatHeader;
    const std::vector<BlockPtr> blocks{
        text(QStringLiteral("Heading"), style),
        table({1}, std::vector<BlockPtr>{text(QStringLiteral("DESCRIPTION"), style)}, rows, ts),
        text(QStringLiteral("After the table"), style)};
    const PdfLayout layout = layoutDocument(kA4, blocks);
    QVERIFY(layout.pages.size() >= 5);
    for (const PdfPage& page : layout.pages) {
        for (const DrawOp& op : page.ops) {
            QVERIFY(op.bounds.top() >= kA4.marginTop - 0.01);
            QVERIFY(op.bounds.bottom() <= kA4.height - kA4.marginBottom + 0.01);
        }
    }
    const QByteArray pdf = writePdf(layout);
    QCOMPARE(torv::test::pdfPageCount(pdf), int(layout.pages.size()));
    const QString all = pdfText(pdf);
    // Pages are separated by form feeds in the extracted text. Skipping empty parts drops the one
    // after the last page, which would otherwise make the count one too high.
    const QStringList pages = all.split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), int(layout.pages.size()));
    // Repeated, the header opens every page the rows continue on, above the first row there.
    QCOMPARE(countOf(all, QStringLiteral("DESCRIPTION")), repeatHeader ? pages.size() : 1);
    // The first page is left out because it carries the header in both cases. On later pages a
    // missing header gives the index -1, which must agree with the setting.
    for (const QString& page : pages.mid(1)) {
        const qsizetype header = page.indexOf(QLatin1String("DESCRIPTION"));
        QCOMPARE(header >= 0, repeatHeader);
        if (repeatHeader)
            QVERIFY(header < page.indexOf(QLatin1String("Line item")));
    }
    // Holds the position of the previous label, and -1 lets the first one sit at position 0. After
    // the loop it is the last row's position, which the closing text must follow.
    int at = -1;
    for (int i = 0; i < 200; ++i) {
        const QString label = QStringLiteral("Line item %1").arg(i, 3, 10, QLatin1Char('0'));
        QCOMPARE(countOf(all, label), 1);
        const int next = int(all.indexOf(label));
        QVERIFY(next > at);
        at = next;
    }
    QVERIFY(all.indexOf(QLatin1String("After the table")) > at);
}

// The mode names the arrangement that the test expects. It is not passed to the table, which has
// to arrive at it from the width alone.
void TestLayoutEngine::fittedColumnsNeverWrapAmounts_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("mode");
    QTest::newRow("wide: one line per row") << 400.0 << QStringLiteral("grid");
    QTest::newRow("narrow: amounts below the description") << 280.0 << QStringLiteral("stacked");
    QTest::newRow("very narrow: one amount per line") << 90.0 << QStringLiteral("labelled");
}

// Lays out the same table at three widths and finds the two amounts and the description by their
// text, then compares their positions to see which arrangement was chosen.
void TestLayoutEngine::fittedColumnsNeverWrapAmounts()
{
    QFETCH(double, width);
    QFETCH(QString, mode);
    const PdfTextStyle style(QFont(m_inter), 9.5);
    const QString price = QStringLiteral("$ 1,000,000,000,000.00");
    const QString total = QStringLiteral("$ 2,000,000,000,000.00");
    TableStyle ts;
    ts.cellPadding = EdgeInsets::all(4);
    // Columns 1 and 2 hold amounts that have to stay on one line, while the description may wrap.
    // The minimum of 60 below is for that flexible column.
    ts.fitColumns = {1, 2};
    ts.minFlexWidth = 60;
    const BlockPtr t =
        table({4, 1.2, 1.2},
              std::vector<BlockPtr>{text(QStringLiteral("DESCRIPTION"), style),
                                    fitLine(QStringLiteral("PRICE"), style, TextAlign::Right),
                                    fitLine(QStringLiteral("TOTAL"), style, TextAlign::Right)},
              {{text(QStringLiteral("Screen replacement with a long description"), style),
                fitLine(price, style, TextAlign::Right), fitLine(total, style, TextAlign::Right)}},
              ts);
    const Frame frame = t->layout(Constraints::tight(width));
    const DrawOp* priceOp = nullptr;
    const DrawOp* totalOp = nullptr;
    const DrawOp* description = nullptr;
    for (const DrawOp& op : frame.ops) {
        if (op.kind != DrawOp::Kind::Text)
            continue;
        // Nothing runs past the table's edges.
        QVERIFY2(op.bounds.left() >= -0.01 && op.bounds.right() <= width + 0.01,
                 qPrintable(op.text));
        // Amounts are compared as whole strings, so an amount broken over two lines would leave
        // its pointer null. The description may wrap, so only its first line, the one starting
        // with the first word, is picked up.
        if (op.text == price)
            priceOp = &op;
        else if (op.text == total)
            totalOp = &op;
        else if (op.text.startsWith(QLatin1String("Screen")))
            description = &op;
    }
    // Each amount is one run of text, never split between lines.
    QVERIFY(priceOp && totalOp && description);
    // In the grid all three share one top edge at full size. Stacked, the amounts share a line
    // below the description, price left of total. Labelled, each amount has a line of its own.
    if (mode == QLatin1String("grid")) {
        QCOMPARE(priceOp->bounds.top(), description->bounds.top());
        QCOMPARE(totalOp->bounds.top(), priceOp->bounds.top());
        QCOMPARE(priceOp->fontSize, 9.5);
    } else if (mode == QLatin1String("stacked")) {
        QVERIFY(priceOp->bounds.top() > description->bounds.top());
        QCOMPARE(totalOp->bounds.top(), priceOp->bounds.top());
        QVERIFY(totalOp->bounds.left() > priceOp->bounds.right());
    } else {
        QVERIFY(totalOp->bounds.top() > priceOp->bounds.top());
        QVERIFY(priceOp->bounds.top() > description->bounds.top());
        // Too wide for the line even alone: set smaller, still whole.
        QVERIFY(priceOp->fontSize < 9.5);
    }
}

void TestLayoutEngine::footerTailNeverStandsAlone()
{
    // Content that fills a page to within a few points of its end, then a footer.
    const PdfPageFormat small = PdfPageFormat::withMargin(200, 200, 10); // 180 high content
    const PdfTextStyle style(QFont(m_inter), 9.5);
    // The box of 20 would still fit on the first page, 150 + 20 = 170 of 180, but the text line
    // needs more than the 10 points left.
    const BlockPtr closing =
        withTail(column({fixedBox(50, 20)}), text(QStringLiteral("Thank you"), style));
    const PdfLayout layout = layoutDocument(small, {fixedBox(50, 150), closing});
    QCOMPARE(layout.pages.size(), size_t(2));
    // The footer starts no page: the last box came along with it.
    QCOMPARE(layout.pages[1].ops.size(), size_t(2));
}

void TestLayoutEngine::bottomSpaceOpensNoPage()
{
    // 170 points drawn and 30 of padding below them on a page of 180: one page; 190 drawn: two.
    const PdfPageFormat small = PdfPageFormat::withMargin(200, 200, 10);
    // Box and padding together come to 200, more than the page holds, so the page count must
    // follow what is drawn and not the block's full height.
    QCOMPARE(
        layoutDocument(small, {padding(EdgeInsets{0, 0, 0, 30}, fixedBox(50, 170))}).pages.size(),
        size_t(1));
    QCOMPARE(
        layoutDocument(small, {padding(EdgeInsets{0, 0, 0, 30}, fixedBox(50, 190))}).pages.size(),
        size_t(2));
}

// Checks a footer that is built for each page from its number and the page total, both in the
// layout and in the text of the written PDF.
void TestLayoutEngine::pageBandOnEveryPage()
{
    const PdfPageFormat small = PdfPageFormat::withMargin(200, 200, 10);
    const PdfTextStyle style(QFont(m_inter), 8);
    std::vector<BlockPtr> boxes;
    for (int i = 0; i < 5; ++i)
        boxes.push_back(fixedBox(50, 100));
    PageFurniture furniture;
    // Page numbers start at 1, and the count is the final total, so even the first page reads 1 of
    // 5. The style is captured by reference and has to live until the layout is done.
    furniture.footer = [&](int page, int count) {
        return textLine(QStringLiteral("Page %1 of %2").arg(page).arg(count), style);
    };
    const PdfLayout layout = layoutPages(small, boxes, furniture);
    // One box a page: the band's room is kept free below each.
    QCOMPARE(layout.pages.size(), size_t(5));
    const QStringList pages = pdfText(writePdf(layout)).split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 5);
    for (int i = 0; i < 5; ++i)
        QVERIFY2(pages[i].contains(QStringLiteral("Page %1 of 5").arg(i + 1)),
                 qPrintable(pages[i]));
    // The footer's ops are among these too, so the band has to lie inside the content area, above
    // the bottom margin, and not in the margin itself.
    for (const PdfPage& page : layout.pages) {
        for (const DrawOp& op : page.ops)
            QVERIFY(op.bounds.bottom() <= small.height - small.marginBottom + 0.01);
    }
}

// The row of 100 does not fit below 120 on a page of 180, so it moves as a whole and starts at the
// top margin of the next page, y 10.
void TestLayoutEngine::blockThatDoesNotFitMovesToNextPage()
{
    const PdfPageFormat small = PdfPageFormat::withMargin(200, 200, 10); // 180 high content
    const PdfLayout layout = layoutDocument(small, {fixedBox(50, 120), row({fixedBox(50, 100)})});
    QCOMPARE(layout.pages.size(), size_t(2));
    QCOMPARE(layout.pages[1].ops.front().bounds.top(), 10.0);

    // A column may be cut between its children, but an aligned or sized group stays whole.
    const BlockPtr totals = align(
        TextAlign::Right, sized(100, std::nullopt, column({fixedBox(100, 40), fixedBox(100, 40)})));
    const PdfLayout kept =
        layoutDocument(small, {padding(EdgeInsets{}, column({fixedBox(50, 120), totals}))});
    QCOMPARE(kept.pages.size(), size_t(2));
    QCOMPARE(kept.pages[0].ops.size(), size_t(1));
    QCOMPARE(kept.pages[1].ops.size(), size_t(2));
}

// A plain box of 400 offers no place to break, so it is cut at the page height: 180, 180 and 40
// make three pages.
void TestLayoutEngine::blockTallerThanPageIsCut()
{
    const PdfPageFormat small = PdfPageFormat::withMargin(200, 200, 10);
    const PdfLayout layout = layoutDocument(small, {fixedBox(50, 400)});
    QCOMPARE(layout.pages.size(), size_t(3));
    for (const PdfPage& page : layout.pages) {
        QCOMPARE(page.ops.size(), size_t(1));
        // The op is repeated on each page with a clip from 10 to 190. Without the clip, the part
        // belonging to other pages would be drawn over the margins.
        QVERIFY(page.ops.front().clip.has_value());
        QVERIFY(page.ops.front().clip->top() >= 10 && page.ops.front().clip->bottom() <= 190);
    }
}

void TestLayoutEngine::boxOverManyPagesDrawsItsFillOnEach()
{
    // A framed box has no clean break: it is cut at each page edge, its fill and frame drawn
    // (clipped) on every page it reaches and each line printed once, in order.
    const PdfTextStyle style(QFont(m_inter), 9);
    std::vector<BlockPtr> lines;
    for (int i = 0; i < 60; ++i)
        lines.push_back(text(QStringLiteral("Row %1").arg(i, 2, 10, QLatin1Char('0')), style));
    BoxStyle framed;
    framed.fill = Qt::yellow;
    framed.borderColor = Qt::black;
    framed.borderWidth = 1;
    const PdfPageFormat small = PdfPageFormat::withMargin(200, 200, 10);
    const PdfLayout layout = layoutDocument(small, {box(framed, column(std::move(lines)))});
    QVERIFY(layout.pages.size() >= 4);
    QStringList printed;
    for (const PdfPage& page : layout.pages) {
        // At least the fill and the border have to be there, since the checks of the first and
        // last op rely on both.
        QVERIFY(page.ops.size() >= 2);
        QCOMPARE(page.ops.front().kind, DrawOp::Kind::Fill);  // under the text
        QCOMPARE(page.ops.back().kind, DrawOp::Kind::Stroke); // over it
        for (const DrawOp& op : page.ops) {
            // Only the fill and border are repeated and need a clip. Text ops are collected across
            // all pages, so a line drawn on both sides of a cut would make the count exceed 60.
            if (op.kind != DrawOp::Kind::Text)
                QVERIFY(op.clip && op.clip->top() >= 10 - 1e-6 && op.clip->bottom() <= 190 + 1e-6);
            else
                printed.append(op.text);
        }
    }
    QCOMPARE(printed.size(), 60);
    for (int i = 0; i < 60; ++i)
        QCOMPARE(printed[i], QStringLiteral("Row %1").arg(i, 2, 10, QLatin1Char('0')));
}

// The area left is the page minus both margins and has to be finite and above zero: 100 - 2 * 40 =
// 20 is enough, while 100 - 2 * 50 = 0 is not. Width and height each get a row where only that one
// is used up.
void TestLayoutEngine::formatWithoutPrintableAreaIsRefused_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("sideMargin");
    QTest::addColumn<double>("topMargin");
    QTest::addColumn<bool>("printable");
    const double inf = std::numeric_limits<double>::infinity();
    const double a4Margin = kA4.marginTop;
    QTest::newRow("A4, usual margins") << kA4.width << kA4.height << a4Margin << a4Margin << true;
    QTest::newRow("a little left") << 100.0 << 100.0 << 40.0 << 40.0 << true;
    QTest::newRow("margins meet") << 100.0 << 100.0 << 50.0 << 50.0 << false;
    QTest::newRow("margins cross") << 100.0 << 100.0 << 80.0 << 80.0 << false;
    QTest::newRow("margin of a billion mm")
        << kA4.width << kA4.height << 1e9 * kPointsPerMm << 1e9 * kPointsPerMm << false;
    QTest::newRow("no width left") << 100.0 << 1000.0 << 50.0 << 10.0 << false;
    QTest::newRow("no height left") << 1000.0 << 100.0 << 10.0 << 50.0 << false;
    QTest::newRow("zero page") << 0.0 << 0.0 << 0.0 << 0.0 << false;
    QTest::newRow("infinite height") << 100.0 << inf << 10.0 << 10.0 << false;
    // Subtracting an infinite negative margin gives an infinite area, which would pass a plain
    // test for greater than zero. The NaN row below makes each such comparison false.
    QTest::newRow("infinite negative margin") << 100.0 << 100.0 << -inf << -inf << false;
    QTest::newRow("NaN margin") << 100.0 << 100.0 << std::nan("") << std::nan("") << false;
}

// Ties three results together for each format: the format's own answer, a layout with no pages and
// an empty byte array from the writer. Callers can therefore recognise a refused format at any of
// these stages.
void TestLayoutEngine::formatWithoutPrintableAreaIsRefused()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, sideMargin);
    QFETCH(double, topMargin);
    QFETCH(bool, printable);
    const PdfPageFormat format{width, height, sideMargin, topMargin, sideMargin, topMargin};
    QCOMPARE(format.hasPrintableArea(), printable);
    // Content that would otherwise flow onto page after page for ever.
    const PdfTextStyle style(QFont(m_inter), 9);
    const PdfLayout layout = layoutDocument(
        format, {text(QStringLiteral("word ").repeated(200), style), fixedBox(20, 500)});
    QCOMPARE(layout.pages.empty(), !printable);
    QCOMPARE(writePdf(layout).isEmpty(), !printable);
}

// The height is a wish and the width a limit. A 200 by 100 image at height 40 is 80 wide, but with
// only 40 of width it shrinks in proportion to a height of 20. A null image takes no height.
void TestLayoutEngine::imageFitsHeight()
{
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const Frame frame = image(logo, 40)->layout(Constraints::loose(300));
    QCOMPARE(frame.width, 80.0);
    QCOMPARE(frame.height, 40.0);
    const Frame narrow = image(logo, 40)->layout(Constraints::loose(40));
    QCOMPARE(narrow.height, 20.0);
    QCOMPARE(image(QImage(), 40)->layout(Constraints::loose(300)).height, 0.0);
}

void TestLayoutEngine::qrCodeDrawsModules()
{
    const Frame frame = qrCode(QStringLiteral("https://torvane.example/i/INV-1"), 60)
                            ->layout(Constraints::loose(300));
    QCOMPARE(frame.width, 60.0);
    QCOMPARE(frame.height, 60.0);
    // All modules share one op as a list of rectangles, so the count of ops says nothing about the
    // code's content and the rectangles are checked instead.
    QCOMPARE(frame.ops.size(), size_t(1));
    QVERIFY(frame.ops[0].rects.size() > 20);
    for (const QRectF& r : frame.ops[0].rects)
        QVERIFY(QRectF(0, 0, 60.001, 60.001).contains(r));
    QCOMPARE(qrCode(QString(), 60)->layout(Constraints::loose(300)).height, 0.0);
}

void TestLayoutEngine::rasterizesOnWhite()
{
    BoxStyle style;
    style.fill = Qt::black;
    style.width = 100;
    style.height = 100;
    // 100 + 600 leaves about 62 of the 762 points of content height, too little for the second
    // box, so it opens page two.
    const QByteArray pdf = renderPdf(kA4, {box(style), vspace(600), box(style)});
    QCOMPARE(PdfRasterizer::pageCount(pdf), 2);
    const QList<QImage> pages = PdfRasterizer::renderAll(pdf, PdfRasterizer::Target::width(400));
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages[0].width(), 400);
    // The height follows the page's proportions: 400 * 1.4143 rounds to 566 pixels.
    QCOMPARE(pages[0].height(), qRound(400 * 841.8897637795277 / 595.2755905511812));
    // A pixel at the right edge, outside the box, shows that the background is opaque white.
    QCOMPARE(QColor(pages[0].pixel(399, 500)), QColor(Qt::white));
    // The margin of about 40 points becomes 26.9 pixels, and 20 more lands at pixel 46, well
    // inside the box, which spans roughly 27 to 94.
    QCOMPARE(QColor(pages[0].pixel(int(40 * 400 / 595.0 + 20), int(40 * 400 / 595.0 + 20))),
             QColor(Qt::black));
    const QImage page = PdfRasterizer::renderPage(pdf, 0, PdfRasterizer::Target::resolution(96));
    // A point is 1/72 inch, so at 96 dots per inch the width is 793.7, rounded to 794 pixels.
    QCOMPARE(page.width(), qRound(595.2755905511812 * 96 / 72));
}

// Failure is reported through the return value: an empty list for bytes that are no PDF, and a
// null image for empty input or for page index 5, far past the end of such a short document.
void TestLayoutEngine::rasterizerRejectsGarbage()
{
    QVERIFY(PdfRasterizer::renderAll(QByteArray("not a pdf"), PdfRasterizer::Target::width(100))
                .isEmpty());
    QVERIFY(PdfRasterizer::renderPage(QByteArray(), 0, PdfRasterizer::Target::width(100)).isNull());
    const QByteArray pdf = renderPdf(kA4, {vspace(10)});
    QVERIFY(PdfRasterizer::renderPage(pdf, 5, PdfRasterizer::Target::width(100)).isNull());
}

TORV_TEST_CLASS(TestLayoutEngine);
