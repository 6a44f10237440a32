/*
 * Shows one job in a dialog and carries out what is pressed in it. The constructor lays out the
 * widgets and fills the detail fields once; showStatus() draws the rest from the controller, at
 * the start and again on each changed signal of the controller or the session progress. Moves and
 * collecting go straight to the controller and leave the dialog open, while a successful save,
 * opening the guide and billing close it. The job is looked up by its id each time it is needed,
 * so no copy of it can go stale here.
 */
#include "features/jobs/page/job_detail_dialog.h"

#include "features/invoice/dialogs/dialog_kit.h"
#include "features/invoice/models/money_formatter.h"
#include "features/jobs/jobs_controller.h"
#include "features/jobs/page/job_fields.h"
#include "features/jobs/page/job_session_progress.h"
#include "ui/common/buttons.h"
#include "ui/common/divider.h"
#include "ui/common/flow_layout.h"
#include "ui/common/screen_fit.h"
#include "ui/common/section_title.h"
#include "ui/common/themed_label.h"

#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace torv {
namespace {

// One line for the invoice, with null standing for a job without one. Paid and void invoices are
// named as such; any other status shows the balance still open, so a new status would read as open
// too.
QString invoiceText(const std::optional<DocumentSummary>& invoice)
{
    if (!invoice)
        return QStringLiteral("Invoice: not billed yet");
    QString status;
    switch (invoice->status) {
    case DocumentStatus::Paid: status = QStringLiteral("paid"); break;
    case DocumentStatus::Void: status = QStringLiteral("void"); break;
    default:
        status = QStringLiteral("%1 open").arg(
            MoneyFormatter::format(invoice->balance(), invoice->currencyCode));
        break;
    }
    // Both texts go in with one arg() call, so a "%2" inside the invoice number would not be taken
    // for a place to fill.
    return QStringLiteral("Invoice: %1 · %2").arg(invoice->number, status);
}

// One line per event, in the order given; an empty list gives an empty text. An event at five past
// nine with the note "rang twice" reads as its date, "09:05", the status label and "(rang twice)";
// without a note the brackets are left out.
QString historyText(const QList<JobEvent>& events)
{
    QStringList lines;
    for (const JobEvent& event : events) {
        const QLocale locale;
        QString line = locale.toString(event.at.date(), QLocale::ShortFormat) +
                       QStringLiteral(", ") +
                       locale.toString(event.at.time(), QStringLiteral("HH:mm")) +
                       QStringLiteral(" · ") + jobStatusLabel(event.status);
        if (!event.note.isEmpty())
            line += QStringLiteral(" (") + event.note + QLatin1Char(')');
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

JobDetailDialog::JobDetailDialog(JobsController& jobs, qint64 jobId,
                                 const JobSessionProgress* progress, bool guides, QWidget* parent)
    : QDialog(parent)
    , m_jobs(jobs)
    , m_progress(progress)
    , m_id(jobId)
    , m_title(new ThemedLabel(QString(), TextStyle::TitleMedium))
    , m_status(new ThemedLabel(QString(), TextStyle::LabelLarge))
    , m_movesLabel(new ThemedLabel(QStringLiteral("Move to"), TextStyle::BodyMedium))
    , m_collect(makeButton(QStringLiteral("Collected"), ButtonVariant::Filled,
                           QStringLiteral("done_all")))
    , m_invoice(new ThemedLabel(QString(), TextStyle::BodyMedium))
    , m_guide(new ThemedLabel(QString(), TextStyle::BodyMedium))
    , m_openGuide(makeButton(QStringLiteral("Open guide"), ButtonVariant::Outlined,
                             QStringLiteral("menu_book")))
    , m_bill(makeButton(QStringLiteral("Bill this repair"), ButtonVariant::Outlined,
                        QStringLiteral("receipt_long")))
    , m_history(new ThemedLabel(QString(), TextStyle::BodySmall))
    , m_fields(new JobFields)
    , m_error(new ThemedLabel(QString(), TextStyle::BodySmall))
{
    setObjectName(QStringLiteral("jobDetailDialog"));
    setModal(true);
    // Looked up before the widgets are laid out but used only at the end, where the fields are
    // filled; it is empty when the id is not in the records.
    const std::optional<RepairJob> job = m_jobs.job(m_id);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(10);
    outer->addWidget(
        makeDialogTitleRow(QStringLiteral("build"), QStringLiteral("Repair job"), this));

    // Everything between the title and the buttons scrolls, so a small window hides nothing.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(10);
    m_title->setObjectName(QStringLiteral("jobTitle"));
    m_title->setWordWrap(true);
    column->addWidget(m_title);

    // The status, then what can be done from it: the moves, the guide and the bill. They
    // wrap to a second line rather than leave the dialog.
    m_status->setObjectName(QStringLiteral("jobStatus"));
    m_status->setWordWrap(true);
    column->addWidget(m_status);
    // Shared by the two button rows: their height depends on their width, since a narrower row
    // wraps onto more lines.
    QSizePolicy wrapping(QSizePolicy::Expanding, QSizePolicy::Preferred);
    wrapping.setHeightForWidth(true);
    auto* moves = new QWidget;
    moves->setSizePolicy(wrapping);
    // Must exist before showStatus() first runs, which adds the move buttons to it.
    m_moves = new FlowLayout(moves, 8, 8);
    m_movesLabel->setObjectName(QStringLiteral("moveToLabel"));
    m_movesLabel->setColorRole(ColorRole::Muted);
    // As tall as the buttons beside it, its text on their middle line.
    m_movesLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_movesLabel->setFixedHeight(m_collect->sizeHint().height());
    m_moves->addWidget(m_movesLabel);
    m_collect->setObjectName(QStringLiteral("collectJob"));
    m_collect->setAccessibleName(QStringLiteral("Collected: the customer took the device"));
    // In a dialog, Enter typed in a field can press an auto-default button. Turned off here, as on
    // the other buttons of these rows, so that Enter never collects, moves or bills a job by
    // accident.
    m_collect->setAutoDefault(false);
    m_moves->addWidget(m_collect);
    column->addWidget(moves);

    m_invoice->setObjectName(QStringLiteral("jobInvoice"));
    m_guide->setObjectName(QStringLiteral("jobGuide"));
    m_invoice->setColorRole(ColorRole::Muted);
    m_guide->setColorRole(ColorRole::Muted);
    auto* facts = new QVBoxLayout;
    facts->setContentsMargins(0, 4, 0, 0);
    facts->setSpacing(2);
    facts->addWidget(m_invoice);
    facts->addWidget(m_guide);
    column->addLayout(facts);
    auto* links = new QWidget;
    links->setSizePolicy(wrapping);
    auto* linkFlow = new FlowLayout(links, 8, 8);
    m_openGuide->setObjectName(QStringLiteral("openGuide"));
    m_openGuide->setAccessibleName(QStringLiteral("Open guide"));
    m_openGuide->setAutoDefault(false);
    m_openGuide->setVisible(guides);
    m_bill->setObjectName(QStringLiteral("billJob"));
    m_bill->setAccessibleName(QStringLiteral("Bill this repair"));
    m_bill->setAutoDefault(false);
    linkFlow->addWidget(m_openGuide);
    linkFlow->addWidget(m_bill);
    column->addWidget(links);

    // What happened to it comes before what can be corrected: it is what the counter is
    // usually asked.
    column->addSpacing(4);
    column->addWidget(new SectionTitle(QStringLiteral("Status history")));
    m_history->setObjectName(QStringLiteral("jobHistory"));
    m_history->setColorRole(ColorRole::Muted);
    m_history->setWordWrap(true);
    column->addWidget(m_history);

    column->addSpacing(4);
    column->addWidget(new SectionTitle(QStringLiteral("Customer and device")));
    column->addWidget(m_fields);
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("jobDetailBody"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    // Has to follow setWidget(), which turns the body's background filling on; set earlier, it
    // would be undone and the body would paint over the dialog's own background.
    body->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);
    // A hairline where the body is cut off while it scrolls, so the fields running under the
    // buttons read as more to scroll to; its place is kept when hidden (nothing jumps).
    auto* cut = new Divider;
    cut->setObjectName(QStringLiteral("jobDetailCut"));
    QSizePolicy kept = cut->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    cut->setSizePolicy(kept);
    outer->addWidget(cut);
    // The bar's maximum is the height that does not fit: a body of 900 in a view of 600 gives 300
    // and shows the line, a body that fits gives 0 and hides it.
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, cut,
            [cut](int, int maximum) { cut->setVisible(maximum > 0); });
    // The signal comes only when the range changes, so the line starts hidden for a body that fits
    // from the beginning.
    cut->setVisible(false);

    m_error->setObjectName(QStringLiteral("jobError"));
    m_error->setColorRole(ColorRole::ErrorInk);
    m_error->setWordWrap(true);
    m_error->hide();
    outer->addWidget(m_error);
    const DialogActions actions = makeDialogActions(QStringLiteral("Save changes"), false, this);
    actions.cancel->setText(QStringLiteral("Close"));
    actions.cancel->setAccessibleName(QStringLiteral("Close"));
    actions.save->setObjectName(QStringLiteral("saveJob"));
    actions.save->setAccessibleName(QStringLiteral("Save changes"));
    m_save = actions.save;
    outer->addLayout(actions.row);

    connect(m_collect, &QPushButton::clicked, this, &JobDetailDialog::collect);
    connect(m_openGuide, &QPushButton::clicked, this, [this] { finishWith(After::OpenGuide); });
    connect(m_bill, &QPushButton::clicked, this, [this] { finishWith(After::Bill); });
    connect(m_save, &QPushButton::clicked, this, &JobDetailDialog::save);
    // Status, invoice and history are redrawn through this signal; move() and collect() do not
    // call showStatus() themselves.
    connect(&m_jobs, &JobsController::changed, this, &JobDetailDialog::showStatus);
    if (m_progress)
        connect(m_progress, &JobSessionProgress::changed, this, &JobDetailDialog::showStatus);

    // The fields are filled here and nowhere else. showStatus() leaves them alone, so a change
    // arriving while someone types does not overwrite the corrections.
    if (job)
        fill(*job);
    // Needs the whole layout above, and must come before the focus is set below, because it
    // creates the move buttons.
    showStatus();
    resize(fitOnScreen(parentWidget(), QSize(680, 720)));
    // Opened to be looked at: the keyboard starts on the first move, not in a field whose
    // text a stray key would replace.
    if (!m_moveButtons.isEmpty())
        m_moveButtons.first()->setFocus(Qt::OtherFocusReason);
    else
        actions.cancel->setFocus(Qt::OtherFocusReason);
}

// Also keeps the customer's id, which the fields do not hold, so that input() can give it back
// when the details are saved.
void JobDetailDialog::fill(const RepairJob& job)
{
    setWindowTitle(QStringLiteral("Repair job %1").arg(job.number));
    m_customerId = job.customerId;
    m_fields->fill(job);
}

// Redraws everything but the detail fields from the job as it is now. It may run any number of
// times: the move buttons are replaced on each run, while the other widgets stay and only change
// their text, colour or visibility.
void JobDetailDialog::showStatus()
{
    const std::optional<RepairJob> job = m_jobs.job(m_id);
    if (!job) {
        m_title->setPlainText(QStringLiteral("This job is not in the records."));
        return;
    }
    // A customer without a name is shown by phone number, so the title still says whose device it
    // is.
    const QString who = job->customer.name.isEmpty() ? job->customer.phone : job->customer.name;
    m_title->setPlainText(
        QStringLiteral("%1 · %2 · %3").arg(job->number, job->device.displayName(), who));
    // The day comes from the controller's state rather than the clock, and serves both the wording
    // and the colour below, so the two cannot disagree.
    const QDate today = m_jobs.state().today;
    QString status =
        QStringLiteral("%1 since %2")
            .arg(jobStatusLabel(job->status),
                 QLocale().toString(job->statusChangedAt.date(), QLocale::ShortFormat));
    if (job->isOverdue(today))
        status += QStringLiteral(" · overdue");
    m_status->setPlainText(status);
    m_status->setColorRole(job->isOverdue(today) ? ColorRole::ErrorInk : ColorRole::Text);

    // Later, not now: the button pressed may be the one whose click brought us here.
    const bool hadFocus = std::any_of(m_moveButtons.cbegin(), m_moveButtons.cend(),
                                      [](const QPushButton* b) { return b->hasFocus(); });
    // The focus was read above because hiding a focused button passes the focus on. Hiding takes
    // the old buttons out of sight at once, while deleteLater() frees them back in the event loop,
    // after their click has been handled.
    for (QPushButton* button : std::as_const(m_moveButtons)) {
        button->hide();
        button->deleteLater();
    }
    m_moveButtons.clear();
    const std::optional<DocumentSummary> invoice = m_jobs.invoice(m_id);
    const bool paid = invoice && invoice->status == DocumentStatus::Paid;
    for (JobStatus next : nextJobStatuses(job->status)) {
        // A paid job leaves through "Collected", which notes the invoice it was paid on.
        if (next == JobStatus::Collected && paid)
            continue;
        auto* button = makeButton(jobStatusLabel(next), ButtonVariant::Outlined);
        button->setObjectName(QStringLiteral("moveTo_") + enumName(next));
        button->setAccessibleName(QStringLiteral("Move to %1").arg(jobStatusLabel(next)));
        button->setAutoDefault(false);
        // The status is captured by value: each button keeps its own target after the loop has
        // moved on.
        connect(button, &QPushButton::clicked, this, [this, next] { move(next); });
        m_moves->addWidget(button);
        m_moveButtons << button;
    }
    // "Collected" stays last.
    m_moves->removeWidget(m_collect);
    m_moves->addWidget(m_collect);
    // Shown only for a ready job with a paid invoice. Where an unpaid job may move to Collected,
    // the loop above has made an ordinary move button for it.
    m_collect->setVisible(job->status == JobStatus::Ready && paid);
    m_movesLabel->setVisible(!m_moveButtons.isEmpty());
    // The keyboard meets the moves first, as they read, then the links, then the details.
    QList<QWidget*> chain(m_moveButtons.cbegin(), m_moveButtons.cend());
    chain << m_collect << m_openGuide << m_bill << m_fields->firstInput();
    // Links each widget to the next, so two moves give a chain of six widgets and five calls. It
    // is redone on each run because the move buttons are new ones.
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
    // Gives the keyboard back only if it was on a replaced button: to the first new move, or to
    // the customer's name when the job has no move left.
    if (hadFocus)
        (m_moveButtons.isEmpty() ? static_cast<QWidget*>(m_fields->firstInput())
                                 : m_moveButtons.first())
            ->setFocus(Qt::OtherFocusReason);

    m_invoice->setPlainText(invoiceText(invoice));
    // A void invoice does not count as a bill, so the job can then be billed again.
    const bool billed = invoice && invoice->status != DocumentStatus::Void;
    m_bill->setEnabled(!billed);
    if (job->teardownSessionId.isEmpty())
        m_guide->setPlainText(QStringLiteral("Guide: none opened yet"));
    else {
        // Without a progress source the text is made from an empty session, the same as for a
        // session the source does not know.
        QString progress = JobSessionProgress::textFor(
            m_progress ? m_progress->session(job->teardownSessionId) : std::nullopt);
        // The text continues the line after "Guide: ", so its first letter is made small.
        progress[0] = progress[0].toLower();
        m_guide->setPlainText(QStringLiteral("Guide: ") + progress);
    }
    m_history->setPlainText(historyText(m_jobs.history(m_id)));
}

// The fields' values completed with what they do not show. The address is read from the stored
// job; without it, saving a corrected phone number would hand update() an empty address.
JobInput JobDetailDialog::input() const
{
    JobInput input = m_fields->input();
    input.customerId = m_customerId;
    if (const std::optional<RepairJob> job = m_jobs.job(m_id))
        input.customer.address = job->customer.address;
    return input;
}

void JobDetailDialog::showError(const QString& error)
{
    m_error->setPlainText(error);
    // An empty text hides the label, which is how a success clears an earlier refusal.
    m_error->setVisible(!error.isEmpty());
}

// Takes effect at once and does not touch the detail fields, so corrections not yet saved stay as
// typed.
void JobDetailDialog::move(JobStatus to)
{
    const RecordsResult<RepairJob> moved = m_jobs.changeStatus(m_id, to);
    showError(moved ? QString() : moved.error);
}

void JobDetailDialog::collect()
{
    const RecordsResult<RepairJob> collected = m_jobs.collectPaid(m_id);
    showError(collected ? QString() : collected.error);
}

// Closes only when the controller took the changes. after() is still Nothing then, which tells the
// page that no next step was asked for.
void JobDetailDialog::save()
{
    const RecordsResult<RepairJob> saved = m_jobs.update(m_id, input());
    if (!saved) {
        showError(saved.error);
        return;
    }
    showError({});
    accept();
}

// The choice is set before accept(), so the page finds it in after() as soon as the dialog closes.
// The detail fields are not stored on this way; only save() does that.
void JobDetailDialog::finishWith(After after)
{
    m_after = after;
    accept();
}

} // namespace torv
