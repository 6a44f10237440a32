/*
 * Exercises the jobs list page, its billing and printing actions and the check-in dialog through
 * their widgets, which are found by object name. Each test builds its own JobsShop, so nothing
 * carries over from one to the next, and the page reports back through callbacks that count how
 * often they ran. A test acts on a widget, then reads the result from table cells, visible labels,
 * the invoice draft or a printed PDF. Where a click opens a modal question, the answer has to be
 * queued before the click.
 */
#include "core/theme/theme_runtime.h"
#include "features/invoice/screens/studio_platform.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/jobs/page/check_in_dialog.h"
#include "features/jobs/page/jobs_screen.h"
#include "jobs_fixture.h"
#include "pdf_probe.h"
#include "test_classes.h"
#include "ui/common/themed_label.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace torv;
using namespace torv::test;

namespace {

// The texts come in row order, so comparing the result with a list checks the sorting as well as
// the content. QTableWidget returns null for a cell without an item, so each row needs an item in
// the column asked for.
QStringList column(const QTableWidget& table, int c)
{
    QStringList out;
    for (int r = 0; r < table.rowCount(); ++r)
        out << table.item(r, c)->text();
    return out;
}

// Visibility is asked relative to the screen, because some tests never show it. Plain isVisible()
// would then be false for every label, while isVisibleTo() still leaves out the labels the page
// has hidden.
QStringList labelTexts(const QWidget& screen)
{
    QStringList out;
    for (const ThemedLabel* label : screen.findChildren<ThemedLabel*>())
        if (label->isVisibleTo(&screen))
            out << label->plainText();
    return out;
}

// The print dialog answered with "print to file": everything after the choice runs for real.
class FileChooser final : public StudioChoosers {
public:
    explicit FileChooser(QString path)
        : m_path(std::move(path))
    {
    }
    // Keeps what the page passed in for later assertions and names only an output file in the
    // request, so no dialog appears and the print job is written to m_path.
    std::optional<PrintRequest> choosePrinter(QWidget*, const PdfPageFormat& format,
                                              const QString& name) override
    {
        lastFormat = format;
        lastName = name;
        PrintRequest request;
        request.outputFile = m_path;
        return request;
    }
    // An empty optional stands for no path chosen; the print test takes the choosePrinter route.
    std::optional<QString> chooseSavePath(QWidget*, const QString&) override { return {}; }

    // Holds the values of the latest choosePrinter call, so it means something only after a print
    // button was clicked.
    PdfPageFormat lastFormat;
    QString lastName;

private:
    QString m_path;
};

} // namespace

