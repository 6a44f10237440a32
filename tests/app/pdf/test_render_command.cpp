/*
 * Runs the invoice renderer as a separate process and judges it from outside, by its exit code,
 * its standard error and the files it leaves behind. One test renders a stored sample to a PDF and
 * page images; the other feeds broken input, row by row, and expects a refusal without output.
 * Each test works in its own temporary directory, which is removed when the test function ends.
 */
#include "test_render_command.h"

#include "invoice_fixtures.h"
#include "pdf_probe.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Result {
    // -1 marks a process that crashed, where exitCode() has no meaning; the tests expect 0, 1 or
    // 2, so a crash matches none of them.
    int exitCode = -1;
    QString errors;
};

Result runCommand(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(TORV_RENDER_INVOICE_BIN), args);
    // start() returns at once, so the wait of up to 60 s has to come before the exit code and the
    // error text are read.
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

void TestRenderCommand::rendersPdfAndPageImages()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("invoice.pdf"));
    const Result r = runCommand(
        {QStringLiteral("--invoice"),
         torv::test::samplePath(QStringLiteral("invoice_worked_example.json")),
         QStringLiteral("--settings"), torv::test::samplePath(QStringLiteral("settings_shop.json")),
         QStringLiteral("--out"), out, QStringLiteral("--png-dir"),
         dir.filePath(QStringLiteral("pages"))});
    QCOMPARE(r.exitCode, 0);
    QFile pdf(out);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    QVERIFY(torv::test::pdfText(bytes).contains(QLatin1String("INV-20261214-0001")));
    const QImage page(dir.filePath(QStringLiteral("pages/page-1.png")));
    // From 72 to 96 units an inch: 595.2755905511812 * 96 / 72 = 793.70, rounded to 794 pixels. A
    // QImage whose file is missing has width 0, so this also shows that the page was written.
    QCOMPARE(page.width(), qRound(595.2755905511812 * 96 / 72));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pages/page-2.png"))));
}

void TestRenderCommand::badInputFailsClearly_data()
{
    QTest::addColumn<QString>("invoiceText");
    QTest::addColumn<QString>("settingsText");
    QTest::addColumn<bool>("missingInvoice");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString settings = QStringLiteral("{}");
    const QString invoice = QStringLiteral(R"({"invoiceNumber":"INV-1","items":[]})");
    // The invoice text of this row goes unused: the flag keeps the file from being written.
    QTest::newRow("missing invoice file")
        << invoice << settings << true << 2 << QStringLiteral("cannot open invoice file");
    QTest::newRow("invoice not JSON")
        << QStringLiteral("{oops") << settings << false << 2 << QStringLiteral("not valid JSON");
    QTest::newRow("invoice is an array") << QStringLiteral("[]") << settings << false << 2
                                         << QStringLiteral("does not hold a JSON object");
    // This row and the next hold well-formed JSON objects, so they get past the first two checks
    // and fail on their content.
    QTest::newRow("invoice value of the wrong type")
        << QStringLiteral(R"({"invoiceNumber":7})") << settings << false << 2
        << QStringLiteral("is not a stored invoice");
    QTest::newRow("line without id")
        << QStringLiteral(R"({"items":[{"description":"x"}]})") << settings << false << 2
        << QStringLiteral("is not a stored invoice");
    QTest::newRow("settings of the wrong type")
        << invoice << QStringLiteral(R"({"template":{"showLogo":"yes"}})") << false << 2
        << QStringLiteral("is not studio settings");
    QTest::newRow("empty settings file")
        << invoice << QString() << false << 2 << QStringLiteral("not valid JSON");
}

void TestRenderCommand::badInputFailsClearly()
{
    QFETCH(QString, invoiceText);
    QFETCH(QString, settingsText);
    QFETCH(bool, missingInvoice);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QString& content) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content.toUtf8());
    };
    if (!missingInvoice)
        write(QStringLiteral("invoice.json"), invoiceText);
    write(QStringLiteral("settings.json"), settingsText);
    const QString out = dir.filePath(QStringLiteral("out.pdf"));
    const Result r =
        runCommand({QStringLiteral("--invoice"), dir.filePath(QStringLiteral("invoice.json")),
                    QStringLiteral("--settings"), dir.filePath(QStringLiteral("settings.json")),
                    QStringLiteral("--out"), out});
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.errors.contains(message), qPrintable(r.errors));
    QVERIFY(!QFile::exists(out));

    // Without --out the run ends with 1, not the 2 of bad data. It repeats for each row, also
    // where the invoice file is missing or broken, so the arguments have to be checked before the
    // file is.
    const Result usage =
        runCommand({QStringLiteral("--invoice"), dir.filePath(QStringLiteral("invoice.json"))});
    QCOMPARE(usage.exitCode, 1);
    QVERIFY(usage.errors.contains(QLatin1String("required")));
}
