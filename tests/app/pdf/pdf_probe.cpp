/*
 * Reads facts back out of a rendered PDF with the command line tools pdftotext, pdfinfo and
 * pdffonts. run() hands the bytes to a tool through a temporary file, and the other functions
 * return its output or pick values from it with a regular expression. When a tool gives no output,
 * the results are empty or zero.
 */
#include "pdf_probe.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace torv::test {
namespace {

QString run(const QString& program, QStringList args, const QByteArray& pdf)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    file.write(pdf);
    // The tool opens the file by its name, so the bytes must have left this process's buffer
    // first.
    file.flush();
    args.append(file.fileName());
    // Without "-" pdftotext writes a text file and prints nothing.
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
    // Pages count from 1. The same number as first and last page limits the output to one size
    // line, such as "Page 1 size: 595 x 842 pts".
    const QString info = run(
        QStringLiteral("pdfinfo"),
        {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page)},
        pdf);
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
    // An empty needle would match at each position, so it counts as absent.
    return needle.isEmpty() ? 0 : int(haystack.count(needle));
}

// Runs of spaces and line breaks become one space, so wrapping does not affect a comparison.
QString squeezed(const QString& text) { return text.simplified(); }

} // namespace torv::test
