/*
 * Builds the invoices page and runs its commands. Search, filters and sort feed the page
 * controller, whose changed signal leads back to refresh(), which sets the controls from the
 * published state. The actions on a document take the selected row when they run, check it again,
 * and hand the work to the records, an output helper, a dialog or another screen. Opening,
 * duplicating and starting an estimate first ask before an unissued draft is given up, and end by
 * calling the back callback if there is one. After a dialog or question, a QPointer is tested
 * before the page is touched again.
 */
#include "features/invoice/screens/invoices_screen.h"

#include "core/theme/theme_runtime.h"
#include "features/invoice/dialogs/record_payment_dialog.h"
#include "features/invoice/dialogs/records_export_dialog.h"
#include "features/invoice/dialogs/void_document_dialog.h"
#include "features/invoice/panels/invoice_field_kit.h"
#include "features/invoice/panels/studio_inputs.h"
#include "features/invoice/records/records_controller.h"
#include "features/invoice/screens/customer_screen.h"
#include "features/invoice/screens/filter_chip.h"
#include "features/invoice/screens/invoice_studio_screen.h"
#include "features/invoice/screens/invoices_list_view.h"
#include "features/invoice/screens/invoices_page_controller.h"
#include "features/invoice/screens/issued_output.h"
#include "features/invoice/screens/records_confirm.h"
#include "features/invoice/screens/studio_platform.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "ui/common/buttons.h"
#include "ui/common/floating_notice.h"
#include "ui/common/flow_layout.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/icon_button.h"
#include "ui/common/page_strip.h"
#include "ui/common/themed_label.h"
#include "ui/common/warning_banner.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace torv {
namespace {

// Wraps a flow layout in a widget whose height depends on its width, so the page makes room when
// the items wrap onto another line. The widget has no parent until a layout takes it; the flow
// goes out through the pointer and belongs to the widget.
QWidget* flowBox(FlowLayout** flow, Qt::Alignment align = Qt::AlignLeft)
{
    auto* box = new QWidget;
    *flow = new FlowLayout(box, 8, 8, align);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    box->setSizePolicy(policy);
    return box;
}

} // namespace

