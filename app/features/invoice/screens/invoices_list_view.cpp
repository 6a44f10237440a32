/*
 * Shows the rows that the page controller publishes and sends mouse and key input back to it. The
 * controller holds the selection and the rows; the model, the delegate and the view keep no copy
 * of a document. On the controller's changed signal the model resets if the list revision moved,
 * then the view aligns its current index and repaints. The model connects to that signal before
 * the view does, and Qt runs slots in connection order, so the view looks up its index in a model
 * that has already been reset.
 */
#include "features/invoice/screens/invoices_list_view.h"

#include "core/theme/text_styles.h"
#include "core/theme/theme_runtime.h"
#include "features/invoice/models/money_formatter.h"
#include "features/invoice/screens/invoices_page_controller.h"
#include "ui/common/paint_helpers.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace torv {
namespace {

// The draft test comes first because the controller's draftRow() sets no status in the summary.
// Issued breaks out to the plain text colour at the end.
ColorRole statusRole(const ListedDocument& row)
{
    if (row.draft)
        return ColorRole::Muted;
    switch (row.summary.status) {
    case DocumentStatus::Paid: return ColorRole::SecondaryInk;
    case DocumentStatus::Overdue: return ColorRole::ErrorInk;
    case DocumentStatus::PartlyPaid: return ColorRole::PrimaryInk;
    case DocumentStatus::Void:
    case DocumentStatus::Converted: return ColorRole::Muted;
    case DocumentStatus::Issued: break;
    }
    return ColorRole::Text;
}

QString statusText(const ListedDocument& row)
{
    if (row.draft)
        return QStringLiteral("Draft");
    return documentStatusLabel(row.summary.status);
}

QString kindText(const ListedDocument& row)
{
    return row.summary.kind == DocumentKind::Estimate ? QStringLiteral("Estimate")
                                                      : QStringLiteral("Invoice");
}

QString detailText(const DocumentSummary& s)
{
    QStringList parts;
    parts << QLocale().toString(s.invoiceDate, QStringLiteral("MMM d, yyyy"));
    if (!s.customerPhone.isEmpty())
        parts << s.customerPhone;
    // With an empty brand and the model X200 the joined text is " X200", trimmed to "X200". With
    // both empty it trims to nothing and is skipped, so no separator stands alone.
    const QString device = QString(s.deviceBrand + QLatin1Char(' ') + s.deviceModel).trimmed();
    if (!device.isEmpty())
        parts << device;
    if (!s.deviceImei.isEmpty())
        parts << QStringLiteral("IMEI ") + s.deviceImei;
    return parts.join(QStringLiteral(" · "));
}

QString amountText(const DocumentSummary& s)
{
    return MoneyFormatter::format(s.total, s.currencyCode);
}

// What a screen reader says for a row.
QString spokenText(const ListedDocument& row)
{
    const DocumentSummary& s = row.summary;
    return QStringList{kindText(row) + QLatin1Char(' ') + s.number,
                       s.customerName.isEmpty() ? QStringLiteral("no customer") : s.customerName,
                       amountText(s), statusText(row), detailText(s)}
        .join(QStringLiteral(", "));
}

// Paints a row from the controller's ListedDocument, not from the model's data(), which gives just
// the spoken text. It holds no row state, so a repaint is enough to show a new selection or theme.
class RowDelegate final : public QStyledItemDelegate {
public:
    RowDelegate(InvoicesPageController& controller, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_controller(controller)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {400, InvoicesListView::rowHeight};
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const TorvTheme& theme = currentTheme();
        const std::optional<ListedDocument> row = m_controller.row(index.row());
        const QRect r = option.rect;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Read from the controller rather than from option.state, so the tint follows the
        // published selection.
        const bool selected = index.row() == m_controller.state().selectedRow;
        if (selected)
            p->fillRect(
                r, withOpacity(theme.color(ColorRole::Primary), InvoicesListView::selectedTint));
        else if (option.state & QStyle::State_MouseOver)
            p->fillRect(r, withOpacity(theme.color(ColorRole::Text), 0.05));
        // QRect::bottom() is top + height - 1, so for a row at 0 with height 58 the line lies on
        // pixel 57, inside the row.
        p->fillRect(QRect(r.left() + 16, r.bottom(), r.width() - 32, 1),
                    theme.color(ColorRole::Outline));
        if (selected)
            p->fillRect(QRect(r.left(), r.top(), 3, r.height()),
                        theme.color(ColorRole::PrimaryInk));
        // The page read may hold fewer rows than were counted. The painter was saved above, so
        // this exit must restore it too.
        if (!row) {
            p->restore();
            return;
        }
        const DocumentSummary& s = row->summary;
        const QFont strong = makeFont(14, 700);
        const QFont body = makeFont(14, 400);
        const QFont small = makeFont(12, 400);
        const QFont badge = makeFont(12, 600);
        const int left = r.left() + 16;
        const int right = r.right() - 16;
        const qreal top = r.top() + 19;
        const qreal bottom = r.top() + 40;
        // Right column: the amount above the status.
        const QString amount = amountText(s);
        const qreal amountWidth = textWidth(strong, amount);
        drawTextCentredY(*p, right - amountWidth, top, strong, theme.color(ColorRole::Text),
                         amount);
        const QString status = statusText(*row);
        const qreal statusWidth = textWidth(badge, status);
        drawTextCentredY(*p, right - statusWidth, bottom, badge, theme.color(statusRole(*row)),
                         status);
        // Both lines on the left stop short of the wider right-hand text plus a gap of 16. An
        // amount 70 wide over a status 40 wide reserves 86.
        const qreal rightColumn = std::max(amountWidth, statusWidth) + 16;
        // Left: kind and number, the customer; below, the details.
        const QString number = s.number.isEmpty() ? QStringLiteral("—") : s.number;
        const QString kind = kindText(*row).toUpper();
        const QFont kindFont = makeFont(11, 700);
        drawTextCentredY(*p, left, top, kindFont,
                         theme.color(s.kind == DocumentKind::Estimate ? ColorRole::SecondaryInk
                                                                      : ColorRole::Muted),
                         kind);
        qreal x = left + textWidth(kindFont, kind) + 8;
        drawTextCentredY(*p, x, top, strong, theme.color(ColorRole::Text), number);
        x += textWidth(strong, number) + 12;
        // What is left for the name after kind and number: with right at 600, 86 reserved and x at
        // 200 it is 314. In a narrow view it goes below zero, hence the max before eliding.
        const qreal room = right - rightColumn - x;
        const QString name =
            s.customerName.isEmpty() ? QStringLiteral("No customer") : s.customerName;
        drawTextCentredY(
            *p, x, top, body,
            theme.color(s.customerName.isEmpty() ? ColorRole::Muted : ColorRole::Text),
            QFontMetricsF(body).elidedText(name, Qt::ElideRight, std::max<qreal>(0, room)));
        const QString details = detailText(s);
        drawTextCentredY(
            *p, left, bottom, small, theme.color(ColorRole::Muted),
            QFontMetricsF(small).elidedText(details, Qt::ElideRight,
                                            std::max<qreal>(0, right - rightColumn - left)));
        p->restore();
    }

private:
    InvoicesPageController& m_controller;
};

} // namespace

