/*
 * Runs the invoice rendering program as a separate process and judges it by its exit code, its
 * error output and the files it leaves. The expected codes are 0 for success, 1 for refused
 * arguments or outputs, and 2 for an input that cannot be used. CommandFiles prepares a folder of
 * good and awkward paths: create() has to succeed first, resolve() then turns "@name" arguments
 * into paths there, and two snapshot() lists around a run show whether it changed anything. The
 * data rows are built before that folder exists, which is why they use the "@" form.
 */
#include "render_command_test.h"
#include "test_classes.h"

#include "invoice_fixtures.h"
#include "pdf_probe.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Result {
    // Stays -1 for a run without a usable exit code, so it matches none of the codes the tests
    // expect.
    int exitCode = -1;
    QString errors;
};

// Waits up to 60 seconds. A program that cannot be started ends in the same branch as one that
// hangs, since waitForFinished() returns false for both.
Result runCommand(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(TORV_RENDER_INVOICE_BIN), args);
    if (!process.waitForFinished(60000)) {
        // A hang (a pipe read, a layout that never ends) fails the row instead of the program.
        process.kill();
        // Collects the killed process, so that the QProcess is not destroyed while its program is
        // still running.
        process.waitForFinished();
        return {-1, QStringLiteral("did not finish")};
    }
    // After a crash exitCode() has no meaning, so the exit status is asked first and a crash
    // becomes -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

// An existing file is emptied first. The result is true if the file opened and write() reported
// the full length.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same empty array as an empty file, so callers compare the
// contents with something known.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The sample settings with one change made to their JSON.
QByteArray settingsWith(const std::function<void(QJsonObject&)>& change)
{
    // The change works on the parsed object through a reference, and whatever it leaves there is
    // written out as the new settings.
    QJsonObject settings =
        QJsonDocument::fromJson(torv::test::readSample(QStringLiteral("settings_shop.json")))
            .object();
    change(settings);
    return QJsonDocument(settings).toJson();
}

// Replaces the whole paper object, so keys of the sample's paper that are not given here are gone.
// QJsonObject hands out nested objects as copies; without inserting the template again the change
// would be lost.
QJsonObject withPaper(QJsonObject settings, const QJsonObject& paper)
{
    QJsonObject tmpl = settings.value(QLatin1String("template")).toObject();
    tmpl.insert(QLatin1String("paper"), paper);
    settings.insert(QLatin1String("template"), tmpl);
    return settings;
}

// A folder holding every kind of path the command may be handed: the two sample inputs,
// settings with impossible paper or a logo, an input above the size limit, a named pipe,
// a folder, and links to the inputs.
struct CommandFiles {
    // Removes the folder with its contents when the struct goes out of scope, so the paths it gave
    // out are valid no longer than that.
    QTemporaryDir dir;

