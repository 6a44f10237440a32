/*
 * Renders check-in slips and bag labels to PDF bytes and reads them back: page count, page size,
 * text and QR code. Most tests combine the fixed sampleJob() with optionsFor() a given paper, and
 * the last prints a job that went through the shop's records. The QR check hands the PDF to the
 * command line tools pdftoppm and zbarimg, so both must be installed where these tests run.
 */
#include "features/jobs/slip/job_slip_pdf.h"
#include "jobs_fixture.h"
#include "pdf_probe.h"
#include "test_classes.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace torv;
using namespace torv::test;

// Lets QtTest carry the enum in data columns and QFETCH. The macro specialises a Qt template, so
// it stands at global scope and ahead of the first use.
Q_DECLARE_METATYPE(torv::SlipPaper)

namespace {

// What a phone camera reads from the QR codes of page 1 (poppler renders, zbar decodes).
// The texts of the QR codes on the first page, as a scanner reads them. A small code on A4 is
// read again from a finer page image when the first reading finds none.
QStringList qrTexts(const QByteArray& pdf)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("slip.pdf"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size())
        return {};
    // Closing flushes the buffered bytes, so that the other process sees the whole file.
    out.close();
    // A QR module 0.5 mm wide covers about 4 pixels at 200 dpi and 8 at 400. The coarse image is
    // tried first because it is quicker to render and decode.
    for (const char* dpi : {"200", "400"}) {
        QProcess render;
        // With -singlefile, pdftoppm renders one page and adds no page number to the name. The
        // result is "page.png", the name the decoder is given below, and a second pass overwrites
        // it.
        render.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QLatin1String(dpi), QStringLiteral("-png"),
                      QStringLiteral("-singlefile"), file, dir.filePath(QStringLiteral("page"))});
        // False when the tool could not start or ran for more than a minute. The empty list then
        // fails the caller's comparison.
        if (!render.waitForFinished(60000))
            return {};
        QProcess decode;
        decode.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"),
                                                 dir.filePath(QStringLiteral("page.png"))});
        if (!decode.waitForFinished(60000))
            return {};
        // With --raw, zbarimg prints the bare content of each code on a line of its own. Skipping
        // empty parts drops the piece after the final newline.
        const QStringList found = QString::fromUtf8(decode.readAllStandardOutput())
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// The dates are fixed, so the printed text can be compared word for word on any day.
RepairJob sampleJob()
{
    RepairJob job;
    job.id = 1;
    job.number = QStringLiteral("JOB-0042");
    // These braces fill the fields by position, so reordering the members of the struct would
    // silently move the texts.
    job.customer = {QStringLiteral("Ana Ruiz"),
                    QStringLiteral("+34 600 111 222"),
                    QStringLiteral("ana@example.org"),
                    {}};
    job.device = {QStringLiteral("Google"), QStringLiteral("Pixel 8"),
                  QStringLiteral("356789104512345"), QStringLiteral("scratched back"),
                  QStringLiteral("case and SIM tray")};
    job.problem = QStringLiteral("Battery drains by noon");
    job.technician = QStringLiteral("Marta");
    job.checkedInAt = QDateTime(QDate(2027, 1, 2), QTime(9, 30));
    job.promisedOn = QDate(2027, 1, 4);
    return job;
}

// The terms differ from the shop default, so finding them on a slip proves that the option was
// used.
JobSlipOptions optionsFor(SlipPaper paper)
{
    JobSlipOptions options;
    options.paper = paper;
    options.shop.businessName = QStringLiteral("Fix-It Corner");
    options.shop.phone = QStringLiteral("+34 910 000 000");
    options.shop.taxNumber = QStringLiteral("B12345678");
    options.terms = QStringLiteral("Unclaimed devices are kept for 90 days.");
    return options;
}

} // namespace

