// Repair jobs: the jobs list over a morning's jobs, and the check-in papers (the 80 mm slip and
// the bag label) as the printer receives them. Real controllers over a records file in a
// temporary folder.
#include "shot_backend.h"
#include "shot_registry.h"

#include "core/prefs/preferences_store.h"
#include "features/gate/gate_controller.h"
#include "features/invoice/pdf/layout/pdf_rasterizer.h"
#include "features/invoice/records/records_controller.h"
#include "features/invoice/records/records_database.h"
#include "features/invoice/screens/studio_platform.h"
#include "features/invoice/services/invoice_storage.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "features/invoice/state/invoice_settings_controller.h"
#include "features/jobs/jobs_controller.h"
#include "features/jobs/jobs_store.h"
#include "features/jobs/page/check_in_dialog.h"
#include "features/jobs/page/job_detail_dialog.h"
#include "features/jobs/page/jobs_screen.h"
#include "features/jobs/slip/job_slip_pdf.h"
#include "features/shell/title_bar.h"
#include "main/torvane_app.h"
#include "state/app_state.h"
#include "state/screen_deps.h"
#include "ui/navigation/navigator.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

namespace torv {
namespace {

// A fixed day in place of the real one, so days overdue and days waiting come out the same
// whenever the pictures are made. Every date of the sample jobs is counted from it.
const QDate kToday(2027, 1, 2);

// The controllers of a picture, owned by the picture.
class JobsShotState final : public QObject {
public:
    // Each member is built from the ones declared before it. The jobs are written before the
    // controller is told its day, so what it works out from then on already covers them.
    explicit JobsShotState(PreferencesStore& preferences)
        : storage(preferences, dir.path())
        , settings(storage)
        , draft(storage, settings)
        , records(RecordsDatabase::defaultPath(dir.path()), settings, draft)
        , jobs(records, draft, settings)
    {
        fill();
        jobs.setToday(kToday);
    }

