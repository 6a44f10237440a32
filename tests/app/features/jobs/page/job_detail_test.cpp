/*
 * Drives the job dialogs and the jobs page as a user would, by clicks, keys and typed text, and
 * compares what they show with what the controller has stored. Widgets are found by object name,
 * so renaming one in the interface breaks these tests. The detail dialog is mostly tested without
 * being shown, which is why visibility is asked relative to the dialog. The two keyboard tests do
 * show the page, because focus and key presses need a real window. Each JobsShop is declared
 * before the widgets that use its controller and so outlives them.
 */
#include "features/jobs/page/check_in_dialog.h"
#include "features/jobs/page/job_detail_dialog.h"
#include "features/jobs/page/jobs_screen.h"
#include "jobs_fixture.h"
#include "test_classes.h"
#include "ui/common/themed_label.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace torv;
using namespace torv::test;

namespace {

// Collects the moves on offer from the button names: "moveTo_diagnosing" loses its seven-character
// prefix and becomes "diagnosing". isVisibleTo() tells whether a button would appear if the dialog
// were shown; isVisible() would be false for every button of an unshown dialog.
QStringList moveButtons(const JobDetailDialog& dialog)
{
    QStringList names;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->objectName().startsWith(QStringLiteral("moveTo_")) &&
            button->isVisibleTo(&dialog))
            names << button->objectName().mid(7);
    // Sorted so that the result does not depend on the order in which the buttons were created.
    names.sort();
    return names;
}

// Gives the label's text without markup. A label that does not exist yields an empty string, which
// then fails the caller's comparison instead of crashing the test.
QString labelText(const JobDetailDialog& dialog, const char* name)
{
    const auto* label = dialog.findChild<ThemedLabel*>(QLatin1String(name));
    return label ? label->plainText() : QString();
}

// Fills a one-line or a multi-line field by object name, so callers need not know which kind it
// is. A name that fits neither fails the test.
void setField(JobDetailDialog& dialog, const char* name, const QString& text)
{
    if (auto* line = dialog.findChild<QLineEdit*>(QLatin1String(name)))
        line->setText(text);
    else if (auto* box = dialog.findChild<QPlainTextEdit*>(QLatin1String(name)))
        box->setPlainText(text);
    else
        QFAIL(name);
}

} // namespace

// Every control the keyboard reaches on `root` that a screen reader could not name.
QStringList unnamedControls(QWidget& root)
{
    QStringList unnamed;
    for (QWidget* w : root.findChildren<QWidget*>()) {
        // Hidden, disabled and unfocusable widgets are out of the keyboard's reach, so they are
        // passed over. A caller has to bring the controls it wants checked into an enabled state
        // first.
        if (!w->isVisibleTo(&root) || w->focusPolicy() == Qt::NoFocus || !w->isEnabled())
            continue;
        // A button's text serves as its name for a screen reader, so only a button without text,
        // such as one with just an icon, needs an accessible name.
        const auto* button = qobject_cast<QAbstractButton*>(w);
        if (!w->accessibleName().isEmpty() || (button && !button->text().isEmpty()))
            continue;
        // The parts of a composite control the composite names (a spin box's line, a scroll
        // area's viewport).
        if (w->parentWidget() && !w->parentWidget()->accessibleName().isEmpty())
            continue;
        // QTableWidget is a QAbstractScrollArea but not a QScrollArea, so a table is not excused
        // here and must have a name.
        if (qobject_cast<QScrollBar*>(w) || qobject_cast<QScrollArea*>(w))
            continue;
        // Reports class and object name, so a failing comparison says which control to look for.
        unnamed << QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()),
                                               w->objectName());
    }
    return unnamed;
}