// The controller is built from m_env because the argument has been moved from by then. Members are
// initialised in declaration order, so m_env must be declared before m_controller.
InvoicesScreen::InvoicesScreen(InvoicesEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(environment))
    , m_controller(new InvoicesPageController(m_env.records, m_env.draft, this))
{
    setObjectName(QStringLiteral("invoicesPage"));

    // The head: back, mark and title, then the page's commands.
    const PageHead pageHead =
        makePageHead(QStringLiteral("receipt_long"), QStringLiteral("Invoices"), [this] {
            if (m_env.back)
                m_env.back();
        });
    PageStrip* strip = pageHead.strip;
    QHBoxLayout* head = pageHead.row;
    FlowLayout* commands = nullptr;
    QWidget* commandBox = flowBox(&commands, Qt::AlignRight);
    // Capturing by reference works because the lambda is called within the constructor; the
    // connection itself keeps just this and the member pointer.
    auto pageCommand = [&](const QString& glyph, const QString& text, const char* name,
                           void (InvoicesScreen::*run)()) {
        QPushButton* button = makeButton(text, ButtonVariant::Text, glyph);
        button->setObjectName(QLatin1String(name));
        button->setAccessibleName(text);
        connect(button, &QPushButton::clicked, this, run);
        commands->addWidget(button);
    };
    pageCommand(QStringLiteral("note_add"), QStringLiteral("New estimate"), "newEstimate",
                &InvoicesScreen::newEstimate);
    pageCommand(QStringLiteral("download"), QStringLiteral("Export…"), "exportRecords",
                &InvoicesScreen::exportForAccountant);
    pageCommand(QStringLiteral("storage"), QStringLiteral("Back up…"), "backUpRecords",
                &InvoicesScreen::backUp);
    pageCommand(QStringLiteral("history"), QStringLiteral("Restore…"), "restoreRecords",
                &InvoicesScreen::restore);
    head->addWidget(commandBox, 1, Qt::AlignVCenter);

    // Search, sort, status and dates.
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("invoiceSearch"));
    m_search->setAccessibleName(QStringLiteral("Search invoices"));
    m_search->setPlaceholderText(QStringLiteral("Search number, customer, phone, device or IMEI"));
    m_search->setToolTip(QStringLiteral("Type to search; Escape clears"));
    m_search->setMinimumHeight(38);
    // Lets eventFilter() steer the list while the cursor stays in the field.
    m_search->installEventFilter(this);
    // Fires for each edit, including the insert() and clear() calls in this class, so those need
    // no call to the controller of their own.
    connect(m_search, &QLineEdit::textChanged, m_controller, &InvoicesPageController::setText);

    m_sort = new StudioPicker;
    m_sort->setObjectName(QStringLiteral("invoiceSort"));
    m_sort->setAccessibleName(QStringLiteral("Sort"));
    const std::pair<DocumentSort, const char*> sorts[] = {
        {DocumentSort::DateNewestFirst, "Newest first"},
        {DocumentSort::DateOldestFirst, "Oldest first"},
        {DocumentSort::AmountHighestFirst, "Highest amount first"},
        {DocumentSort::AmountLowestFirst, "Lowest amount first"},
    };
    // The sort travels as item data, so the entries can be reordered without touching the handler
    // below or refresh().
    for (const auto& [sort, label] : sorts)
        m_sort->addItem(QString::fromLatin1(label), int(sort));
    // QComboBox emits activated for the user's choice and not for setCurrentIndex(), so refresh()
    // can set the picker without starting another reload.
    connect(m_sort, &QComboBox::activated, this, [this](int index) {
        m_controller->setSort(DocumentSort(m_sort->itemData(index).toInt()));
    });
    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(10);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_sort);

    FlowLayout* filters = nullptr;
    QWidget* filterBox = flowBox(&filters);
    for (ListedStatus status : {ListedStatus::Draft, ListedStatus::Issued, ListedStatus::PartlyPaid,
                                ListedStatus::Paid, ListedStatus::Overdue, ListedStatus::Void}) {
        auto* chip = new FilterChip(listedStatusLabel(status));
        chip->setObjectName(QStringLiteral("status_") + listedStatusLabel(status).remove(' '));
        // Read back by refresh() to decide whether the chip is checked.
        chip->setProperty("status", int(status));
        // setChecked() does not emit clicked, so refresh() can set the chip without toggling the
        // filter back.
        connect(chip, &QAbstractButton::clicked, this,
                [this, status] { m_controller->toggleStatus(status); });
        m_statusChips.append(chip);
        filters->addWidget(chip);
    }
    auto* from = new DatePickerField(
        QStringLiteral("From"),
        [this](std::optional<QDateTime> d) {
            // setRange() replaces both ends, so each picker passes the other end on from the
            // state. A missing date opens this end of the range.
            m_controller->setRange(d ? std::optional(d->date()) : std::nullopt,
                                   m_controller->state().to);
        },
        true);
    auto* to = new DatePickerField(
        QStringLiteral("To"),
        [this](std::optional<QDateTime> d) {
            m_controller->setRange(m_controller->state().from,
                                   d ? std::optional(d->date()) : std::nullopt);
        },
        true);
    from->setObjectName(QStringLiteral("rangeFrom"));
    to->setObjectName(QStringLiteral("rangeTo"));
    from->setFixedWidth(150);
    to->setFixedWidth(150);
    m_from = from;
    m_to = to;
    auto* filterRow = new QHBoxLayout;
    filterRow->setSpacing(10);
    filterRow->addWidget(filterBox, 1, Qt::AlignBottom);
    filterRow->addWidget(from, 0, Qt::AlignBottom);
    filterRow->addWidget(to, 0, Qt::AlignBottom);

    m_list = new InvoicesListView(*m_controller);
    m_list->installEventFilter(this);
    // The row number is not needed, because the list sends the row that the controller has
    // selected.
    connect(m_list, &InvoicesListView::activatedRow, this, [this] { openSelected(); });
    connect(m_list, &InvoicesListView::typed, this, [this](QKeyEvent* event) {
        // The focus reason matters: QLineEdit selects its whole text on Tab or shortcut focus, and
        // insert() would then replace the search instead of adding to it.
        m_search->setFocus(Qt::OtherFocusReason);
        m_search->insert(event->text());
    });
    // Shares the place of the list, with the same stretch; refresh() shows one of the two.
    m_empty = new ThemedLabel(QString(), makeFont(TextStyle::BodyMedium), ColorRole::Muted);
    m_empty->setObjectName(QStringLiteral("emptyList"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_count = new ThemedLabel(QString(), makeFont(TextStyle::BodySmall), ColorRole::Muted);
    m_count->setObjectName(QStringLiteral("matchCount"));

    // The actions on the selected document.
    FlowLayout* actionFlow = nullptr;
    QWidget* actionBox = flowBox(&actionFlow);
    // The name is also the key in m_actions that refresh() looks up, so a rename has to be made in
    // both places. The text is read as UTF-8 because some labels hold an ellipsis character, which
    // Latin-1 lacks.
    const struct {
        const char* name;
        const char* text;
        const char* glyph;
        ButtonVariant variant;
        void (InvoicesScreen::*run)();
    } actions[] = {
        {"openDocument", "Open", "edit", ButtonVariant::Filled, &InvoicesScreen::openSelected},
        {"duplicateDocument", "Duplicate", "content_copy", ButtonVariant::Outlined,
         &InvoicesScreen::duplicateSelected},
        {"reprintDocument", "Re-print", "print", ButtonVariant::Outlined,
         &InvoicesScreen::reprintSelected},
        {"saveDocumentPdf", "Save PDF", "picture_as_pdf", ButtonVariant::Outlined,
         &InvoicesScreen::saveSelectedPdf},
        {"emailDocument", "E-mail…", "mail", ButtonVariant::Outlined,
         &InvoicesScreen::emailSelected},
        {"recordPayment", "Record payment", "payments", ButtonVariant::Outlined,
         &InvoicesScreen::recordPaymentOnSelected},
        {"convertEstimate", "Convert to invoice", "drive_file_move", ButtonVariant::Outlined,
         &InvoicesScreen::convertSelected},
        {"openCustomer", "Customer", "person", ButtonVariant::Text,
         &InvoicesScreen::openSelectedCustomer},
        {"voidDocument", "Void…", "close", ButtonVariant::Text, &InvoicesScreen::voidSelected},
    };
    for (const auto& action : actions) {
        QPushButton* button = makeButton(QString::fromUtf8(action.text), action.variant,
                                         QString::fromLatin1(action.glyph));
        button->setObjectName(QLatin1String(action.name));
        button->setAccessibleName(QString::fromUtf8(action.text));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action.run);
        actionFlow->addWidget(button);
        m_actions.insert(QLatin1String(action.name), button);
    }

    // A lasting place for the banner, so refresh() can delete and add it without disturbing the
    // order of the page.
    m_bannerBox = new QWidget;
    auto* bannerColumn = new QVBoxLayout(m_bannerBox);
    bannerColumn->setContentsMargins(0, 0, 0, 0);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(18, 14, 18, 14);
    body->setSpacing(10);
    body->addWidget(m_bannerBox);
    body->addLayout(searchRow);
    body->addLayout(filterRow);
    body->addWidget(m_list, 1);
    body->addWidget(m_empty, 1);
    body->addWidget(m_count);
    body->addWidget(actionBox);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(strip);
    column->addLayout(body, 1);

    setTabOrder(m_search, m_sort);
    connect(m_controller, &InvoicesPageController::changed, this, &InvoicesScreen::refresh);
    // The controller filled its first state in its own constructor, before this page was
    // connected, so the first refresh is called by hand.
    refresh();
    m_search->setFocus(Qt::OtherFocusReason);
}