InvoicesListModel::InvoicesListModel(InvoicesPageController& controller, QObject* parent)
    : QAbstractListModel(parent)
    , m_controller(controller)
    , m_revision(controller.state().listRevision)
{
    // Moving the selection publishes a state with the same listRevision, and a reset then would
    // drop the view's current index for nothing.
    connect(&m_controller, &InvoicesPageController::changed, this, [this] {
        if (m_controller.state().listRevision == m_revision)
            return;
        beginResetModel();
        m_revision = m_controller.state().listRevision;
        endResetModel();
    });
}

int InvoicesListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_controller.state().rowCount;
}

// Display and accessible text are the same sentence, as the delegate draws the visible row itself.
// A row the controller cannot supply gives an empty string.
QVariant InvoicesListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    const std::optional<ListedDocument> row = m_controller.row(index.row());
    return row ? spokenText(*row) : QString();
}

InvoicesListView::InvoicesListView(InvoicesPageController& controller, QWidget* parent)
    : QListView(parent)
    , m_controller(controller)
    , m_model(new InvoicesListModel(controller, this))
{
    setObjectName(QStringLiteral("invoicesList"));
    setAccessibleName(QStringLiteral("Invoices"));
    setModel(m_model);
    // Every row the same height: the view never asks for rows it does not show.
    setUniformItemSizes(true);
    setItemDelegate(new RowDelegate(controller, this));
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    connect(this, &QListView::clicked, this,
            [this](const QModelIndex& index) { m_controller.select(index.row()); });
    // Selects before emitting, because the page opens the controller's selection and ignores the
    // row number sent here.
    connect(this, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        m_controller.select(index.row());
        Q_EMIT activatedRow(index.row());
    });
    connect(&m_controller, &InvoicesPageController::changed, this,
            &InvoicesListView::followSelection);
    // The controller published its first state before this view was connected, so the first
    // alignment is called by hand.
    followSelection();
}

// With selectedRow at -1 the index is invalid and the current index stays as it is. The repaint is
// needed either way, because the delegate takes the selection from the controller and Qt cannot
// know that it moved.
void InvoicesListView::followSelection()
{
    const int row = m_controller.state().selectedRow;
    const QModelIndex index = m_model->index(row, 0);
    if (index.isValid()) {
        if (currentIndex() != index)
            setCurrentIndex(index);
        scrollTo(index);
    }
    viewport()->update();
}

// Movement goes to the controller, which clamps it and reports back through followSelection().
// Keys not handled here fall through to QListView.
void InvoicesListView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up: m_controller.moveSelection(-1); return;
    case Qt::Key_Down: m_controller.moveSelection(1); return;
    case Qt::Key_PageUp:
        // Integer division: a viewport of 580 pixels gives 10 rows. One lower than a row gives 0,
        // which max raises to 1 so that the key still moves.
        m_controller.moveSelection(-std::max(1, viewport()->height() / rowHeight));
        return;
    case Qt::Key_PageDown:
        m_controller.moveSelection(std::max(1, viewport()->height() / rowHeight));
        return;
    case Qt::Key_Home: m_controller.select(0); return;
    case Qt::Key_End: m_controller.select(m_controller.state().rowCount - 1); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_controller.state().selectedRow >= 0)
            Q_EMIT activatedRow(m_controller.state().selectedRow);
        return;
    default: break;
    }
    // Ctrl and Alt combinations stay with the view, so they are not typed into the search. The
    // space bar counts as printable and goes to the search.
    if (!event->text().isEmpty() && event->text().at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Qt owns the event and it is valid during this call, so a receiver must use it at once
        // and not queue it.
        Q_EMIT typed(event);
        return;
    }
    QListView::keyPressEvent(event);
}

void InvoicesListView::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before the base class opens its own on the viewport;
        // Qt allows one active painter per widget.
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), currentTheme().color(ColorRole::Surface));
    }
    QListView::paintEvent(event);
}

} // namespace torv
