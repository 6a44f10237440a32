/*
 * Hands PDF bytes to a poppler command-line tool through a temporary file and turns what the tool
 * prints into values a test can compare. Each query of a document goes through run(); text and
 * fonts come back as printed, while page size, page count and words are picked out by regular
 * expression. A tool that prints nothing leads to an empty, zero or invalid result, not an error.
 */
#include "pdf_probe.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>

namespace torv::test {
namespace {

QString run(const QString& program, QStringList args, const QByteArray& pdf)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    file.write(pdf);
    // The tool opens the file by name, so bytes still in Qt's buffer would be missing for it.
    file.flush();
    args.append(file.fileName());
    // Without "-", pdftotext writes a .txt file beside its input and standard output stays empty.
    if (program == QLatin1String("pdftotext"))
        args.append(QStringLiteral("-"));
    QProcess process;
    process.start(program, args);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QString pdfText(const QByteArray& pdf, bool layout)
{
    return run(QStringLiteral("pdftotext"),
               layout ? QStringList{QStringLiteral("-layout")} : QStringList{}, pdf);
}

QSizeF pdfPageSize(const QByteArray& pdf, int page)
{
    const QString info = run(
        QStringLiteral("pdfinfo"),
        {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page)},
        pdf);
    // pdfinfo numbers this line only when -f and -l are given: "Page 1 size: 595.28 x 841.89 pts"
    // gives 595.28 by 841.89.
    static const QRegularExpression re(
        QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    const QRegularExpressionMatch m = re.match(info);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toDouble(), m.captured(2).toDouble()};
}

int pdfPageCount(const QByteArray& pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {}, pdf);
    static const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    const QRegularExpressionMatch m = re.match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString pdfFonts(const QByteArray& pdf) { return run(QStringLiteral("pdffonts"), {}, pdf); }

int countOf(const QString& haystack, const QString& needle)
{
    // QString::count() finds an empty needle at every position, so that case is answered here.
    return needle.isEmpty() ? 0 : int(haystack.count(needle));
}

QString squeezed(const QString& text) { return text.simplified(); }

QStringList pdfWordsLeftToRight(const QByteArray& pdf)
{
    const QString html = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                              QStringLiteral("-l"), QStringLiteral("1")},
                             pdf);
    static const QRegularExpression re(
        QStringLiteral("<word xMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    QList<std::pair<double, QString>> words;
    for (const QRegularExpressionMatch& m : re.globalMatch(html)) {
        // Word boxes give a word's characters in the order they print: a right-to-left
        // word is turned back into the order it is read in.
        QString word = withoutDirectionMarks(m.captured(2));
        // The marks must be gone by now: U+200F itself has direction R and would make a Latin word
        // count as right-to-left.
        const bool rightToLeft = std::any_of(word.begin(), word.end(), [](QChar c) {
            return c.direction() == QChar::DirR || c.direction() == QChar::DirAL;
        });
        if (rightToLeft) {
            // Reversing code points, not UTF-16 units, keeps surrogate pairs whole. Gimel, bet,
            // alef becomes alef, bet, gimel.
            QList<uint> characters = word.toUcs4();
            std::reverse(characters.begin(), characters.end());
            word = QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()),
                                     characters.size());
        }
        words.append({m.captured(1).toDouble(), word});
    }
    // Only xMin counts, so words of different lines mix; equal positions keep pdftotext's order.
    std::stable_sort(words.begin(), words.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList out;
    for (const auto& word : words)
        out.append(word.second);
    return out;
}

QString withoutDirectionMarks(const QString& text)
{
    QString out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u != 0x200E && u != 0x200F && !(u >= 0x202A && u <= 0x202E) &&
            !(u >= 0x2066 && u <= 0x2069))
            out += c;
    }
    return out;
}

} // namespace torv::test