InvoicesScreen::~InvoicesScreen() = default;

// Runs on each published change, a mere selection move included. Controls are set from the state
// and not from one another, so a filter changed in code shows up like one changed by hand.
void InvoicesScreen::refresh()
{
    const InvoicesPageState& state = m_controller->state();
    // The banner says why the records cannot be changed (or read).
    const QString problem = state.records.problem;
    // The banner is rebuilt when its text differs, so selection moves leave it alone. With no
    // banner and no problem the block is entered too, but deleting null does nothing.
    if (!m_banner || m_banner->text() != problem) {
        delete m_banner;
        m_banner = nullptr;
        if (!problem.isEmpty()) {
            m_banner = new WarningBanner(problem);
            m_banner->setObjectName(QStringLiteral("recordsProblem"));
            m_banner->setAccessibleName(problem);
            m_bannerBox->layout()->addWidget(m_banner);
        }
    }
    m_bannerBox->setVisible(m_banner != nullptr);
    for (QAbstractButton* chip : std::as_const(m_statusChips))
        chip->setChecked(state.statuses.contains(ListedStatus(chip->property("status").toInt())));
    // The state holds plain dates and the picker takes a date with a time, so midnight is added;
    // the pickers' callbacks drop the time again. The cast relies on the constructor having stored
    // a DatePickerField here.
    static_cast<DatePickerField*>(m_from)->setDate(
        state.from ? std::optional(QDateTime(*state.from, QTime(0, 0))) : std::nullopt);
    static_cast<DatePickerField*>(m_to)->setDate(
        state.to ? std::optional(QDateTime(*state.to, QTime(0, 0))) : std::nullopt);
    m_sort->setCurrentIndex(m_sort->findData(int(state.sort)));

    const bool any = state.rowCount > 0;
    m_list->setVisible(any);
    m_empty->setVisible(!any);
    // Chooses the wording for an empty list. A search of blanks does not count, since the query
    // trims it as well, and unreadable records take precedence over both other texts.
    const bool filtered =
        !state.text.trimmed().isEmpty() || !state.statuses.isEmpty() || state.from || state.to;
    m_empty->setPlainText(state.records.access == RecordsAccess::Unavailable
                              ? QStringLiteral("The records cannot be read, so nothing is listed.")
                          : filtered ? QStringLiteral("Nothing matches this search.")
                                     : QStringLiteral("No invoices yet. Printing or saving an "
                                                      "invoice as PDF keeps it here."));
    m_count->setPlainText(state.rowCount == 1
                              ? QStringLiteral("1 document")
                              : QString::number(state.rowCount) + QStringLiteral(" documents"));

    // Each action only where it applies to the selected row.
    const std::optional<ListedDocument> row = m_controller->selected();
    const bool document = row && !row->draft;
    const bool writable = state.records.access == RecordsAccess::ReadWrite;
    // Points into row, a local copy. The tests below put document, or a flag built from it, before
    // each use of s, so a null s is not dereferenced when nothing is selected.
    const DocumentSummary* s = row ? &row->summary : nullptr;
    const bool invoice = document && s->kind == DocumentKind::Invoice;
    const bool live = document && s->status != DocumentStatus::Void;
    m_actions[QStringLiteral("openDocument")]->setEnabled(bool(row));
    m_actions[QStringLiteral("duplicateDocument")]->setEnabled(document);
    m_actions[QStringLiteral("reprintDocument")]->setEnabled(document);
    m_actions[QStringLiteral("saveDocumentPdf")]->setEnabled(document);
    m_actions[QStringLiteral("emailDocument")]->setEnabled(document);
    // Gives way to the convert button when an estimate is selected. With nothing or the draft
    // selected it stays visible but disabled.
    m_actions[QStringLiteral("recordPayment")]->setVisible(!document || invoice);
    // A void document takes no payment, nor does one whose balance is 0 or less.
    m_actions[QStringLiteral("recordPayment")]->setEnabled(writable && invoice && live &&
                                                           s->balance().minor > 0);
    m_actions[QStringLiteral("convertEstimate")]->setVisible(document &&
                                                             s->kind == DocumentKind::Estimate);
    // An estimate already converted or voided has another status, so it cannot be converted again.
    m_actions[QStringLiteral("convertEstimate")]->setEnabled(writable && document &&
                                                             s->status == DocumentStatus::Issued);
    m_actions[QStringLiteral("openCustomer")]->setEnabled(document && s->customerId.has_value());
    // live already rules out a void document; a converted one is held back as well.
    m_actions[QStringLiteral("voidDocument")]->setEnabled(writable && live &&
                                                          s->status != DocumentStatus::Converted);
}