// The papers of a check-in, read back as a customer's viewer and a phone camera read them.
class SlipTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checkInSlipReadsBack_data()
    {
        QTest::addColumn<SlipPaper>("paper");
        QTest::addColumn<double>("widthMm");
        QTest::newRow("80 mm roll") << SlipPaper::Thermal80 << 80.0;
        QTest::newRow("58 mm roll") << SlipPaper::Thermal58 << 58.0;
        QTest::newRow("A4") << SlipPaper::A4 << 210.0;
    }
    void checkInSlipReadsBack()
    {
        QFETCH(SlipPaper, paper);
        QFETCH(double, widthMm);
        const QByteArray pdf = JobSlipPdf::checkInSlip(sampleJob(), optionsFor(paper));
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(pdfPageCount(pdf), 1);
        // Points are turned back into millimetres: 58 mm is about 164.4 points, and 164.4 / 72 *
        // 25.4 gives 58 again. Rounding absorbs fractions of a point.
        QCOMPARE(qRound(pdfPageSize(pdf).width() / 72.0 * 25.4), qRound(widthMm));
        const QString text = squeezed(pdfText(pdf, false));
        for (const char* expected :
             {"Fix-It Corner", "+34 910 000 000", "Tax/VAT No. B12345678", "REPAIR CHECK-IN",
              "JOB-0042", "Checked in 2027-01-02 09:30", "Promised 2027-01-04", "Ana Ruiz",
              "+34 600 111 222", "Google Pixel 8", "356789104512345", "scratched back",
              "case and SIM tray", "Battery drains by noon", "Marta",
              "Unclaimed devices are kept for 90 days.", "Customer signature"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)),
                     qPrintable(QStringLiteral("missing \"%1\" in: %2")
                                    .arg(QString::fromUtf8(expected), text)));
        // Exactly one code is expected, and it holds the bare job number.
        QCOMPARE(qrTexts(pdf), QStringList{QStringLiteral("JOB-0042")});
    }

    void blankTermsPrintTheShopDefault()
    {
        JobSlipOptions options = optionsFor(SlipPaper::Thermal80);
        // Spaces only, not an empty string: the terms have to be trimmed before they are judged
        // blank.
        options.terms = QStringLiteral("  ");
        const QString text =
            squeezed(pdfText(JobSlipPdf::checkInSlip(sampleJob(), options), false));
        QVERIFY(text.contains(QStringLiteral("Bring this receipt to collect the device.")));
    }

    void optionsFollowTheInvoiceSettings_data()
    {
        // The preset travels as an int and is cast back in the test; only SlipPaper is declared as
        // a meta type above.
        QTest::addColumn<int>("invoicePaper");
        QTest::addColumn<SlipPaper>("slipPaper");
        QTest::newRow("80 mm roll") << int(PaperPresetKind::Thermal80) << SlipPaper::Thermal80;
        QTest::newRow("58 mm roll") << int(PaperPresetKind::Thermal58) << SlipPaper::Thermal58;
        QTest::newRow("A4") << int(PaperPresetKind::A4) << SlipPaper::A4;
        // An invoice paper with no slip of its own falls back to the full-page slip.
        QTest::newRow("Letter prints the A4 slip") << int(PaperPresetKind::Letter) << SlipPaper::A4;
    }
    void optionsFollowTheInvoiceSettings()
    {
        QFETCH(int, invoicePaper);
        QFETCH(SlipPaper, slipPaper);
        InvoiceSettings settings = InvoiceSettings::defaults();
        // The template's paper decides the slip's paper, while the shop name and default terms are
        // carried over and checked in the printed text.
        settings.templateConfig.paper.kind = static_cast<PaperPresetKind>(invoicePaper);
        settings.shop.businessName = QStringLiteral("Fix-It Corner");
        settings.defaultTermsText = QStringLiteral("Collect within 30 days.");
        const JobSlipOptions options = JobSlipOptions::fromSettings(settings);
        QCOMPARE(options.paper, slipPaper);
        const QString text =
            squeezed(pdfText(JobSlipPdf::checkInSlip(sampleJob(), options), false));
        QVERIFY(text.contains(QStringLiteral("Fix-It Corner")));
        QVERIFY(text.contains(QStringLiteral("Collect within 30 days.")));
    }

    void aThermalSlipIsAsLongAsItsContent()
    {
        const RepairJob job = sampleJob();
        JobSlipOptions shortTerms = optionsFor(SlipPaper::Thermal80);
        JobSlipOptions longTerms = shortTerms;
        // Thirty characters repeated forty times give 1200, enough to wrap over many lines on an
        // 80 mm roll.
        longTerms.terms = QString(QStringLiteral("A long condition of the shop. ")).repeated(40);
        const double shortHeight = pdfPageSize(JobSlipPdf::checkInSlip(job, shortTerms)).height();
        const double longHeight = pdfPageSize(JobSlipPdf::checkInSlip(job, longTerms)).height();
        // Heights are in points, so the longer slip must gain more than 100 / 72 * 25.4, about 35
        // mm.
        QVERIFY2(longHeight > shortHeight + 100, qPrintable(QString::number(longHeight)));
        // Still one strip of paper, never cut into pages.
        QCOMPARE(pdfPageCount(JobSlipPdf::checkInSlip(job, longTerms)), 1);
    }

    void bagLabel_data()
    {
        QTest::addColumn<SlipPaper>("paper");
        QTest::addColumn<double>("widthMm");
        QTest::newRow("80 mm") << SlipPaper::Thermal80 << 80.0;
        QTest::newRow("58 mm") << SlipPaper::Thermal58 << 58.0;
        // A label does not follow the shop onto A4 but falls back to the 80 mm roll.
        QTest::newRow("A4 shop: the label still on the roll") << SlipPaper::A4 << 80.0;
    }
    void bagLabel()
    {
        QFETCH(SlipPaper, paper);
        QFETCH(double, widthMm);
        const QByteArray pdf = JobSlipPdf::bagLabel(sampleJob(), optionsFor(paper));
        QCOMPARE(pdfPageCount(pdf), 1);
        const QSizeF size = pdfPageSize(pdf);
        QCOMPARE(qRound(size.width() / 72.0 * 25.4), qRound(widthMm));
        // An 80 mm label must stay under 120 mm in height, and a 58 mm one under 87 mm.
        QVERIFY(size.height() < size.width() * 1.5); // a label, not a receipt
        const QString text = squeezed(pdfText(pdf, false));
        // Only the start of the problem is looked for, so the test does not demand the full
        // sentence on a label.
        for (const char* expected : {"JOB-0042", "Ana Ruiz", "Google Pixel 8", "Battery drains",
                                     "case and SIM tray", "Due 2027-01-04"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));
        QCOMPARE(qrTexts(pdf), QStringList{QStringLiteral("JOB-0042")});
    }

    void aJobFromTheRecordsPrints()
    {
        JobsShop s;
        const RepairJob job =
            *s.jobs->checkIn(phoneJob("Ana", "600 111 222", "Pixel 8", "battery"));
        // The job is fetched again by id, so the slip is printed from what the records return and
        // not from the copy checkIn gave back.
        const QByteArray pdf =
            JobSlipPdf::checkInSlip(*s.jobs->job(job.id), optionsFor(SlipPaper::Thermal58));
        QCOMPARE(qrTexts(pdf), QStringList{QStringLiteral("JOB-0001")});
        // The stem has no file extension; whoever writes the file has to add it.
        QCOMPARE(JobSlipPdf::fileStem(job), QStringLiteral("Job_JOB-0001"));
    }
};

TORV_TEST_CLASS(SlipTest);

#include "slip_test.moc"