    // The steps are joined with &&, so the first failure ends the work and returns false, leaving
    // a half-filled folder; callers verify the result before going on. Order matters for the hard
    // link at the end, which needs settings.json to exist already.
    bool create()
    {
        const QString logo = path(QStringLiteral("logo.png"));
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // Valid JSON, padded with spaces to one byte past 8 MiB: only the size is wrong.
        QByteArray big = torv::test::readSample(QStringLiteral("invoice_worked_example.json"));
        // The total comes to 8388609 bytes: a sample of 3000 bytes would get 8385609 spaces. JSON
        // allows white space after the value, so the padding leaves the document valid.
        big.append(QByteArray(8 * 1024 * 1024 + 1 - big.size(), ' '));
        return dir.isValid() &&
               QFile::copy(torv::test::samplePath(QStringLiteral("invoice_worked_example.json")),
                           path(QStringLiteral("invoice.json"))) &&
               QFile::copy(torv::test::samplePath(QStringLiteral("settings_shop.json")),
                           path(QStringLiteral("settings.json"))) &&
               writeFile(path(QStringLiteral("margin.json")), settingsWith([](QJsonObject& s) {
                             s = withPaper(s, {{QStringLiteral("kind"), QStringLiteral("a4")},
                                               {QStringLiteral("marginMm"), 1e9}});
                         })) &&
               writeFile(path(QStringLiteral("negative-margin.json")),
                         settingsWith([](QJsonObject& s) {
                             s = withPaper(s, {{QStringLiteral("kind"), QStringLiteral("a4")},
                                               {QStringLiteral("marginMm"), -50}});
                         })) &&
               writeFile(path(QStringLiteral("tiny-margin.json")), settingsWith([](QJsonObject& s) {
                             // The paper size itself is allowed here; the margins are what is too
                             // large, as 3 mm on both sides leave 14 of the 20 mm.
                             s = withPaper(s, {{QStringLiteral("kind"), QStringLiteral("custom")},
                                               {QStringLiteral("customWidthMm"), 20},
                                               {QStringLiteral("customHeightMm"), 150},
                                               {QStringLiteral("marginMm"), 3}});
                         })) &&
               writeFile(path(QStringLiteral("tiny.json")), settingsWith([](QJsonObject& s) {
                             // Here the sheet is below the smallest custom size of 20 mm, so the
                             // refusal concerns the paper and not its margin.
                             s = withPaper(s, {{QStringLiteral("kind"), QStringLiteral("custom")},
                                               {QStringLiteral("customWidthMm"), 10},
                                               {QStringLiteral("customHeightMm"), 10},
                                               {QStringLiteral("marginMm"), 1}});
                         })) &&
               image.save(logo) &&
               writeFile(path(QStringLiteral("logo-settings.json")),
                         settingsWith([&](QJsonObject& s) {
                             // Taken out, changed and put back for the same reason as the template
                             // in withPaper.
                             QJsonObject shop = s.value(QLatin1String("shop")).toObject();
                             shop.insert(QLatin1String("logoPath"), logo);
                             s.insert(QLatin1String("shop"), shop);
                         })) &&
               writeFile(path(QStringLiteral("big.json")), big) &&
               ::mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0600) == 0 &&
               QDir(dir.path()).mkdir(QStringLiteral("folder")) &&
               QDir(dir.path()).mkdir(QStringLiteral("sub")) &&
               QFile::link(path(QStringLiteral("invoice.json")),
                           path(QStringLiteral("link.json"))) &&
               ::link(QFile::encodeName(path(QStringLiteral("settings.json"))).constData(),
                      QFile::encodeName(path(QStringLiteral("hard.json"))).constData()) == 0;
    }

    // Joins the name to the folder without checking that it exists, so it serves for outputs still
    // to be written too. Parts such as "sub/.." are kept as they are, which one of the rows relies
    // on.
    QString path(const QString& name) const { return dir.filePath(name); }

    // "@name" is a file of this folder; any other argument is taken as it is.
    QStringList resolve(const QStringList& args) const
    {
        QStringList out;
        for (const QString& a : args)
            out.append(a.startsWith(u'@') ? path(a.mid(1)) : a);
        return out;
    }

    // Every entry with its kind and contents, to show that a refused run changed nothing.
    QStringList snapshot() const
    {
        QStringList out;
        // QDir::System brings in the named pipe, which the listing would otherwise leave out.
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString entry = it.next();
            const QFileInfo info(entry);
            QString line = entry + QLatin1Char(' ');
            // The link test comes first because isDir() and isFile() follow a link to its target.
            // The pipe has to be sorted out before the last branch: opening it for reading would
            // block, as nothing writes to it.
            if (info.isSymLink())
                line += QStringLiteral("link ") + info.symLinkTarget();
            else if (info.isDir())
                line += QStringLiteral("dir");
            else if (!info.isFile())
                line += QStringLiteral("special");
            else
                line += QString::fromLatin1(
                    QCryptographicHash::hash(readFile(entry), QCryptographicHash::Sha256).toHex());
            out.append(line);
        }
        // A directory is listed in no fixed order, so without sorting two lists of the same folder
        // could differ.
        out.sort();
        return out;
    }
};

} // namespace

// The "pages" folder is not made beforehand, so the command has to create it.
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
    // The A4 width of 595.28 points gives 793.7 pixels at 96 dpi, rounded to 794. No --dpi is
    // passed, so this also fixes the default resolution.
    QCOMPARE(page.width(), qRound(595.2755905511812 * 96 / 72));
    // The page images are numbered from 1, and the worked example has to fit on one page.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pages/page-2.png"))));
}