void InvoicesScreen::notice(const QString& text, bool error)
{
    FloatingNotice::show(this, text,
                         error ? FloatingNotice::Kind::Error : FloatingNotice::Kind::Info);
}

bool InvoicesScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Escape clears a search before anything else may take it.
    if (event->type() == QEvent::ShortcutOverride && watched == m_search &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !m_search->text().isEmpty()) {
        // Accepting the override makes Qt deliver Escape as an ordinary key press instead of a
        // shortcut, and the key press branch below then clears the field. With an empty field it
        // is not accepted, so an Escape shortcut elsewhere can act.
        event->accept();
        return true;
    }
    // Returning true keeps the key from the field, so the arrows move the list's selection and
    // Enter opens it while the user goes on typing.
    if (event->type() == QEvent::KeyPress && watched == m_search) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up: m_controller->moveSelection(-1); return true;
        case Qt::Key_Down: m_controller->moveSelection(1); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: openSelected(); return true;
        case Qt::Key_Escape:
            // Nothing to clear, so the key goes on to the field.
            if (m_search->text().isEmpty())
                break;
            m_search->clear();
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void InvoicesScreen::newEstimate()
{
    // Asks about content that would be lost. A draft already issued is held by the records and
    // needs no question.
    if (m_env.draft.hasUnsavedContent() && m_env.records.draftState() != DraftIssueState::Issued) {
        QPointer<InvoicesScreen> self(this);
        const bool confirmed = confirmStartNewInvoice(this);
        // The page may be deleted while the question is open, so self is tested before a member is
        // used.
        if (!self || !confirmed)
            return;
    }
    // Comes before the draft is emptied: if the records refuse, the user's draft is still there.
    if (!m_env.records.setDraftKind(DocumentKind::Estimate)) {
        notice(QStringLiteral("No estimate can be started while the records cannot be changed."),
               true);
        return;
    }
    m_env.draft.newInvoice();
    if (m_env.back)
        m_env.back();
}