// The jobs list page over the fortnight's jobs: what it shows follows the controller, the
// search and the filter.
class JobsScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheDayAndFilters()
    {
        JobsShop s;
        fillFortnight(s);
        int backs = 0;
        // The callback holds a reference to the counter, which is declared before the screen and
        // so outlives it.
        JobsScreen screen(*s.jobs, [&backs] { ++backs; });
        screen.resize(1000, 700);
        auto* table = screen.findChild<QTableWidget*>(QStringLiteral("jobsTable"));
        auto* search = screen.findChild<QLineEdit*>(QStringLiteral("jobsSearch"));
        auto* filter = screen.findChild<QComboBox*>(QStringLiteral("jobsFilter"));
        QVERIFY(table && search && filter);

        const QStringList labels = labelTexts(screen);
        // The labels are joined because this text may be only part of a longer one. The two checks
        // below use the list itself and need a label that matches in full.
        QVERIFY2(labels.join('|').contains(QStringLiteral("Repairing 1")),
                 qPrintable(labels.join('|')));
        QVERIFY(labels.contains(QStringLiteral("1 overdue")));
        QVERIFY(labels.contains(QStringLiteral("5 jobs")));
        QCOMPARE(table->rowCount(), 5);

        QTest::keyClicks(search, QStringLiteral("pixel"));
        QCOMPARE(column(*table, 0), (QStringList{"JOB-0004", "JOB-0001"}));
        // Typing adds to what is already there, so the search is now "pixelzzz" and no job matches
        // it.
        QTest::keyClicks(search, QStringLiteral("zzz"));
        QCOMPARE(table->rowCount(), 0);
        QVERIFY(labelTexts(screen).contains(QStringLiteral("No jobs match.")));
        // The search has to be empty again before the filter is tried; "pixelzzz" left in place
        // could keep the table empty under any filter.
        search->clear();

        // The entry is looked up by its visible text. A renamed entry gives index -1, which
        // selects nothing, and the row check below then fails.
        filter->setCurrentIndex(filter->findText(QStringLiteral("Overdue")));
        QCOMPARE(column(*table, 0), QStringList{"JOB-0001"});
        QVERIFY(table->item(0, 5)->text().endsWith(QStringLiteral("overdue")));
        // The expected colour is taken from the current theme, so the check holds under whichever
        // theme is active.
        QCOMPARE(table->item(0, 5)->foreground().color(),
                 currentTheme().color(ColorRole::ErrorInk));
        filter->setCurrentIndex(filter->findText(QStringLiteral("Open jobs")));
        QCOMPARE(table->rowCount(), 4);

        // A change made elsewhere shows at once: Ana's repair is done, nothing is overdue.
        QVERIFY(s.jobs->changeStatus(s.jobs->page({}).rows.at(3).id, JobStatus::Ready));
        // The filter still stands at "Open jobs", so both ready jobs counted here are open ones,
        // the job just changed among them. The row changed above was picked from the controller's
        // own unfiltered page, not from the table.
        QCOMPARE(column(*table, 4).count(QStringLiteral("Ready")), 2);
        QVERIFY(!labelTexts(screen).contains(QStringLiteral("1 overdue")));

        screen.findChild<QAbstractButton*>(QStringLiteral("back"))->click();
        QCOMPARE(backs, 1);
    }

    void billsTheSelectedJob()
    {
        JobsShop s;
        fillFortnight(s);
        int studioOpened = 0;
        // The second argument, the way back, is left empty, as this test never leaves the page.
        JobsScreen screen(*s.jobs, {}, [&studioOpened] { ++studioOpened; });
        auto* table = screen.findChild<QTableWidget*>(QStringLiteral("jobsTable"));
        auto* bill = screen.findChild<QPushButton*>(QStringLiteral("billJob"));
        auto* move = screen.findChild<QPushButton*>(QStringLiteral("moveJob"));
        QVERIFY(!bill->isEnabled() && !move->isEnabled()); // nothing selected
        // The row is found by job number, so the test does not depend on how the list is sorted.
        const int cem = int(column(*table, 0).indexOf(QStringLiteral("JOB-0003")));
        table->selectRow(cem);
        QVERIFY(bill->isEnabled() && move->isEnabled());
        // The selection survives a re-read of the list.
        s.jobs->setToday(QDate::currentDate());
        // Compared by job number, not by row index: after a re-read the same index could belong to
        // another job.
        QCOMPARE(table->selectedItems().first()->text(), QStringLiteral("JOB-0003"));
        // The shop's draft has not been touched, so the bill starts at once. Over a draft already
        // begun, this click would stop at the question tested below.
        bill->click();
        QCOMPARE(studioOpened, 1);
        const Invoice& draft = s.shop.draft->invoice();
        QCOMPARE(draft.referenceNumber, QStringLiteral("JOB-0003"));
        QCOMPARE(draft.device.model, QStringLiteral("Galaxy S21"));
        QCOMPARE(draft.validItems().first().description, QStringLiteral("Charging Port Repair"));
        // A returned device has nowhere to go.
        table->selectRow(int(column(*table, 0).indexOf(QStringLiteral("JOB-0005"))));
        QVERIFY(!move->isEnabled());
    }

    // Over an invoice the studio began and never issued, "Bill this repair" asks first: only
    // the confirm button replaces it; Cancel, Esc and Enter (Cancel is the default) keep it.
    void billingOverAnUnissuedInvoiceAsksFirst_data()
    {
        // An answer is the object name of the dialog button to click, except for "escape" and
        // "enter", which the test turns into key presses.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("billed");
        QTest::newRow("start the bill") << QStringLiteral("startBill") << true;
        QTest::newRow("cancel") << QStringLiteral("cancel") << false;
        QTest::newRow("escape") << QStringLiteral("escape") << false;
        QTest::newRow("enter") << QStringLiteral("enter") << false;
    }
    void billingOverAnUnissuedInvoiceAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, billed);
        JobsShop s;
        fillFortnight(s);
        // Starts the unissued invoice that the question protects. Its customer, "Walk-in", shows
        // at the end whether it was kept.
        s.shop.fillDraft("Walk-in", "0170 555", 1500);
        int studioOpened = 0;
        JobsScreen screen(*s.jobs, {}, [&studioOpened] { ++studioOpened; });
        screen.show();
        auto* table = screen.findChild<QTableWidget*>(QStringLiteral("jobsTable"));
        table->selectRow(int(column(*table, 0).indexOf(QStringLiteral("JOB-0003"))));
        bool asked = false;
        // Queued before the click because the modal dialog runs its own event loop inside click().
        // The zero timer fires in that loop and answers the dialog; queued after the click, it
        // would come too late, as click() returns only once the dialog has closed.
        QTimer::singleShot(0, &screen, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // The name is recorded but does not decide whether to answer. A dialog with another
            // name is still dealt with below, and the test fails afterwards on "asked".
            asked = dialog && dialog->objectName() == QStringLiteral("confirmBillOverDraft");
            if (!dialog)
                return;
            if (answer == QStringLiteral("escape"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else if (answer == QStringLiteral("enter"))
                QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
            else
                dialog->findChild<QPushButton*>(answer)->click();
        });
        screen.findChild<QPushButton*>(QStringLiteral("billJob"))->click();
        // Checked first, since the "cancel" rows would also find an unchanged draft if no question
        // had appeared at all.
        QVERIFY(asked);
        QCOMPARE(studioOpened, billed ? 1 : 0);
        // JOB-0003 belongs to Cem, so his name in the draft means the bill replaced the walk-in
        // invoice.
        QCOMPARE(s.shop.draft->invoice().customer.name,
                 billed ? QStringLiteral("Cem") : QStringLiteral("Walk-in"));
    }

    void printsTheSlipAndTheLabel_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // QtTest stores a plain literal in a row as a QString, which matches the column types
        // above.
        QTest::newRow("slip") << "printSlip"
                              << "Job_JOB-0001"
                              << "REPAIR CHECK-IN";
        QTest::newRow("bag label") << "printLabel"
                                   << "Job_JOB-0001_label"
                                   << "Due ";
    }
    void printsTheSlipAndTheLabel()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, text);
        JobsShop s;
        fillFortnight(s);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("slip.pdf"));
        FileChooser chooser(path);
        JobsScreen screen(*s.jobs, {});
        auto* print = screen.findChild<QPushButton*>(button);
        // isHidden() is true only for a widget that was itself hidden. The screen is not shown
        // here, so !isVisible() would hold even for a button on offer.
        QVERIFY(print->isHidden()); // no printing without the print dialog
        screen.enablePrinting(chooser, *s.shop.settings);
        auto* table = screen.findChild<QTableWidget*>(QStringLiteral("jobsTable"));
        table->selectRow(int(column(*table, 0).indexOf(QStringLiteral("JOB-0001"))));
        print->click();
        QCOMPARE(chooser.lastName, name);
        // The invoices print on A4 by default: so does the slip; the label stays on the roll.
        QCOMPARE(qRound(chooser.lastFormat.width / 72.0 * 25.4), button == "printSlip" ? 210 : 80);
        // Polls for the file while events are processed, so printing need not be finished when
        // click() returns.
        QTRY_VERIFY(QFile::exists(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString printed = squeezed(pdfText(file.readAll(), false));
        QVERIFY2(printed.contains(QStringLiteral("JOB-0001")), qPrintable(printed));
        QVERIFY(printed.contains(text));
        QVERIFY(printed.contains(QStringLiteral("Pixel 8")));
    }

    void checkInDialogKeepsWhatWasTyped()
    {
        JobsShop s;
        CheckInDialog dialog(*s.jobs);
        // Fills a field by object name, whichever of the two editor kinds it is. A name that
        // matches neither records a failure, though QFAIL leaves only this lambda and the test
        // body runs on.
        const auto type = [&dialog](const char* name, const QString& text) {
            if (auto* line = dialog.findChild<QLineEdit*>(QString::fromLatin1(name)))
                line->setText(text);
            else if (auto* box = dialog.findChild<QPlainTextEdit*>(QString::fromLatin1(name)))
                box->setPlainText(text);
            else
                QFAIL(name);
        };
        type("customerName", QStringLiteral("Ana Ruiz"));
        type("customerPhone", QStringLiteral("+34 600 111 222"));
        type("deviceBrand", QStringLiteral("Google"));
        type("deviceModel", QStringLiteral("Pixel 8"));
        type("deviceSerial", QStringLiteral("356789104512345"));
        auto* checkIn = dialog.findChild<QPushButton*>(QStringLiteral("checkIn"));
        // Every field typed so far is valid, so the missing problem is the only reason to refuse.
        checkIn->click();
        // No problem given: refused, shown, nothing lost, nothing numbered.
        auto* error = dialog.findChild<ThemedLabel*>(QStringLiteral("checkInError"));
        QVERIFY(error->isVisibleTo(&dialog));
        QVERIFY(error->plainText().contains(QStringLiteral("problem")));
        QCOMPARE(dialog.input().device.serial, QStringLiteral("356789104512345"));
        QVERIFY(!dialog.checkedIn());
        type("problem", QStringLiteral("Battery drains by noon"));
        checkIn->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The first number of a fresh shop: the refused attempt above did not use one up.
        QCOMPARE(dialog.checkedIn()->number, QStringLiteral("JOB-0001"));
        // Read from the controller, not from the dialog, to show that the typed serial reached the
        // stored job.
        QCOMPARE(s.jobs->job(dialog.checkedIn()->id)->device.serial,
                 QStringLiteral("356789104512345"));
        // The test never enters a date, so the promised day comes from the check-in itself.
        QVERIFY(s.jobs->job(dialog.checkedIn()->id)->promisedOn);
    }
};

TORV_TEST_CLASS(JobsScreenTest);

#include "jobs_screen_test.moc"