void TestRenderCommand::badInputFailsClearly_data()
{
    QTest::addColumn<QString>("invoiceText");
    QTest::addColumn<QString>("settingsText");
    QTest::addColumn<bool>("missingInvoice");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // The plain halves of a row: a row swaps one of them for a bad text, or leaves the invoice
    // file out, so that the message can be traced to one cause.
    const QString settings = QStringLiteral("{}");
    const QString invoice = QStringLiteral(R"({"invoiceNumber":"INV-1","items":[]})");
    QTest::newRow("missing invoice file")
        << invoice << settings << true << 2 << QStringLiteral("cannot open invoice file");
    QTest::newRow("invoice not JSON")
        << QStringLiteral("{oops") << settings << false << 2 << QStringLiteral("not valid JSON");
    QTest::newRow("invoice is an array") << QStringLiteral("[]") << settings << false << 2
                                         << QStringLiteral("does not hold a JSON object");
    QTest::newRow("invoice value of the wrong type")
        << QStringLiteral(R"({"invoiceNumber":7})") << settings << false << 2
        << QStringLiteral("is not a stored invoice");
    QTest::newRow("line without id")
        << QStringLiteral(R"({"items":[{"description":"x"}]})") << settings << false << 2
        << QStringLiteral("is not a stored invoice");
    QTest::newRow("settings of the wrong type")
        << invoice << QStringLiteral(R"({"template":{"showLogo":"yes"}})") << false << 2
        << QStringLiteral("is not studio settings");
    // A null string is written as a file of zero bytes. The file exists, so the complaint is about
    // its JSON and not about opening it.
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
    // QVERIFY inside the lambda leaves just the lambda, though the failure is still recorded. The
    // file is closed when the lambda returns, so its contents are on disk before the command
    // starts.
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

    // With --settings and --out left out the command must stop at its arguments. In the row
    // without an invoice file this still has to give 1 and not 2, so the check comes before any
    // input is opened.
    const Result usage =
        runCommand({QStringLiteral("--invoice"), dir.filePath(QStringLiteral("invoice.json"))});
    QCOMPARE(usage.exitCode, 1);
    QVERIFY(usage.errors.contains(QLatin1String("required")));
}

// Each row breaks one thing and names the exit code and a part of the message. The resolutions at
// the end include values just outside the range, such as 9.99 and 1200.5, besides text and numbers
// that are not finite.
void TestRenderCommand::guardsItsInputsAndOutputs_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    auto run = [](const QString& invoice, const QString& settings, const QString& out,
                  const QStringList& extra = {}) {
        return QStringList{QStringLiteral("--invoice"),  invoice,
                           QStringLiteral("--settings"), settings,
                           QStringLiteral("--out"),      out} +
               extra;
    };
    const QString invoice = QStringLiteral("@invoice.json");
    const QString settings = QStringLiteral("@settings.json");
    const QString out = QStringLiteral("@out.pdf");
    const QString notRegular = QStringLiteral("not a regular file");

    // Inputs: only regular files below the size limit are read; nothing blocks.
    QTest::newRow("invoice is /dev/zero")
        << run(QStringLiteral("/dev/zero"), settings, out) << 2
        << QStringLiteral("invoice file /dev/zero is a device, not a regular file");
    QTest::newRow("invoice is a named pipe")
        << run(QStringLiteral("@pipe"), settings, out) << 2
        << QStringLiteral("is a named pipe, not a regular file");
    // The message is matched by the words "settings file", to show that the refusal names the
    // right one of the two inputs.
    QTest::newRow("settings is a named pipe")
        << run(invoice, QStringLiteral("@pipe"), out) << 2 << QStringLiteral("settings file");
    QTest::newRow("invoice is a folder")
        << run(QStringLiteral("@folder"), settings, out) << 2 << notRegular;
    QTest::newRow("invoice above 8 MiB") << run(QStringLiteral("@big.json"), settings, out) << 2
                                         << QStringLiteral("larger than the limit of 8 MiB");

    // Outputs: never one of the inputs, never anything but a regular file.
    const QString isInput = QStringLiteral("is the input file");
    QTest::newRow("out is the invoice") << run(invoice, settings, invoice) << 1 << isInput;
    // Comparing the two paths as text would miss this one, since "sub/.." leads back to the same
    // folder.
    QTest::newRow("out is the settings, spelt another way")
        << run(invoice, settings, QStringLiteral("@sub/../settings.json")) << 1 << isInput;
    QTest::newRow("out is a symlink to the invoice")
        << run(invoice, settings, QStringLiteral("@link.json")) << 1 << isInput;
    // A hard link is a full name of its own that no path resolution leads back to settings.json;
    // the two are the same file by identity alone.
    QTest::newRow("out is a hard link to the settings")
        << run(invoice, settings, QStringLiteral("@hard.json")) << 1 << isInput;
    // The logo is named inside the settings, so the command has to read those before it can tell
    // that this output is an input. The code is still 1, as the output is at fault.
    QTest::newRow("out is the shop logo")
        << run(invoice, QStringLiteral("@logo-settings.json"), QStringLiteral("@logo.png")) << 1
        << isInput;
    QTest::newRow("out is a named pipe") << run(invoice, settings, QStringLiteral("@pipe")) << 1
                                         << QStringLiteral("is a named pipe");
    // Has no "@", so resolve() passes the real device path on.
    QTest::newRow("out is a device node") << run(invoice, settings, QStringLiteral("/dev/null"))
                                          << 1 << QStringLiteral("--out /dev/null is a device");
    QTest::newRow("out is a folder") << run(invoice, settings, QStringLiteral("@folder")) << 1
                                     << QStringLiteral("is a directory");

    // Paper that leaves nothing to print on.
    // The customizer's text for the same margins.
    QTest::newRow("margin of a billion mm")
        << run(invoice, QStringLiteral("@margin.json"), out) << 2
        << QStringLiteral("paper.marginMm: A margin of 1e+09 mm leaves too little of this 210 × "
                          "297 mm paper to print on: use at most 97 mm.");
    QTest::newRow("margin of -50 mm")
        << run(invoice, QStringLiteral("@negative-margin.json"), out) << 2
        << QStringLiteral("paper.marginMm: Margin must be 0 mm or more.");
    QTest::newRow("3 mm margin on 20 mm wide paper")
        << run(invoice, QStringLiteral("@tiny-margin.json"), out) << 2
        << QStringLiteral("use at most 2 mm.");
    QTest::newRow("custom paper below 20 mm")
        << run(invoice, QStringLiteral("@tiny.json"), out) << 2
        << QStringLiteral("outside 20..2000 x 20..5000 mm");

    // Page image resolution.
    for (const char* dpi : {"nan", "inf", "-inf", "-1", "0", "9.99", "1200.5", "1e9", "ten", ""})
        QTest::addRow("dpi %s", dpi)
            << run(invoice, settings, out, {QStringLiteral("--dpi"), QString::fromLatin1(dpi)}) << 1
            << QStringLiteral("--dpi must be a number from 10 to 1200");
}