// Serves the button, Enter and the double click. The draft row goes straight back, since nothing
// has to be loaded. A document is loaded first and the page left last, so after a failed read the
// user stays here with the notice.
void InvoicesScreen::openSelected()
{
    const std::optional<ListedDocument> row = m_controller->selected();
    if (!row)
        return;
    // The draft is what the studio shows already.
    if (!row->draft) {
        // An unissued draft with content would be lost: ask, as "New invoice" does.
        if (m_env.draft.hasUnsavedContent() &&
            m_env.records.draftState() != DraftIssueState::Issued) {
            QPointer<InvoicesScreen> self(this);
            const bool confirmed = confirmStartNewInvoice(this);
            if (!self || !confirmed)
                return;
        }
        if (!m_env.records.openInStudio(row->summary.id)) {
            notice(QStringLiteral("This document could not be read from the records."), true);
            return;
        }
        // Set once the load has succeeded, so a failed read does not change the draft's kind.
        m_env.records.setDraftKind(row->summary.kind);
    }
    if (m_env.back)
        m_env.back();
}

// Keeps the order of openSelected(): ask, load, set the kind, leave. The draft row is refused, as
// it has no record id to copy from.
void InvoicesScreen::duplicateSelected()
{
    const std::optional<ListedDocument> row = m_controller->selected();
    if (!row || row->draft)
        return;
    if (m_env.draft.hasUnsavedContent() && m_env.records.draftState() != DraftIssueState::Issued) {
        QPointer<InvoicesScreen> self(this);
        const bool confirmed = confirmStartNewInvoice(this);
        if (!self || !confirmed)
            return;
    }
    if (!m_env.records.duplicateIntoDraft(row->summary.id)) {
        notice(QStringLiteral("This document could not be read from the records."), true);
        return;
    }
    // A copy of an estimate is an estimate again.
    m_env.records.setDraftKind(row->summary.kind);
    if (m_env.back)
        m_env.back();
}