    // Declared first and destroyed last, so the folder with the records file outlives the
    // controllers that use it.
    QTemporaryDir dir;
    InvoiceStorage storage;
    InvoiceSettingsController settings;
    InvoiceDraftController draft;
    RecordsController records;
    JobsController jobs;

private:
    // Writes through a JobsStore instead of the controller because the store takes the time of
    // each step as an argument, which lets a job have been checked in days ago.
    void fill()
    {
        using S = JobStatus;
        struct Row {
            const char* name;
            const char* phone;
            const char* brand;
            const char* model;
            const char* problem;
            // Both numbers are days from kToday, negative for the past. Maren Okafor's -9 and -2
            // mean checked in nine days ago and promised two days ago, so with the job still open
            // it is two days overdue.
            int inDays;
            int promisedDays;
            // The statuses a job goes through after check-in, in order, each step listed. An empty
            // list leaves it as checked in.
            QList<S> path;
        };
        const QList<Row> rows{
            {"Maren Okafor",
             "+1 555 0142",
             "Google",
             "Pixel 8",
             "Battery drains by noon",
             -9,
             -2,
             {S::Diagnosing, S::WaitingForParts}},
            {"Jonas Berg",
             "+1 555 0199",
             "Apple",
             "iPhone 12",
             "Cracked screen",
             -6,
             1,
             {S::Diagnosing, S::Repairing}},
            {"Hana Novak",
             "+1 555 0107",
             "Samsung",
             "Galaxy S21",
             "Won't charge",
             -4,
             -1,
             {S::Diagnosing, S::Repairing, S::Ready}},
            {"Ivo Petrov",
             "+1 555 0163",
             "Apple",
             "iPad Air",
             "Back glass shattered",
             -2,
             3,
             {S::Diagnosing}},
            {"Lena Silva", "+1 555 0128", "Google", "Pixel 7", "No sound in calls", 0, 2, {}},
            {"Ana Ruiz",
             "+1 555 0175",
             "Apple",
             "iPhone 11",
             "Water damage",
             -14,
             -10,
             {S::Diagnosing, S::ReturnedUnrepaired}},
            {"Ben Haddad",
             "+1 555 0181",
             "Xiaomi",
             "Redmi Note 12",
             "Camera blurry",
             -12,
             -8,
             {S::Diagnosing, S::Repairing, S::Ready, S::Collected}},
        };
        // Opened on the same database as the records controller, which is how the jobs written
        // here reach `jobs`.
        JobsStore store(records.database());
        for (const Row& row : rows) {
            JobInput input;
            input.customer.name = QString::fromUtf8(row.name);
            input.customer.phone = QString::fromUtf8(row.phone);
            input.device.brand = QString::fromUtf8(row.brand);
            input.device.model = QString::fromUtf8(row.model);
            input.problem = QString::fromUtf8(row.problem);
            input.technician = QStringLiteral("Jonas");
            input.promisedOn = kToday.addDays(row.promisedDays);
            const QDateTime at(kToday.addDays(row.inDays), QTime(9, 30));
            // A check-in that fails leaves out that one job, and the rest are still added.
            const RecordsResult<RepairJob> job = store.checkIn(input, at);
            if (!job)
                continue;
            // The Pixel was opened with its guide.
            if (input.device.model == QLatin1String("Pixel 8"))
                store.setTeardownSession(job->id, QStringLiteral("session-pixel-8"), at);
            // All steps of a job carry the same time, one hour after check-in: for a 9:30
            // check-in, each status is stamped 10:30 that day. The last change of every job
            // therefore lies on its check-in day, however many steps it took.
            for (S status : row.path)
                store.changeStatus(job->id, status, {}, at.addSecs(3600));
        }
    }
};

// The order matters: the screen is built on the state's controllers, printing and guides are
// switched on, then the state becomes the screen's child so that both go together. The row is
// selected last, once the actions it enables are in place.
QWidget* jobsList(ShotContext& context)
{
    auto* state = new JobsShotState(context.preferences);
    auto* screen = new JobsScreen(state->jobs, {});
    static SystemStudioChoosers choosers; // never opened: the picture presses nothing
    screen->enablePrinting(choosers, state->settings);
    // Signed in, as in the app: "Open guide" shows; the server holds the progress read open,
    // so the opened guide reads "Opened".
    ShotBackend backend(context.preferences, ShotBackend::Session::SignedIn);
    screen->enableGuides(guideOpenerDeps(backend.state()), backend.state().stepOutbox());
    state->setParent(screen);
    // Rows count from 0, so this is the third in the list. The list's own sorting decides which
    // job that is, so changing the rows in fill() can put another one there.
    if (auto* table = screen->findChild<QTableWidget*>(QStringLiteral("jobsTable")))
        table->selectRow(2); // the ready Galaxy: its actions enabled
    screen->setFixedSize(context.size);
    screen->show();
    // The screen was given the state of `backend`, a local variable, so it is returned through
    // adopt() instead of directly.
    return backend.adopt(screen);
}

// The Pixel 8's details: overdue while it waits for parts, the moves open to it, its guide
// opened, not billed yet.
QWidget* jobDetail(ShotContext& context)
{
    // Job ids are given out at check-in, so the job is looked up by its text. Among the sample
    // rows just one has "Pixel 8" in it; the other Pixel is a 7.
    auto* state = new JobsShotState(context.preferences);
    JobQuery query;
    query.text = QStringLiteral("Pixel 8");
    const JobPage page = state->jobs.page(query);
    if (page.rows.isEmpty()) {
        // No dialog has taken the state over yet, so it is deleted by hand before giving up
        // without a picture.
        delete state;
        return nullptr;
    }
    auto* dialog = new JobDetailDialog(state->jobs, page.rows.first().id, nullptr, true);
    state->setParent(dialog);
    dialog->setFixedSize(680, 720); // as it opens over the app's window
    dialog->show();
    return dialog;
}

// Fills the form through its fields and presses its button, so the refusal comes from the dialog's
// own check. Fields and button are found by object name, and a name that isn't found is passed
// over.
QWidget* checkInForm(ShotContext& context)
{
    auto* state = new JobsShotState(context.preferences);
    auto* dialog = new CheckInDialog(state->jobs);
    state->setParent(dialog);
    // Object names on the left, typed text on the right. The problem is left out on purpose of the
    // picture: it is the one thing the check-in is refused for.
    const QList<std::pair<const char*, const char*>> typed{
        {"customerName", "Maren Okafor"},
        {"customerPhone", "+1 555 0142"},
        {"deviceBrand", "Google"},
        {"deviceModel", "Pixel 8"},
        {"deviceSerial", "356789104512345"},
        {"deviceAccessories", "Case, SIM tray"},
        {"deviceCondition", "Scratched back, switches on"},
        {"technician", "Jonas"}};
    for (const auto& [name, text] : typed) {
        if (auto* line = dialog->findChild<QLineEdit*>(QString::fromLatin1(name)))
            line->setText(QString::fromUtf8(text));
    }
    // "Check in" without the problem: the refusal as the dialog shows it.
    if (auto* button = dialog->findChild<QPushButton*>(QStringLiteral("checkIn")))
        button->click();
    dialog->show();
    return dialog;
}

// Turns the first page of a PDF into a picture `widthPx` wide, so what is shown is the printed
// document itself and not a widget imitating it. Further pages are not drawn.
QLabel* paper(const QByteArray& pdf, int widthPx)
{
    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(
        pdf::PdfRasterizer::renderPage(pdf, 0, pdf::PdfRasterizer::Target::width(widthPx))));
    // Keeps a short paper at the top of its label when the label is given more height than the
    // page needs.
    label->setAlignment(Qt::AlignTop);
    return label;
}

// Needs no controllers or database: the papers are made from a job and options filled in by hand.
// The context goes unused, but the parameter stays so that the function can be registered like the
// others.
QWidget* checkInPapers(ShotContext&)
{
    RepairJob job;
    job.number = QStringLiteral("JOB-0042");
    job.customer = {QStringLiteral("Maren Okafor"),
                    QStringLiteral("+1 555 0142"),
                    QStringLiteral("maren@example.org"),
                    {}};
    job.device = {QStringLiteral("Google"), QStringLiteral("Pixel 8"),
                  QStringLiteral("356789104512345"), QStringLiteral("Scratched back, switches on"),
                  QStringLiteral("Case, SIM tray")};
    job.problem = QStringLiteral("Battery drains by noon");
    job.technician = QStringLiteral("Jonas");
    job.checkedInAt = QDateTime(kToday, QTime(9, 30));
    job.promisedOn = kToday.addDays(2);
    // The paper is left at its default for the first two documents and switched to A4 further
    // down.
    JobSlipOptions options;
    options.shop.businessName = QStringLiteral("Fix-It Corner");
    options.shop.address = QStringLiteral("12 Harbour Street, Portside");
    options.shop.phone = QStringLiteral("+1 555 0100");
    options.shop.taxNumber = QStringLiteral("US-4471");
    auto* sheet = new QWidget;
    auto* row = new QHBoxLayout(sheet);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(24);
    // At 320 pixels the 80 mm slip is drawn at 4 pixels per millimetre. The A4 page gets 560
    // pixels for 210 mm, about 2.7 per millimetre, so it appears at a smaller scale than the slip
    // beside it.
    row->addWidget(paper(JobSlipPdf::checkInSlip(job, options), 320), 0, Qt::AlignTop);
    row->addWidget(paper(JobSlipPdf::bagLabel(job, options), 320), 0, Qt::AlignTop);
    // Changed between the calls: the slip above was rendered with the earlier value, and moving
    // this line up would turn it into an A4 page as well.
    options.paper = SlipPaper::A4;
    row->addWidget(paper(JobSlipPdf::checkInSlip(job, options), 560), 0, Qt::AlignTop);
    // Paints the margins and gaps between the papers in the window colour.
    sheet->setAutoFillBackground(true);
    // Takes the size from the layout. With pages as wide as asked for, that is 320 + 320 + 560
    // plus two gaps and two margins of 24, or 1296 pixels.
    sheet->adjustSize();
    return sheet;
}

// The whole window, signed in, after the title bar's repair jobs button: the app's own
// records file, with no job yet.
QWidget* fromTitleBar(ShotContext& context)
{
    ShotBackend backend(context.preferences, ShotBackend::Session::SignedIn,
                        ShotBackend::Server::ProfileRow);
    auto* root = new TorvaneApp(backend.state());
    root->resize(context.size);
    const GateController& gate = backend.state().gate();
    // The button is pressed after the gate is Ready, when the signed-in app is in place to open
    // the page.
    waitUntil([&gate] { return gate.state().gate == Gate::Ready; });
    // Goes through the real title bar button, so the picture also depends on the button being
    // wired to the jobs page.
    if (auto* open = root->titleBar().findChild<QAbstractButton*>(QStringLiteral("repairJobs")))
        open->click();
    return backend.adopt(root);
}

// The builders are passed by name because they all take a ShotContext& and return a QWidget*.
// Those registered as Screen size themselves to context.size, while the Sheet ones keep a size of
// their own.
const ShotRegistration form(ShotKind::Sheet, "job-check-in-dialog",
                            "Repair jobs: the check-in dialog refusing a job without its problem",
                            checkInForm);
const ShotRegistration window(ShotKind::Screen, "jobs-from-title-bar",
                              "Repair jobs opened from the title bar, no job yet", fromTitleBar);
const ShotRegistration list(ShotKind::Screen, "jobs-list",
                            "Repair jobs: counts per status, overdue, waiting longest, the list",
                            jobsList);
const ShotRegistration detail(ShotKind::Sheet, "job-detail",
                              "Repair jobs: a job's details, overdue while it waits for parts",
                              jobDetail);
const ShotRegistration papers(ShotKind::Sheet, "job-check-in-papers",
                              "Repair jobs: the 80 mm check-in slip, the bag label and the A4 slip",
                              checkInPapers);

} // namespace
} // namespace torv