void TestRenderCommand::guardsItsInputsAndOutputs()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    CommandFiles files;
    QVERIFY(files.create());
    // Taken after create() and before the run, so any difference later is the command's doing.
    // Each row gets a fresh folder, and none sees the traces of another.
    const QStringList before = files.snapshot();

    const Result r = runCommand(files.resolve(args));
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.errors.contains(message), qPrintable(r.errors));
    // Refused before anything was written: no PDF, no temporary file, every input and the
    // pipe as they were.
    QCOMPARE(files.snapshot(), before);
    // The device lies outside the folder and so outside the snapshot. Had the command renamed a
    // finished file over it, the path would no longer be a character device.
    struct stat devNull {};
    QVERIFY(::stat("/dev/null", &devNull) == 0 && S_ISCHR(devNull.st_mode));
}

void TestRenderCommand::replacesAnExistingOutputWhole()
{
    CommandFiles files;
    QVERIFY(files.create());
    const QString out = files.path(QStringLiteral("out.pdf"));
    QVERIFY(writeFile(out, "an older document"));
    // A second name for the old file: a write in place would change it too, a rename does not.
    const QString kept = files.path(QStringLiteral("kept.pdf"));
    QCOMPARE(::link(QFile::encodeName(out).constData(), QFile::encodeName(kept).constData()), 0);
    // The output path is absolute and has no "@", so resolve() leaves it alone; just the settings
    // differ between the two runs.
    auto render = [&](const QString& settings) {
        return runCommand(
            files.resolve({QStringLiteral("--invoice"), QStringLiteral("@invoice.json"),
                           QStringLiteral("--settings"), settings, QStringLiteral("--out"), out}));
    };

    QCOMPARE(render(QStringLiteral("@settings.json")).exitCode, 0);
    const QByteArray pdf = readFile(out);
    QVERIFY(pdf.startsWith("%PDF"));
    QVERIFY(torv::test::pdfText(pdf).contains(QLatin1String("INV-20261214-0001")));
    QCOMPARE(readFile(kept), QByteArray("an older document"));

    // A failed run leaves the last good document alone, and no temporary file behind.
    const QStringList before = files.snapshot();
    QCOMPARE(render(QStringLiteral("@margin.json")).exitCode, 2);
    QCOMPARE(files.snapshot(), before);
}

TORV_TEST_CLASS(TestRenderCommand);