namespace {

// Reads the full document of the selected row and passes it to run. The draft or an empty
// selection ends quietly; a failed read ends with a notice. The document lives as long as this
// call, so run must not keep the reference.
template <class Run>
void withSelectedDocument(InvoicesPageController& controller, RecordsController& records,
                          const std::function<void(const QString&, bool)>& notice, Run run)
{
    const std::optional<ListedDocument> row = controller.selected();
    if (!row || row->draft)
        return;
    const std::optional<IssuedDocument> document = records.document(row->summary.id);
    if (!document) {
        notice(QStringLiteral("This document could not be read from the records."), true);
        return;
    }
    run(*document);
}

} // namespace

// A list row carries just a summary, so the stored document is fetched before it is printed. The
// lambda may capture by reference because withSelectedDocument() runs it before returning.
void InvoicesScreen::reprintSelected()
{
    const auto tell = [this](const QString& t, bool e) { notice(t, e); };
    withSelectedDocument(*m_controller, m_env.records, tell, [&](const IssuedDocument& d) {
        IssuedOutput{m_env.records, m_env.choosers, this, tell}.reprint(d);
    });
}

// Takes the same path as reprintSelected(). tell goes to both the read and the output, so messages
// from either appear on this page.
void InvoicesScreen::saveSelectedPdf()
{
    const auto tell = [this](const QString& t, bool e) { notice(t, e); };
    withSelectedDocument(*m_controller, m_env.records, tell, [&](const IssuedDocument& d) {
        IssuedOutput{m_env.records, m_env.choosers, this, tell}.savePdf(d);
    });
}

void InvoicesScreen::emailSelected()
{
    const auto tell = [this](const QString& t, bool e) { notice(t, e); };
    withSelectedDocument(*m_controller, m_env.records, tell, [&](const IssuedDocument& d) {
        IssuedOutput{m_env.records, m_env.choosers, this, tell}.email(d);
    });
}

void InvoicesScreen::recordPaymentOnSelected()
{
    const std::optional<ListedDocument> row = m_controller->selected();
    if (!row || row->draft)
        return;
    QPointer<InvoicesScreen> self(this);
    // row is a copy, so its summary stays valid when the records change and the list reloads.
    RecordPaymentDialog dialog(m_env.records, row->summary, this);
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    // The payment may have moved the document under the current sort or filter, so it is looked up
    // by id and read again for its new status.
    m_controller->selectDocument(row->summary.id);
    const std::optional<ListedDocument> now = m_controller->selected();
    // The status is named when the selected row is still this document. If the page shows Overdue
    // alone and the document is now paid, it has left the list, and the text is just "Payment
    // recorded."
    notice(QStringLiteral("Payment recorded.") +
               (now && now->summary.id == row->summary.id
                    ? QLatin1Char(' ') + now->summary.number + QStringLiteral(" is now ") +
                          documentStatusLabel(now->summary.status).toLower() + QLatin1Char('.')
                    : QString()),
           false);
}

