/*
 * Shows the draft's line items as editable rows that can be reordered, and sends each user action
 * to the draft controller instead of keeping an own copy of the items. Typing, removing, adding
 * and reordering end in controller calls; the controller's changed signal runs rebuild(), which
 * matches the rows to the invoice, writes the totals and records the order. m_rows and m_order are
 * written by rebuild() alone and hold the same ids once it returns, so moves and drops can look
 * rows up by id. Dragging carries just the row's id, which the editor turns back into an index
 * when the row is dropped.
 */
#include "features/invoice/panels/line_items_editor.h"

#include "core/theme/theme_runtime.h"
#include "features/invoice/models/invoice.h"
#include "features/invoice/models/money_formatter.h"
#include "features/invoice/panels/number_text.h"
#include "features/invoice/panels/studio_inputs.h"
#include "features/invoice/state/invoice_draft_controller.h"
#include "ui/common/buttons.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/icon_button.h"
#include "ui/common/paint_helpers.h"
#include "ui/common/themed_label.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torv {
namespace {

// The header uses the same horizontal padding as the rows, including the 4 pixels less on the
// right, so that titles and columns line up.
constexpr int kRowGap = 6;
constexpr int kRowPadH = 8;
constexpr int kRowPadV = 4;

// The field has no frame because the row paints one box around all of its cells.
QLineEdit* cellField(const QString& accessibleName, Qt::Alignment alignment, bool numeric)
{
    auto* field = new QLineEdit;
    field->setFrame(false);
    field->setFont(makeFont(13, 400));
    field->setAlignment(alignment);
    field->setAccessibleName(accessibleName);
    makeBareInput(field);
    field->setMinimumHeight(32);
    // A hint for on-screen keyboards and input methods; it rejects nothing. Text that is not a
    // usable number still reaches the textEdited handlers, which check it.
    if (numeric)
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
}

ThemedLabel* columnTitle(const QString& text, Qt::Alignment alignment)
{
    const TextStyleSpec& label = textStyleSpec(TextStyle::LabelSmall);
    auto* title = new ThemedLabel(text, makeFont(label.size, label.weight, 0.8), ColorRole::Muted);
    title->setAlignment(alignment | Qt::AlignVCenter);
    return title;
}

// Returns a pointer into the invoice's own list, good only until that list changes, so callers
// look the item up again on each edit. Null when the id is gone; with duplicate ids the first item
// wins.
const InvoiceLineItem* findItem(const Invoice& invoice, const QString& id)
{
    for (const InvoiceLineItem& item : invoice.items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

// The box shown instead of the table while the invoice has no items.
class EmptyItemsBox final : public QWidget {
public:
    EmptyItemsBox()
    {
        setObjectName(QStringLiteral("itemsEmpty"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 22, 16, 22);
        column->setSpacing(6);
        column->addWidget(new GlyphIcon(QStringLiteral("receipt_long"), 26, ColorRole::Muted), 0,
                          Qt::AlignHCenter);
        auto* text =
            new ThemedLabel(QStringLiteral("No items yet — add one below or use Quick Add."),
                            makeFont(12.5, 400), ColorRole::Muted);
        text->setObjectName(QStringLiteral("itemsEmptyText"));
        text->setAlignment(Qt::AlignHCenter);
        text->setWordWrap(true);
        column->addWidget(text);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintRoundedBox(p, QRectF(rect()), 10, Qt::transparent,
                        currentTheme().color(ColorRole::Outline), 1);
    }
};

} // namespace

// ---- LineItemRow

LineItemRow::LineItemRow(const InvoiceLineItem& item, StudioControllers controllers,
                         QWidget* parent)
    : QWidget(parent)
    , m_id(item.id)
    , m_ctl(controllers)
    , m_desc(cellField(QStringLiteral("Description"), Qt::AlignLeft, false))
    , m_qty(cellField(QStringLiteral("Quantity"), Qt::AlignCenter, true))
    , m_price(cellField(QStringLiteral("Price"), Qt::AlignCenter, true))
    , m_total(new ThemedLabel(QString(), makeFont(13, 700), ColorRole::Text))
    , m_handle(new GlyphIcon(QStringLiteral("drag_indicator"), 16, ColorRole::Muted))
{
    setObjectName(QStringLiteral("lineItemRow"));
    m_desc->setObjectName(QStringLiteral("itemDescription"));
    m_qty->setObjectName(QStringLiteral("itemQuantity"));
    m_price->setObjectName(QStringLiteral("itemPrice"));
    m_total->setObjectName(QStringLiteral("itemTotal"));
    m_handle->setObjectName(QStringLiteral("dragHandle"));
    m_desc->setPlaceholderText(QStringLiteral("Description"));
    // Filled once; later draft changes never rewrite what is typed here.
    m_desc->setText(item.description);
    // QLineEdit::setText() does not emit textEdited, so filling the fields never runs the handlers
    // connected below and writes nothing back to the draft.
    m_qty->setText(shortNumberText(item.quantity));
    m_price->setText(majorAmountText(item.unitPrice, false));
    // m_total is declared as a plain QWidget but is created as a ThemedLabel in the initializer
    // list; the casts here, in totalText() and in showTotal() depend on that.
    static_cast<ThemedLabel*>(m_total)->setAlignment(Qt::AlignCenter);
    m_qty->setFixedWidth(LineItemColumns::qty);
    m_price->setFixedWidth(LineItemColumns::price);
    m_total->setFixedWidth(LineItemColumns::total);
    m_handle->setCursor(Qt::OpenHandCursor);
    m_handle->setToolTip(QStringLiteral("Drag to reorder"));
    m_handle->setFixedSize(16, 16);

    auto* remove = new IconButton(QStringLiteral("close"), QStringLiteral("Remove item"),
                                  ColorRole::ErrorInk, IconButtonStyle{15, 12});
    remove->setObjectName(QStringLiteral("removeItem"));

    // The fields' line, and below it the note when there is one (made when first needed: a
    // table of hundreds of rows carries no hidden labels).
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(kRowPadH, kRowPadV, kRowPadH - 4, kRowPadV);
    lines->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    lines->addLayout(row);
    // The description alone stretches; the other cells have fixed widths. The header is built the
    // same way, so both must change together.
    row->addWidget(m_desc, 5);
    row->addWidget(m_qty);
    row->addWidget(m_price);
    row->addWidget(m_total);
    auto* controls = new QWidget;
    controls->setFixedWidth(LineItemColumns::controls);
    auto* c = new QHBoxLayout(controls);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(0);
    c->addWidget(m_handle, 0, Qt::AlignVCenter);
    c->addWidget(remove, 0, Qt::AlignVCenter);
    row->addWidget(controls);

    // The handlers keep a copy of the id and a reference to the controller, not to this local
    // name's scope, so the controller has to outlive the row.
    const QString id = m_id;
    InvoiceDraftController& draft = m_ctl.draft;
    connect(m_desc, &QLineEdit::textEdited, this, [&draft, id](const QString& text) {
        // The controller hands over the current line and takes back the changed one. Starting from
        // a copy of that line keeps the quantity and price as they are now, not as they were when
        // the row was made.
        draft.updateLineItem(id, [text](const InvoiceLineItem& line) {
            InvoiceLineItem changed = line;
            changed.description = text;
            return changed;
        });
    });
    // Text the line cannot take keeps the last value, and the note under the fields says so
    // until the text is corrected.
    connect(m_qty, &QLineEdit::textEdited, this, [this, &draft, id](const QString& text) {
        // Read at each keystroke, because the note is worked out against the quantity now in use.
        // If the item is gone, the note is cleared and nothing is written.
        const InvoiceLineItem* line = findItem(draft.invoice(), id);
        m_quantityNote = line ? quantityNote(text, line->quantity) : QString();
        refreshNote();
        // This check must stay ahead of the update: readNumber() is dereferenced there without a
        // test, which relies on an empty note meaning that the text could be read as a number.
        if (!line || !m_quantityNote.isEmpty())
            return;
        draft.updateLineItem(id, [quantity = *readNumber(text)](const InvoiceLineItem& current) {
            InvoiceLineItem changed = current;
            changed.quantity = quantity;
            return changed;
        });
    });
    connect(m_price, &QLineEdit::textEdited, this, [this, &draft, id](const QString& text) {
        const InvoiceLineItem* line = findItem(draft.invoice(), id);
        m_priceNote = line ? priceNote(text, line->unitPrice) : QString();
        refreshNote();
        if (!line || !m_priceNote.isEmpty())
            return;
        // Same path as the quantity, with the same reliance on an empty note. The number typed is
        // in major units, and Money::fromMajor() converts it once, before the update is called.
        draft.updateLineItem(
            id, [price = Money::fromMajor(*readNumber(text))](const InvoiceLineItem& current) {
                InvoiceLineItem changed = current;
                changed.unitPrice = price;
                return changed;
            });
    });
    connect(remove, &QAbstractButton::clicked, this, [&draft, id] { draft.removeLineItem(id); });
    // The filter lets the row see Alt+Up and Alt+Down before the field handles them, and tells it
    // when focus enters or leaves so that its border can follow.
    for (QWidget* field : {static_cast<QWidget*>(m_desc), static_cast<QWidget*>(m_qty),
                           static_cast<QWidget*>(m_price)})
        field->installEventFilter(this);
    m_handle->installEventFilter(this);
}

QString LineItemRow::totalText() const { return static_cast<ThemedLabel*>(m_total)->plainText(); }

QString LineItemRow::note() const
{
    // isHidden() asks whether the note itself was hidden, not whether it is on screen, so the text
    // is also reported while the row's window is not shown.
    return m_note && !m_note->isHidden() ? m_note->plainText() : QString();
}

// Joins the quantity and price notes, in that order, into one label. Both handlers call this after
// setting their own note, so correcting one field leaves the other's note standing.
void LineItemRow::refreshNote()
{
    QStringList notes;
    for (const QString& n : {m_quantityNote, m_priceNote}) {
        if (!n.isEmpty())
            notes << n;
    }
    const QString text = notes.join(u' ');
    if (!m_note) {
        // With no label yet, no note has ever been shown, so there are no accessible descriptions
        // to clear either.
        if (text.isEmpty())
            return;
        m_note = new ThemedLabel(QString(), makeFont(11.5, 500), ColorRole::ErrorInk);
        m_note->setObjectName(QStringLiteral("itemNote"));
        m_note->setTextFormat(Qt::PlainText);
        m_note->setWordWrap(true);
        m_note->setContentsMargins(0, 0, 0, 2);
        // layout() is the outer vertical layout, so the label lands below the line of fields and
        // becomes a child of the row.
        layout()->addWidget(m_note);
    }
    m_note->setPlainText(text);
    m_note->setVisible(!text.isEmpty());
    // Each field gets just its own note, so a screen reader does not tie a price problem to the
    // quantity.
    m_qty->setAccessibleDescription(m_quantityNote);
    m_price->setAccessibleDescription(m_priceNote);
}

void LineItemRow::showTotal(const QString& total)
{
    static_cast<ThemedLabel*>(m_total)->setPlainText(total);
}

void LineItemRow::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QWidget* focus = QApplication::focusWidget();
    // True when the focus is in any widget inside the row, so one border serves all the fields.
    // The focus events seen in eventFilter() trigger the repaint.
    const bool focused = focus && isAncestorOf(focus);
    paintRoundedBox(p, QRectF(rect()), 8, theme.color(ColorRole::Surface),
                    theme.color(focused ? ColorRole::PrimaryInk : ColorRole::Outline), 1);
}

bool LineItemRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_handle) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Kept in the handle's coordinates, as the move events below are; the press is
            // consumed so it goes no further.
            m_pressAt = static_cast<QMouseEvent*>(event)->position().toPoint();
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            // A drag starts once the horizontal and vertical distances add up to the platform's
            // threshold. With a threshold of 10, moving 6 right and 4 down starts it, while 5 and
            // 4 does not.
            if ((move->buttons() & Qt::LeftButton) &&
                (move->position().toPoint() - m_pressAt).manhattanLength() >=
                    QApplication::startDragDistance()) {
                auto* drag = new QDrag(this);
                auto* mime = new QMimeData;
                // The id travels instead of the index, so the drop finds the row's place in the
                // order as it is by then. dropEvent() decodes the same UTF-8 bytes.
                mime->setData(QLatin1String(InvoiceLineItemsEditor::mimeType), m_id.toUtf8());
                drag->setMimeData(mime);
                drag->setPixmap(grab());
                // The picture is of the whole row, so the press point is mapped from the handle to
                // the row; otherwise the picture would jump away from the pointer.
                drag->setHotSpot(m_handle->mapTo(this, m_pressAt));
                Q_EMIT dragStarted();
                // Blocks until the drag ends, so the drop and the reorder it asks for can happen
                // inside this call. Nothing in the row is used afterwards.
                drag->exec(Qt::MoveAction);
            }
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Alt must be the sole modifier; with Shift or Ctrl held as well, the key goes on to the
        // field.
        if (key->modifiers() == Qt::AltModifier &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            Q_EMIT moveRequested(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    // update() just schedules the paint, and returning false lets the field handle its focus event
    // as usual.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    return false;
}

// ---- InvoiceLineItemsEditor

InvoiceLineItemsEditor::InvoiceLineItemsEditor(StudioControllers controllers, QWidget* parent)
    : QWidget(parent)
    , m_ctl(controllers)
    , m_header(new QWidget)
    , m_empty(new EmptyItemsBox)
    , m_rowsBox(new QWidget)
    , m_rowsLayout(new QVBoxLayout(m_rowsBox))
{
    setObjectName(QStringLiteral("lineItems"));
    setAcceptDrops(true);
    m_header->setObjectName(QStringLiteral("itemsHeader"));
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(kRowPadH, 0, kRowPadH - 4, 0);
    header->setSpacing(0);
    header->addWidget(columnTitle(QStringLiteral("DESCRIPTION"), Qt::AlignLeft), 5);
    const std::pair<const char*, int> columns[] = {
        {"QTY", LineItemColumns::qty},
        {"PRICE", LineItemColumns::price},
        {"TOTAL", LineItemColumns::total},
    };
    for (const auto& [text, width] : columns) {
        ThemedLabel* title = columnTitle(QString::fromLatin1(text), Qt::AlignHCenter);
        title->setFixedWidth(width);
        header->addWidget(title);
    }
    // Leaves the room that the handle and remove button take in a row, which keeps the titles
    // above their columns.
    header->addSpacing(LineItemColumns::controls);

    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(kRowGap);

    auto* add =
        makeButton(QStringLiteral("Add item"), ButtonVariant::Outlined, QStringLiteral("add"));
    add->setObjectName(QStringLiteral("addItem"));
    add->setFixedHeight(34); // compact: the table, not this button, is the block's content
    // Typing goes on in the new row: a second Space must not add another blank one.
    connect(add, &QPushButton::clicked, this, [this] {
        // The row is found here only if the changed signal has already run rebuild() within this
        // call; if there is no row, the focus stays where it is.
        const QString id = m_ctl.draft.addBlankLineItem();
        if (LineItemRow* row = m_rows.value(id))
            focusRow(row);
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kRowGap);
    column->addWidget(m_header);
    column->addWidget(m_empty);
    column->addWidget(m_rowsBox);
    column->addSpacing(8 - kRowGap); // 8 below the table
    column->addWidget(add, 0, Qt::AlignLeft);

    connect(&m_ctl.draft, &InvoiceDraftController::changed, this, &InvoiceLineItemsEditor::rebuild);
    // The signal reports later changes only, so the items already in the draft need this first
    // call.
    rebuild();
}

void InvoiceLineItemsEditor::focusRow(LineItemRow* row)
{
    row->description()->setFocus(Qt::OtherFocusReason);
    // In the editor's scroll area, scrolled to where it shows once the layout has placed it.
    QPointer<LineItemRow> shown(row);
    // Queued so that it runs after control returns to the event loop. The row may be deleted
    // before then, hence the QPointer; the call is dropped if the editor itself goes away.
    QMetaObject::invokeMethod(
        this,
        [shown] {
            if (!shown)
                return;
            // Climbs to the nearest enclosing scroll area and asks for 24 pixels of room above and
            // below the row. Outside a scroll area nothing happens.
            for (QWidget* w = shown->parentWidget(); w; w = w->parentWidget()) {
                if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
                    scroll->ensureWidgetVisible(shown, 0, 24);
                    break;
                }
            }
        },
        Qt::QueuedConnection);
}

QList<LineItemRow*> InvoiceLineItemsEditor::rows() const
{
    QList<LineItemRow*> ordered;
    for (const QString& id : m_order)
        ordered.append(m_rows.value(id));
    return ordered;
}

// Brings the rows in line with the draft in a fixed sequence: drop rows without an item, make the
// missing ones, then lay them out. Surviving rows get a new total and nothing else, so text being
// typed and its caret stay put.
void InvoiceLineItemsEditor::rebuild()
{
    const Invoice& invoice = m_ctl.draft.invoice();
    QStringList order;
    for (const InvoiceLineItem& item : invoice.items) {
        // A repeated id is listed once and shares one row, whose total is then that of the last
        // item with the id.
        if (!order.contains(item.id))
            order.append(item.id);
    }
    // Rows whose item went away.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (!order.contains(it.key())) {
            delete it.value();
            // erase() returns the next entry, so the loop advances itself only when nothing is
            // removed.
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    for (const InvoiceLineItem& item : invoice.items) {
        LineItemRow* row = m_rows.value(item.id);
        if (!row) {
            // Made without a parent. Its id cannot be in m_order yet, so the order differs below
            // and the layout adopts the row.
            row = new LineItemRow(item, m_ctl);
            const QString id = item.id;
            connect(row, &LineItemRow::moveRequested, this,
                    [this, id](int delta) { move(id, delta); });
            m_rows.insert(item.id, row);
        }
        // Done for every item on every change, because a new currency alters totals whose quantity
        // and price did not change.
        row->showTotal(MoneyFormatter::format(item.lineTotal(), invoice.currencyCode));
    }
    if (order != m_order) {
        // Re-adding keeps each row (and the focus inside it); only the order changes.
        for (int i = 0; i < order.size(); ++i)
            m_rowsLayout->insertWidget(i, m_rows.value(order[i]));
        m_order = order;
    }
    const bool any = !order.isEmpty();
    m_header->setVisible(any);
    m_rowsBox->setVisible(any);
    m_empty->setVisible(!any);
}

void InvoiceLineItemsEditor::move(const QString& id, int delta)
{
    const int index = int(m_order.indexOf(id));
    if (index < 0)
        return;
    // The first row cannot go up nor the last one down. In a list of four, moving index 1 down
    // asks for reorderLineItem(1, 3): it lands before the row at 3 and ends up at index 2. Asking
    // for 2 would leave it where it is.
    if (delta < 0 && index > 0)
        m_ctl.draft.reorderLineItem(index, index - 1);
    // A move downwards names the place before which the item lands.
    else if (delta > 0 && index < m_order.size() - 1)
        m_ctl.draft.reorderLineItem(index, index + 2);
}

int InvoiceLineItemsEditor::dropIndexAt(int y) const
{
    int index = 0;
    for (const QString& id : m_order) {
        const LineItemRow* row = m_rows.value(id);
        // Rows are positioned inside m_rowsBox while y is in the editor's coordinates, so the box
        // has to be mapped first.
        const QRect box(row->mapTo(this, QPoint(0, 0)), row->size());
        // A y exactly on the middle still counts as above the row. With rows 40 high at 30 and 76,
        // the middles are 49 and 95: y = 49 gives 0, y = 60 gives 1 and y = 120 gives 2, the end
        // of the list.
        if (box.center().y() < y)
            ++index;
    }
    return index;
}

void InvoiceLineItemsEditor::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends move and drop events only to a widget that accepted the enter event, so drags of
    // other content end here.
    if (event->mimeData()->hasFormat(QLatin1String(mimeType)))
        event->acceptProposedAction();
}

void InvoiceLineItemsEditor::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(mimeType)))
        return;
    event->acceptProposedAction();
    // A line where the row would land.
    const int index = dropIndexAt(event->position().toPoint().y());
    // The place for index 0, half a gap above the first row: with the rows starting at 30, the
    // line is at 27. For other indexes it moves to half a gap below the row above.
    int y = m_rowsBox->y() - kRowGap / 2;
    if (index > 0 && index <= m_order.size()) {
        const LineItemRow* above = m_rows.value(m_order[index - 1]);
        y = above->mapTo(this, QPoint(0, above->height())).y() + kRowGap / 2;
    }
    // Move events come in a stream, and most leave the line where it was; repainting is limited to
    // real changes.
    if (y != m_dropLineY) {
        m_dropLineY = y;
        update();
    }
}

