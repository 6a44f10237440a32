/*
 * Shows the repair jobs as a filtered table and runs actions on the selected one. The search box
 * and the filter menu form a query, the controller answers with a page of jobs, and that page is
 * kept in m_rows in the same order as the table rows, which is how a selected row leads back to
 * its job. When the controller reports a change, the summary and the list are both built again, so
 * actions here do not refill the table themselves. Guides and printing stay hidden until
 * enableGuides and enablePrinting supply what they need.
 */
#include "features/jobs/page/jobs_screen.h"

#include "core/theme/theme_runtime.h"
#include "core/theme/torv_style.h"
#include "features/invoice/panels/studio_inputs.h"
#include "features/invoice/pdf/layout/pdf_document.h"
#include "features/invoice/screens/pdf_print_job.h"
#include "features/invoice/screens/studio_platform.h"
#include "features/invoice/state/invoice_settings_controller.h"
#include "features/jobs/jobs_controller.h"
#include "features/jobs/page/check_in_dialog.h"
#include "features/jobs/page/job_billing.h"
#include "features/jobs/page/job_detail_dialog.h"
#include "features/jobs/page/job_guide.h"
#include "features/jobs/page/job_session_progress.h"
#include "features/jobs/slip/job_slip_pdf.h"
#include "ui/common/buttons.h"
#include "ui/common/floating_notice.h"
#include "ui/common/page_strip.h"
#include "ui/common/themed_label.h"
#include "ui/navigation/navigator.h"

#include <QCoro/QCoroTask>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace torv {
namespace {

constexpr int kPadding = 18;

// The table's columns.
enum Column {
    // This order is shared with the header labels set in the constructor and with the cells built
    // in showList, so a new column has to go into all three at the same place. ColumnCount stays
    // last because it gives the table its width.
    JobColumn,
    CustomerColumn,
    DeviceColumn,
    ProblemColumn,
    StatusColumn,
    PromisedColumn,
    GuideColumn,
    ColumnCount
};

// The filter menu: everything, the open jobs, one status, or the overdue ones.
enum FilterChoice { AllJobs = -1, OpenJobs = -2, OverdueJobs = -3 };

// A job without a promised date shows a dash. The overdue mark is added to the date, so the row
// says it in words as well as in colour.
QString promisedText(const RepairJob& job, const QDate& today)
{
    if (!job.promisedOn)
        return QStringLiteral("—");
    const QString day = QLocale().toString(*job.promisedOn, QLocale::ShortFormat);
    return job.isOverdue(today) ? day + QStringLiteral(" · overdue") : day;
}

// Counts calendar days, not spans of 24 hours: a device checked in at 23:00 yesterday already
// reads "1 day" this morning. A check-in date of today or later gives zero or less and reads
// "today".
QString waitedText(const RepairJob& job, const QDate& today)
{
    const qint64 days = job.checkedInAt.date().daysTo(today);
    if (days <= 0)
        return QStringLiteral("today");
    return days == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(days);
}

} // namespace