// A job's details: the moves allowed from where it stands, "Collected" once its invoice is
// paid, corrections kept with "Save changes", refusals shown with nothing typed lost.
class JobDetailTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The object-name endings of the move buttons expected in each status. Both final statuses
    // expect an empty list.
    void offersTheMovesAllowed_data()
    {
        QTest::addColumn<JobStatus>("status");
        QTest::addColumn<QStringList>("moves");
        using S = JobStatus;
        QTest::newRow("checked in")
            << S::CheckedIn << QStringList{"diagnosing", "returnedUnrepaired"};
        QTest::newRow("diagnosing")
            << S::Diagnosing << QStringList{"repairing", "returnedUnrepaired", "waitingForParts"};
        QTest::newRow("waiting for parts")
            << S::WaitingForParts << QStringList{"repairing", "returnedUnrepaired"};
        // Without a paid invoice, "collected" is an ordinary move among the others;
        // movesAndCollectsAPaidJob() covers the paid case.
        QTest::newRow("ready, not billed") << S::Ready << QStringList{"collected", "repairing"};
        QTest::newRow("collected") << S::Collected << QStringList{};
        QTest::newRow("returned") << S::ReturnedUnrepaired << QStringList{};
    }
    void offersTheMovesAllowed()
    {
        QFETCH(JobStatus, status);
        QFETCH(QStringList, moves);
        JobsShop s;
        const RepairJob job =
            *s.jobs->checkIn(phoneJob("Ana", "+34 600 111 222", "Pixel 8", "battery drains"));
        walk(s, job.id, pathTo(status));
        JobDetailDialog dialog(*s.jobs, job.id, nullptr, false);
        QStringList expected = moves;
        expected.sort();
        QCOMPARE(moveButtons(dialog), expected);
        QVERIFY(labelText(dialog, "jobStatus").startsWith(jobStatusLabel(status)));
        // None of these jobs has an invoice, so the button that collects a paid job must stay
        // hidden in every status, Ready included.
        QVERIFY(
            !dialog.findChild<QPushButton*>(QStringLiteral("collectJob"))->isVisibleTo(&dialog));
        // Every control the keyboard reaches has a name a screen reader can say.
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->isVisibleTo(&dialog))
                QVERIFY2(!button->accessibleName().isEmpty() || !button->text().isEmpty() ||
                             !button->toolTip().isEmpty(),
                         qPrintable(button->objectName()));
    }

    void movesAndCollectsAPaidJob()
    {
        JobsShop s;
        const RepairJob job =
            *s.jobs->checkIn(phoneJob("Ana", "+34 600 111 222", "Pixel 8", "battery drains"));
        JobDetailDialog dialog(*s.jobs, job.id, nullptr, false);
        // The button is looked up anew on each round, because the moves on offer change with the
        // status.
        for (const char* move : {"moveTo_diagnosing", "moveTo_repairing", "moveTo_ready"}) {
            auto* button = dialog.findChild<QPushButton*>(QLatin1String(move));
            QVERIFY2(button && button->isVisibleTo(&dialog), move);
            button->click();
            // Objects released with deleteLater() remain children of the dialog until the deletion
            // is delivered. No event loop runs here, so it is delivered by hand, and the next
            // lookup cannot find a button that is on its way out.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QCOMPARE(s.jobs->job(job.id)->status, JobStatus::Ready);
        // Three line breaks separate four entries: the check-in and the three moves.
        QCOMPARE(labelText(dialog, "jobHistory").count(QLatin1Char('\n')), 3);
        QCOMPARE(labelText(dialog, "jobInvoice"), QStringLiteral("Invoice: not billed yet"));

        // Billed, issued and paid: "Collected" notes the invoice; the plain move gives way.
        QVERIFY(s.jobs->billIntoDraft(job.id, s.jobs->proposedServices(job.id), true));
        // Issued through the records and not through the dialog. The label checks that follow show
        // that an open dialog keeps up with changes made elsewhere.
        const RecordsResult<IssuedDocument> issued = s.shop.records->issueDraft();
        QVERIFY(issued);
        QVERIFY(labelText(dialog, "jobInvoice").startsWith(QStringLiteral("Invoice: INV-0001 · ")));
        QVERIFY(labelText(dialog, "jobInvoice").endsWith(QStringLiteral(" open")));
        // A job that is already on an invoice must not be billed again.
        QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("billJob"))->isEnabled());
        // Pays the full total, which turns the invoice from open to paid and so brings out the
        // collect button.
        QVERIFY(s.shop.records->recordPayment(issued->summary.id, QDate::currentDate(),
                                              issued->summary.total, PaymentMethodKind::Cash));
        QCOMPARE(labelText(dialog, "jobInvoice"), QStringLiteral("Invoice: INV-0001 · paid"));
        auto* collect = dialog.findChild<QPushButton*>(QStringLiteral("collectJob"));
        QVERIFY(collect->isVisibleTo(&dialog));
        // "collected" has left the plain moves, so there is one way to collect a paid job, and it
        // is the one that records the invoice in the history.
        QCOMPARE(moveButtons(dialog), QStringList{"repairing"});
        collect->click();
        QCOMPARE(s.jobs->job(job.id)->status, JobStatus::Collected);
        QVERIFY(labelText(dialog, "jobHistory").endsWith(QStringLiteral("(Paid on INV-0001)")));
        QVERIFY(!collect->isVisibleTo(&dialog));
    }

    void savesCorrectionsAndKeepsARefusal()
    {
        JobsShop s;
        JobInput input = phoneJob("Ana", "+34 600 111 222", "Pixel 8", "battery drains");
        input.device.accessories = QStringLiteral("case");
        const RepairJob job = *s.jobs->checkIn(input);
        JobDetailDialog dialog(*s.jobs, job.id, nullptr, false);
        QCOMPARE(dialog.input().device.accessories, QStringLiteral("case"));
        QVERIFY(!dialog.input().promisedOn);

        // No problem any more: refused, shown, nothing lost, nothing stored.
        setField(dialog, "deviceAccessories", QStringLiteral("case, charger"));
        setField(dialog, "problem", QString());
        auto* save = dialog.findChild<QPushButton*>(QStringLiteral("saveJob"));
        save->click();
        QVERIFY(dialog.findChild<ThemedLabel*>(QStringLiteral("jobError"))->isVisibleTo(&dialog));
        QVERIFY(labelText(dialog, "jobError").contains(QStringLiteral("problem")));
        QCOMPARE(dialog.input().device.accessories, QStringLiteral("case, charger"));
        // The dialog still holds "case, charger" while the database holds "case": the save was
        // refused as a whole.
        QCOMPARE(s.jobs->job(job.id)->device.accessories, QStringLiteral("case"));

        setField(dialog, "problem", QStringLiteral("Battery drains by noon"));
        setField(dialog, "deviceCondition", QStringLiteral("cracked corner"));
        // A promise is optional, and this job had none until now. The box says that there is one,
        // the date field which day it is.
        dialog.findChild<QCheckBox*>(QStringLiteral("promise"))->setChecked(true);
        dialog.findChild<QDateEdit*>(QStringLiteral("promisedOn"))
            ->setDate(QDate::currentDate().addDays(3));
        // The same dialog is saved again after the refusal, and success closes it as accepted.
        save->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const RepairJob stored = *s.jobs->job(job.id);
        QCOMPARE(stored.device.accessories, QStringLiteral("case, charger"));
        QCOMPARE(stored.device.condition, QStringLiteral("cracked corner"));
        QCOMPARE(stored.problem, QStringLiteral("Battery drains by noon"));
        QCOMPARE(stored.promisedOn, QDate::currentDate().addDays(3));
        // The name and phone were left alone, so the correction must not move the job to another
        // customer.
        QCOMPARE(stored.customerId, job.customerId);
    }

    void everyControlHasAName_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("jobs page") << "page";
        QTest::newRow("job details") << "details";
        QTest::newRow("check-in") << "checkIn";
    }
    void everyControlHasAName()
    {
        QFETCH(QString, view);
        JobsShop s;
        fillFortnight(s);
        std::unique_ptr<QWidget> root;
        if (view == "page") {
            auto* page = new JobsScreen(*s.jobs, {});
            // The pointer takes ownership at once, so the page is freed even if a later step
            // leaves the test early.
            root.reset(page);
            // unnamedControls() skips disabled controls, so a row is selected to bring in the
            // actions that need a job to work on.
            page->findChild<QTableWidget*>(QStringLiteral("jobsTable"))->selectRow(0);
        } else if (view == "details") {
            root = std::make_unique<JobDetailDialog>(*s.jobs, s.jobs->page({}).rows.first().id,
                                                     nullptr, true);
        } else {
            root = std::make_unique<CheckInDialog>(*s.jobs);
        }
        root->resize(1000, 700);
        QCOMPARE(unnamedControls(*root), QStringList{});
    }

    // Tab walks the page as it reads: back, search, filter, the actions, then the list.
    void tabWalksThePageAsItReads()
    {
        JobsShop s;
        fillFortnight(s);
        JobsScreen screen(*s.jobs, {});
        screen.resize(1000, 700);
        screen.show();
        // Focus moves reliably only in a window that is on screen, so the test waits for it before
        // pressing keys.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Tab passes over disabled buttons. With a row selected, opening, moving and billing a job
        // are stops on the way.
        screen.findChild<QTableWidget*>(QStringLiteral("jobsTable"))->selectRow(0);
        QWidget* start = screen.findChild<QWidget*>(QStringLiteral("back"));
        start->setFocus(Qt::TabFocusReason);
        QStringList walked{start->objectName()};
        // Eight stops, so the eighth Tab must arrive back at "back". That also shows that the
        // table lets go of Tab; a Qt table by default uses it to step from cell to cell.
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(walked, (QStringList{"back", "jobsSearch", "jobsFilter", "checkInDevice",
                                      "openJob", "moveJob", "billJob", "jobsTable", "back"}));
    }

    // Enter on a row opens its details, Escape closes them again.
    void enterOpensTheSelectedJob()
    {
        JobsShop s;
        fillFortnight(s);
        JobsScreen screen(*s.jobs, {});
        screen.resize(1000, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto* table = screen.findChild<QTableWidget*>(QStringLiteral("jobsTable"));
        table->setFocus();
        table->selectRow(0);
        // Return acts on the current cell, so it is set explicitly along with the selection.
        table->setCurrentCell(0, 0);
        QString opened;
        bool closedByEscape = false;
        // Queued before the key press because the modal dialog holds up keyClick() until it
        // closes. The timer fires inside the dialog's own event loop, where it can read the title
        // and press Escape.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<JobDetailDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            opened = labelText(*dialog, "jobTitle");
            QTest::keyClick(dialog, Qt::Key_Escape);
            closedByEscape = !dialog->isVisible();
            // If Escape did not work, the dialog is closed here so that the test goes on to fail
            // at its check instead of hanging.
            if (!closedByEscape)
                dialog->reject();
        });
        QTest::keyClick(table, Qt::Key_Return);
        // The title has to begin with the text of the row's first cell, which shows that the
        // selected job was opened. If no dialog came up, `opened` is empty and this fails.
        QVERIFY2(opened.startsWith(table->item(0, 0)->text()), qPrintable(opened));
        QVERIFY(closedByEscape);
    }
};

TORV_TEST_CLASS(JobDetailTest);

#include "job_detail_test.moc"