void InvoiceLineItemsEditor::dragLeaveEvent(QDragLeaveEvent*)
{
    // Any negative value means no line; paintEvent() tests for that.
    m_dropLineY = -1;
    update();
}

void InvoiceLineItemsEditor::dropEvent(QDropEvent* event)
{
    // Cleared before the format check, so the line disappears whatever was dropped.
    m_dropLineY = -1;
    update();
    if (!event->mimeData()->hasFormat(QLatin1String(mimeType)))
        return;
    event->acceptProposedAction();
    dropRow(QString::fromUtf8(event->mimeData()->data(QLatin1String(mimeType))),
            event->position().toPoint().y());
}

void InvoiceLineItemsEditor::dropRow(const QString& id, int y)
{
    const int oldIndex = int(m_order.indexOf(id));
    // An id that is not in this list, such as one from another editor or an item removed
    // meanwhile, is ignored.
    if (oldIndex < 0)
        return;
    // Counted with the dragged row still in place. For the row at index 1 of three, 1 and 2 both
    // mean its present place, 0 puts it first and 3 puts it last.
    const int newIndex = dropIndexAt(y);
    // Dropped on its own place: nothing moves.
    if (newIndex == oldIndex || newIndex == oldIndex + 1)
        return;
    m_ctl.draft.reorderLineItem(oldIndex, newIndex);
}

void InvoiceLineItemsEditor::paintEvent(QPaintEvent*)
{
    if (m_dropLineY < 0)
        return;
    QPainter p(this);
    // The rows are children and paint over the editor, so the line must fall in the gap between
    // them: 2 pixels around the middle of a 6-pixel gap.
    p.fillRect(QRect(0, m_dropLineY - 1, width(), 2), currentTheme().color(ColorRole::PrimaryInk));
}

} // namespace torv