// The buttons, labels, table and inputs are made without a parent here; the layouts filled further
// down give them one. The actions take their icons and texts now, but their object names and
// connections come in buildActions.
JobsScreen::JobsScreen(JobsController& jobs, std::function<void()> back,
                       std::function<void()> openStudio, QWidget* parent)
    : QWidget(parent)
    , m_jobs(jobs)
    , m_back(std::move(back))
    , m_openStudio(std::move(openStudio))
    , m_move(makeButton(QStringLiteral("Move to…"), ButtonVariant::Outlined,
                        QStringLiteral("arrow_forward")))
    , m_bill(makeButton(QStringLiteral("Bill this repair"), ButtonVariant::Outlined,
                        QStringLiteral("receipt_long")))
    , m_details(
          makeButton(QStringLiteral("Details"), ButtonVariant::Outlined, QStringLiteral("edit")))
    , m_openGuide(makeButton(QStringLiteral("Open guide"), ButtonVariant::Outlined,
                             QStringLiteral("menu_book")))
    , m_printSlip(
          makeButton(QStringLiteral("Print slip"), ButtonVariant::Text, QStringLiteral("print")))
    , m_printLabel(makeButton(QStringLiteral("Print bag label"), ButtonVariant::Text,
                              QStringLiteral("local_offer")))
    , m_counts(new ThemedLabel(QString(), TextStyle::LabelLarge))
    , m_overdue(new ThemedLabel(QString(), TextStyle::LabelLarge))
    , m_waiting(new ThemedLabel(QString(), TextStyle::BodySmall))
    , m_problem(new ThemedLabel(QString(), TextStyle::BodySmall))
    , m_search(new QLineEdit)
    , m_filter(new StudioPicker)
    , m_table(new QTableWidget(0, ColumnCount))
    , m_footer(new ThemedLabel(QString(), TextStyle::BodySmall))
{
    setObjectName(QStringLiteral("jobsScreen"));
    Navigator::setBackText(this, kBackToRepairJobs);
    setAutoFillBackground(true);
    m_overdue->setObjectName(QStringLiteral("jobsOverdue"));
    m_overdue->setColorRole(ColorRole::ErrorInk);
    m_waiting->setColorRole(ColorRole::Muted);
    m_waiting->setWordWrap(true);
    m_problem->setColorRole(ColorRole::ErrorInk);
    m_problem->setWordWrap(true);
    m_footer->setColorRole(ColorRole::Muted);

    m_table->setObjectName(QStringLiteral("jobsTable"));
    m_table->setAccessibleName(QStringLiteral("Repair jobs"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Job"), QStringLiteral("Customer"),
                                        QStringLiteral("Device"), QStringLiteral("Problem"),
                                        QStringLiteral("Status"), QStringLiteral("Promised"),
                                        QStringLiteral("Guide")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setShowGrid(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setTabKeyNavigation(false); // Tab leaves the table for the next control
    m_table->verticalHeader()->setDefaultSectionSize(40);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the call above, which sets the mode of every column at once and would undo
    // this one. The problem text takes the width the other columns leave.
    m_table->horizontalHeader()->setSectionResizeMode(ProblemColumn, QHeaderView::Stretch);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setMinimumSectionSize(60);
    applyLook();

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(buildHeader());
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(kPadding, 14, kPadding, 14);
    layout->setSpacing(10);
    page->addLayout(layout, 1);
    auto* glance = new QHBoxLayout;
    glance->setSpacing(16);
    glance->addWidget(m_counts, 1);
    glance->addWidget(m_overdue, 0);
    layout->addLayout(glance);
    layout->addWidget(m_waiting);
    layout->addWidget(m_problem);
    layout->addWidget(buildFilters());
    layout->addWidget(buildActions());
    layout->addWidget(m_table, 1);
    layout->addWidget(m_footer);

    // Connected only after buildFilters has filled the menu: adding the first item to an empty
    // combo box moves its index to 0, which would otherwise run showList while the page is still
    // being put together.
    connect(&m_jobs, &JobsController::changed, this, [this] {
        showState();
        showList();
    });
    connect(m_search, &QLineEdit::textChanged, this, &JobsScreen::showList);
    connect(m_filter, &QComboBox::currentIndexChanged, this, &JobsScreen::showList);
    // Overdue rows are painted in the theme's error colour, the table's head and rows in its
    // surface colours: follow a theme switch.
    connect(&ThemeRuntime::instance(), &ThemeRuntime::changed, this, [this] {
        applyLook();
        showList();
    });
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &JobsScreen::showActions);
    // The activated item itself is not used. Rows are selected whole and one at a time, so the
    // selection names the job, the same way as for the Details button.
    connect(m_table, &QTableWidget::itemActivated, this, [this] {
        if (const std::optional<RepairJob> job = selectedJob())
            openDetails(job->id);
    });
    // The signals above report later changes only, so the first content is put in by hand.
    showState();
    showList();
}

QWidget* JobsScreen::buildHeader()
{
    const PageHead head =
        makePageHead(QStringLiteral("build"), QStringLiteral("Repair jobs"), [this] {
            if (m_back)
                m_back();
        });
    head.row->addStretch(1);
    return head.strip;
}

void JobsScreen::applyLook()
{
    // The head and the rows in the studio's colours, as the invoices list paints its own:
    // the theme's surface, its hairlines and its amber wash on the selected row.
    const TorvTheme& theme = currentTheme();
    // Writes the alpha into the style sheet as well, from 0 to 255, because the wash on the
    // selected row is translucent. A red with alpha 36 becomes "rgba(255, 0, 0, 36)".
    const auto rgba = [](const QColor& c) {
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(c.red())
            .arg(c.green())
            .arg(c.blue())
            .arg(c.alpha());
    };
    const QColor selected = withOpacity(theme.color(ColorRole::Primary), 0.14);
    // One arg() call fills all six places, in this order: background, text, selected row, outline,
    // surface, muted ink. Places such as %2 and %4 occur more than once, so a colour changed in
    // the list changes in each rule that uses it.
    m_table->setStyleSheet(
        QStringLiteral("QTableWidget { background: %1; color: %2; border: none;"
                       " selection-background-color: %3; selection-color: %2; }"
                       "QTableWidget::item { padding: 0 10px; border-bottom: 1px solid %4; }"
                       "QTableWidget::item:selected { background: %3; color: %2; }"
                       "QHeaderView { background: %5; border: none; }"
                       "QHeaderView::section { background: %5; color: %6; border: none;"
                       " border-bottom: 1px solid %4;"
                       " padding: 8px 10px 8px 13px; font-weight: 600; }")
            .arg(rgba(theme.color(ColorRole::Background)), rgba(theme.color(ColorRole::Text)),
                 rgba(selected), rgba(theme.color(ColorRole::Outline)),
                 rgba(theme.color(ColorRole::Surface)), rgba(theme.color(ColorRole::Muted))));
}

QWidget* JobsScreen::buildFilters()
{
    auto* filters = new QWidget;
    auto* row = new QHBoxLayout(filters);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_search->setObjectName(QStringLiteral("jobsSearch"));
    m_search->setAccessibleName(QStringLiteral("Search jobs"));
    m_search->setMinimumHeight(38);
    m_search->setPlaceholderText(
        QStringLiteral("Search job number, customer, phone, device, IMEI or problem"));
    m_search->setClearButtonEnabled(true);
    m_filter->setObjectName(QStringLiteral("jobsFilter"));
    m_filter->setAccessibleName(QStringLiteral("Show"));
    // Each entry carries its choice as an int, which query() reads back: the three general choices
    // are negative, a status is its own enum value. No status may therefore have a value from -1
    // to -3. "All jobs" must stay first, because showList takes index 0 to mean that no filter is
    // set.
    m_filter->addItem(QStringLiteral("All jobs"), int(AllJobs));
    m_filter->addItem(QStringLiteral("Open jobs"), int(OpenJobs));
    m_filter->addItem(QStringLiteral("Overdue"), int(OverdueJobs));
    for (JobStatus status : enumMembers<JobStatus>())
        m_filter->addItem(jobStatusLabel(status), int(status));
    row->addWidget(m_search, 1);
    row->addWidget(m_filter, 0);
    return filters;
}

QWidget* JobsScreen::buildActions()
{
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QPushButton* checkIn = makeButton(QStringLiteral("Check in a device"), ButtonVariant::Filled,
                                      QStringLiteral("add"));
    checkIn->setObjectName(QStringLiteral("checkInDevice"));
    m_details->setObjectName(QStringLiteral("openJob"));
    m_move->setObjectName(QStringLiteral("moveJob"));
    m_openGuide->setObjectName(QStringLiteral("openGuide"));
    m_bill->setObjectName(QStringLiteral("billJob"));
    for (QPushButton* button :
         {checkIn, m_details, m_move, m_openGuide, m_bill, m_printSlip, m_printLabel}) {
        button->setAccessibleName(button->text());
        button->setAutoDefault(false);
    }
    // Comes after the loop, which has just given this button its visible text as accessible name;
    // the longer name replaces it.
    m_details->setAccessibleName(QStringLiteral("Job details"));
    connect(checkIn, &QPushButton::clicked, this, &JobsScreen::checkIn);
    connect(m_details, &QPushButton::clicked, this, [this] {
        if (const std::optional<RepairJob> job = selectedJob())
            openDetails(job->id);
    });
    connect(m_move, &QPushButton::clicked, this, &JobsScreen::moveSelected);
    connect(m_openGuide, &QPushButton::clicked, this, [this] {
        if (const std::optional<RepairJob> job = selectedJob())
            openGuideFor(job->id);
    });
    connect(m_bill, &QPushButton::clicked, this, &JobsScreen::billSelected);
    row->addWidget(checkIn);
    row->addWidget(m_details);
    row->addWidget(m_move);
    row->addWidget(m_openGuide);
    row->addWidget(m_bill);
    m_openGuide->hide(); // until the library can be reached (enableGuides)
    m_printSlip->setObjectName(QStringLiteral("printSlip"));
    m_printLabel->setObjectName(QStringLiteral("printLabel"));
    // Hidden until enablePrinting has supplied the printer choosers and the settings that
    // printSelected needs.
    m_printSlip->hide();
    m_printLabel->hide();
    connect(m_printSlip, &QPushButton::clicked, this, [this] { printSelected(false); });
    connect(m_printLabel, &QPushButton::clicked, this, [this] { printSelected(true); });
    row->addWidget(m_printSlip);
    row->addWidget(m_printLabel);
    row->addStretch(1);
    return actions;
}

// Returns a copy, so a caller can go on using the job after a controller change has replaced
// m_rows.
std::optional<RepairJob> JobsScreen::selectedJob() const
{
    const QList<QTableWidgetItem*> selected = m_table->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    // The selection lists a cell for each column of the one selected row, so the first is enough
    // to find the row.
    const int row = selected.first()->row();
    // In showList the new page is stored before the table is resized, so for a moment a row number
    // may belong to the old page. With row 7 selected and only 3 jobs left, this returns nothing
    // instead of reading past the end.
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_rows[row];
}

void JobsScreen::showActions()
{
    const std::optional<RepairJob> job = selectedJob();
    m_details->setEnabled(job.has_value());
    m_openGuide->setEnabled(job.has_value());
    // A status from which no other can be reached leaves the button off, so the menu in
    // moveSelected does not come up empty.
    m_move->setEnabled(job && !nextJobStatuses(job->status).isEmpty());
    // A job that already has an invoice cannot be billed again from here.
    m_bill->setEnabled(job && !job->invoiceId);
    m_printSlip->setEnabled(job.has_value());
    m_printLabel->setEnabled(job.has_value());
}

// Keeps pointers, not copies: both objects must outlive their use by this page. The settings are
// read at each print, so a change made in between is taken up by the next slip or label.
void JobsScreen::enablePrinting(StudioChoosers& choosers, const InvoiceSettingsController& settings)
{
    m_choosers = &choosers;
    m_settings = &settings;
    m_printSlip->show();
    m_printLabel->show();
}

void JobsScreen::printSelected(bool bagLabel)
{
    const std::optional<RepairJob> job = selectedJob();
    if (!job || !m_choosers || !m_settings)
        return;
    const JobSlipOptions options = JobSlipOptions::fromSettings(m_settings->settings());
    const pdf::PdfLayout layout = bagLabel ? JobSlipPdf::bagLabelLayout(*job, options)
                                           : JobSlipPdf::checkInSlipLayout(*job, options);
    const QByteArray bytes = pdf::writePdf(layout, job->number);
    // The page format is taken from the layout just drawn, so the printer gets the same size and
    // margins as the PDF. A slip and a bag label can differ in both.
    const PdfPageFormat format{layout.format.width,       layout.format.height,
                               layout.format.marginLeft,  layout.format.marginTop,
                               layout.format.marginRight, layout.format.marginBottom};
    const QString title =
        JobSlipPdf::fileStem(*job) + (bagLabel ? QStringLiteral("_label") : QString());
    // Without a request nothing is printed and no notice appears. The PDF is already written by
    // then, but it has not left memory.
    const std::optional<PrintRequest> request = m_choosers->choosePrinter(this, format, title);
    if (!request)
        return;
    const QString what = bagLabel ? QStringLiteral("The bag label of %1").arg(job->number)
                                  : QStringLiteral("The check-in slip of %1").arg(job->number);
    // Worked out now and captured by value, since the request is a local that may be gone when the
    // result arrives.
    const bool toFile = !request->outputFile.isEmpty();
    PdfPrintJob::start(
        bytes, *request, format, title,
        [page = QPointer<JobsScreen>(this), what, toFile](bool ok) {
            // The result can come after the page has been closed, and a notice needs a page to
            // show on.
            if (!page)
                return;
            if (ok)
                FloatingNotice::show(page,
                                     what + (toFile ? QStringLiteral(" was saved.")
                                                    : QStringLiteral(" went to the printer.")));
            else
                FloatingNotice::show(page, what + QStringLiteral(" could not be printed."),
                                     FloatingNotice::Kind::Error);
        },
        this);
}

void JobsScreen::checkIn()
{
    CheckInDialog dialog(m_jobs, this);
    // Both conditions are needed: the notice reads the number from the checked-in job, which is
    // there only if the dialog holds one.
    if (dialog.exec() == QDialog::Accepted && dialog.checkedIn())
        FloatingNotice::show(this,
                             QStringLiteral("%1 checked in.").arg(dialog.checkedIn()->number));
}

void JobsScreen::moveSelected()
{
    const std::optional<RepairJob> job = selectedJob();
    if (!job)
        return;
    QMenu menu(this);
    for (JobStatus next : nextJobStatuses(job->status)) {
        // The action keeps the job's id, not its row, because the list can be filled anew while
        // the menu is open. A refused change shows the controller's own error text; a successful
        // one needs no notice.
        menu.addAction(jobStatusLabel(next), this, [this, id = job->id, next] {
            const RecordsResult<RepairJob> moved = m_jobs.changeStatus(id, next);
            if (!moved)
                FloatingNotice::show(this, moved.error, FloatingNotice::Kind::Error);
        });
    }
    // Opens at the button's lower left corner: for a button 38 high, the point (0, 38) turned into
    // screen coordinates. exec waits for the choice, so the menu can live on the stack.
    menu.exec(m_move->mapToGlobal(QPoint(0, m_move->height())));
}

void JobsScreen::billSelected()
{
    if (const std::optional<RepairJob> job = selectedJob())
        bill(job->id);
}

// Both the button and the details dialog end here, so a repair is billed the same way from either.
void JobsScreen::bill(qint64 jobId) { billRepair(this, m_jobs, jobId, {}, m_openStudio); }

void JobsScreen::enableGuides(GuideOpenerDeps opener, StepOutbox& steps)
{
    // A later call replaces the opener but keeps this progress object, so changed stays connected
    // once and showList does not run twice for each answer.
    if (!m_progress) {
        // Must come before the opener is moved into m_guides, because the session repository is
        // taken from it here. The page owns the progress object as its parent.
        m_progress = new JobSessionProgress(opener.sessions, &steps, this);
        connect(m_progress, &JobSessionProgress::changed, this, &JobsScreen::showList);
    }
    m_guides.emplace(std::move(opener));
    m_openGuide->show();
    // A page already on screen has had its show event, so the progress is asked for now. A hidden
    // one asks when it is shown.
    if (isVisible())
        refreshProgress();
}

void JobsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Back from a guide (or from anywhere): its steps may have moved on meanwhile.
    refreshProgress();
}

void JobsScreen::refreshProgress()
{
    if (!m_progress)
        return;
    QStringList ids;
    // Asks only for the jobs on the current page that have a session; if there are none, refresh
    // returns without a read. The answer leads to showList, which must not call this in turn, or
    // each answer would start another read.
    for (const RepairJob& job : std::as_const(m_rows))
        if (!job.teardownSessionId.isEmpty())
            ids << job.teardownSessionId;
    m_progress->refresh(ids);
}

void JobsScreen::openGuideFor(qint64 jobId)
{
    if (!m_guides)
        return;
    // The button waits while the library is searched; the opener's loader takes over after.
    QPointer<QPushButton> button = m_openGuide;
    setButtonBusy(button, true);
    // Page, button and controller go in as guarded pointers, because the user can leave while the
    // search or the guide is still under way. They are parameters, not captures, so the coroutine
    // still has them after it suspends.
    [](QPointer<JobsScreen> self, QPointer<QPushButton> busy, GuideOpenerContext context,
       QPointer<JobsController> jobs, qint64 id) -> QCoro::Task<void> {
        QCoro::Task<void> flow = openJobGuide(std::move(context), jobs, id);
        co_await flow;
        // The button and the page are checked separately after the wait, as either may be gone.
        // The progress is then read again, since the flow may have given the job a session or
        // moved it on.
        if (busy)
            setButtonBusy(busy, false);
        if (self)
            self->refreshProgress();
    }(this, button, {.page = this, .deps = *m_guides}, &m_jobs, jobId);
}

void JobsScreen::openDetails(qint64 jobId)
{
    // The progress pointer is null until enableGuides has run, and the flag beside it tells the
    // dialog whether a guide can be opened at all.
    JobDetailDialog dialog(m_jobs, jobId, m_progress, m_guides.has_value(), this);
    dialog.exec();
    // The dialog only records what the user wants next. It is acted on after exec has returned, so
    // a guide or the billing does not start on top of an open dialog.
    switch (dialog.after()) {
    case JobDetailDialog::After::Nothing: break;
    case JobDetailDialog::After::OpenGuide: openGuideFor(jobId); break;
    case JobDetailDialog::After::Bill: bill(jobId); break;
    }
}

JobQuery JobsScreen::query() const
{
    JobQuery q;
    q.text = m_search->text();
    q.limit = kRowsShown;
    // The general choices are handled by name, and any other value is cast back to the status it
    // was stored as. "All jobs" adds no condition, "Open jobs" lists each status that is not
    // closed, and "Overdue" sets a flag instead of naming statuses.
    switch (const int choice = m_filter->currentData().toInt()) {
    case AllJobs: break;
    case OpenJobs:
        for (JobStatus status : enumMembers<JobStatus>())
            if (!isClosedJobStatus(status))
                q.statuses << status;
        break;
    case OverdueJobs: q.overdueOnly = true; break;
    default: q.statuses << static_cast<JobStatus>(choice); break;
    }
    return q;
}

// Works from the controller's state, not from the rows shown, so a search or a filter leaves these
// totals alone. Closed statuses are left out of the counts.
void JobsScreen::showState()
{
    const JobsState& state = m_jobs.state();
    QStringList parts;
    for (JobStatus status : enumMembers<JobStatus>()) {
        if (!isClosedJobStatus(status))
            parts
                << QStringLiteral("%1 %2").arg(jobStatusLabel(status)).arg(state.counts.of(status));
    }
    m_counts->setPlainText(parts.join(QStringLiteral("   ·   ")));
    m_overdue->setPlainText(state.counts.overdue == 0
                                ? QString()
                                : QStringLiteral("%1 overdue").arg(state.counts.overdue));
    // With none overdue the label is hidden, not shown as "0 overdue"; with two it reads "2
    // overdue".
    m_overdue->setVisible(state.counts.overdue > 0);
    QStringList waiting;
    for (const RepairJob& job : state.longestWaiting)
        waiting << QStringLiteral("%1 %2 (%3)")
                       .arg(job.number, job.device.displayName(), waitedText(job, state.today));
    m_waiting->setPlainText(waiting.isEmpty() ? QStringLiteral("No device is waiting on the bench.")
                                              : QStringLiteral("Waiting longest: ") +
                                                    waiting.join(QStringLiteral(", ")));
    m_problem->setPlainText(state.problem);
    m_problem->setVisible(!state.problem.isEmpty());
}

void JobsScreen::showList()
{
    const JobPage page = m_jobs.page(query());
    // Must be read before m_rows is replaced, since the selected row number points into the old
    // page.
    const std::optional<RepairJob> wasSelected = selectedJob();
    m_rows = page.rows;
    const QDate today = m_jobs.state().today;
    const QColor overdue = currentTheme().color(ColorRole::ErrorInk);
    m_table->setRowCount(int(page.rows.size()));
    for (int r = 0; r < page.rows.size(); ++r) {
        const RepairJob& job = page.rows[r];
        // An unnamed customer is listed by phone number. simplified() turns line breaks in the
        // problem into single spaces, to suit rows of a fixed height.
        const QStringList cells{job.number,
                                job.customer.name.isEmpty() ? job.customer.phone
                                                            : job.customer.name,
                                job.device.displayName(),
                                job.problem.simplified(),
                                jobStatusLabel(job.status),
                                promisedText(job, today),
                                guideText(job)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == PromisedColumn && job.isOverdue(today))
                item->setForeground(overdue);
            // The table takes ownership of the item and deletes the one it held in this cell, so
            // filling again does not leak.
            m_table->setItem(r, c, item);
        }
        // Finds the job by id because it may have moved: one selected in row 4 that now comes
        // first is selected again in row 0.
        if (wasSelected && job.id == wasSelected->id)
            m_table->selectRow(r);
    }
    // Called directly because a job can change while its row stays selected, which sends no
    // selection signal. A job just billed would otherwise keep its Bill button on.
    showActions();
    // The total counts the matches beyond the row limit too. With a limit of 100 and 130 matches,
    // the footer says 100 of 130 are shown. An empty result reads "No jobs yet." only if the
    // search is blank and the filter is on its first entry.
    if (page.total == 0)
        m_footer->setPlainText(m_search->text().trimmed().isEmpty() && m_filter->currentIndex() == 0
                                   ? QStringLiteral("No jobs yet.")
                                   : QStringLiteral("No jobs match."));
    else if (page.total > page.rows.size())
        m_footer->setPlainText(QStringLiteral("Showing %1 of %2 jobs: search to narrow the list.")
                                   .arg(page.rows.size())
                                   .arg(page.total));
    else
        m_footer->setPlainText(page.total == 1 ? QStringLiteral("1 job")
                                               : QStringLiteral("%1 jobs").arg(page.total));
}

QString JobsScreen::guideText(const RepairJob& job) const
{
    // A dash means no guide was opened for the job. With a session but no progress read yet, or
    // with guides not enabled, textFor gets nullopt and answers "Opened".
    if (job.teardownSessionId.isEmpty())
        return QStringLiteral("—");
    return JobSessionProgress::textFor(m_progress ? m_progress->session(job.teardownSessionId)
                                                  : std::nullopt);
}

} // namespace torv