void InvoicesScreen::voidSelected()
{
    const std::optional<ListedDocument> row = m_controller->selected();
    if (!row || row->draft)
        return;
    QPointer<InvoicesScreen> self(this);
    VoidDocumentDialog dialog(m_env.records, row->summary, this);
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    // The number comes from the copy taken before the dialog, so it is right whatever row is
    // selected now.
    notice(row->summary.number + QStringLiteral(" is void."), false);
}

void InvoicesScreen::convertSelected()
{
    const std::optional<ListedDocument> row = m_controller->selected();
    // The button is hidden for other kinds; the test holds the same rule for a call from
    // elsewhere.
    if (!row || row->draft || row->summary.kind != DocumentKind::Estimate)
        return;
    const RecordsResult<IssuedDocument> made = m_env.records.convertEstimate(row->summary.id);
    if (!made) {
        notice(made.error, true);
        return;
    }
    // Moves the selection from the estimate to the new invoice, if that is on a page already read.
    m_controller->selectDocument(made->summary.id);
    // Names both documents: estimate E-7 turned into 1043 reads "E-7 converted into invoice 1043."
    notice(row->summary.number + QStringLiteral(" converted into invoice ") + made->summary.number +
               QLatin1Char('.'),
           false);
}

void InvoicesScreen::openSelectedCustomer()
{
    const std::optional<ListedDocument> row = m_controller->selected();
    // Testing customerId here makes the dereference below valid. Without a push callback there is
    // nowhere to show the screen.
    if (!row || row->draft || !row->summary.customerId || !m_env.push)
        return;
    m_env.push(new CustomerScreen(m_env, *row->summary.customerId));
}

void InvoicesScreen::exportForAccountant()
{
    QPointer<InvoicesScreen> self(this);
    RecordsExportDialog dialog(m_env.records, m_env.choosers, this);
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    // The dialog object outlives exec(), so it can still be asked for the path it wrote.
    notice(QStringLiteral("Exported to ") + dialog.writtenPath(), false);
}

void InvoicesScreen::backUp()
{
    QPointer<InvoicesScreen> self(this);
    // No path means that no file was chosen. The suggested name carries the ISO date, such as
    // 2025-03-04, so backups of different days get different names and sort by day.
    const std::optional<QString> path = m_env.choosers.chooseSaveFile(
        this, QStringLiteral("Back up the records"),
        QStringLiteral("torvane-records-") + QDate::currentDate().toString(Qt::ISODate) +
            QStringLiteral(".sqlite"),
        QStringLiteral("Records backups (*.sqlite)"));
    if (!self || !path)
        return;
    QString error;
    if (m_env.records.backUp(*path, &error))
        notice(QStringLiteral("Backed up to ") + *path, false);
    else
        notice(QStringLiteral("The backup was not written: ") + error, true);
}

// Three steps come before restore() is called: choose a file, inspect it, and confirm with what
// the inspection found. Leaving at one of them replaces nothing.
void InvoicesScreen::restore()
{
    QPointer<InvoicesScreen> self(this);
    const std::optional<QString> path = m_env.choosers.chooseOpenFile(
        this, QStringLiteral("Restore the records"),
        QStringLiteral("Records backups (*.sqlite *.db);;All files (*)"));
    if (!self || !path)
        return;
    QString error;
    const std::optional<BackupInfo> info = m_env.records.inspectBackup(*path, &error);
    if (!info) {
        notice(QStringLiteral("This file cannot be restored: ") + error, true);
        return;
    }
    if (!confirmRestore(this, *path, *info) || !self)
        return;
    QString safety;
    // safety receives the place where the previous records are kept, and the notice tells the
    // user. On failure error holds the reason.
    if (m_env.records.restore(*path, &safety, &error))
        notice(QStringLiteral("Records restored. The records as they were are kept in ") + safety,
               false);
    else
        notice(QStringLiteral("Nothing was restored: ") + error, true);
}

void InvoicesScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The theme is asked for at each paint, so a repaint is enough after a theme change. Child
    // widgets draw on top of this fill.
    p.fillRect(rect(), currentTheme().color(ColorRole::Background));
}

} // namespace torv
