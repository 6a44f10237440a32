/*
 * Builds the form controls of the invoice editor: text fields, switch rows, section headings,
 * read-only values and a date field with a calendar. The controls know nothing of the draft: an
 * editable one reports the user's wish through a callback and is told what to show through a
 * setter. Setters do not trigger the callbacks, so an owner can push state back while it is
 * handling a change. Text fields show typing at once, whereas switches and dates show a new value
 * only when the owner sets it. One set of default sizes and shared helpers for labels and boxes
 * keep the controls alike.
 */
#include "features/invoice/panels/invoice_field_kit.h"

#include "features/invoice/panels/studio_inputs.h"

#include "core/theme/theme_runtime.h"
#include "ui/common/divider.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/paint_helpers.h"
#include "ui/common/round_icon_button.h"
#include "ui/common/themed_label.h"
#include "ui/common/toggle_switch.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace torv {
namespace {

// The default sizes for this whole file. labelledControl() builds the same defaults for itself, so
// a change to them reaches both.
const FieldKitStyle kStyle;

// Paints the input box behind its children and repaints when focus moves inside it.
class FieldBox : public QWidget {
public:
    explicit FieldBox(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }

protected:
    // The box has no focus events of its own to react to here; the owning field watches its input
    // and calls update(). The state is looked up at paint time, so none has to be stored.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QWidget* focus = QApplication::focusWidget();
        paintFieldBox(p, rect(), focus && isAncestorOf(focus));
    }
};

ThemedLabel* fieldLabel(const QString& text)
{
    auto* label = new ThemedLabel(text, makeFont(kStyle.labelSize, 500), ColorRole::Muted);
    // Plain text, so characters such as "<" or "&" in a label are not taken as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Installs the column as the owner's layout, which also makes the owner the parent of label and
// box. InvoiceTextField later adds its problem note to this same layout, so the note lands below
// the box.
QVBoxLayout* labelledColumn(QWidget* owner, ThemedLabel* label, QWidget* box)
{
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kStyle.labelGap);
    column->addWidget(label);
    column->addWidget(box);
    return column;
}

} // namespace

// Focus changes both the outline's colour and its width, 1.4 instead of 1.0. Antialiasing stays
// switched on in the caller's painter afterwards.
void paintFieldBox(QPainter& painter, const QRect& box, bool focused)
{
    const TorvTheme& theme = currentTheme();
    painter.setRenderHint(QPainter::Antialiasing);
    paintRoundedBox(painter, QRectF(box), kStyle.radius, theme.color(ColorRole::InputFill),
                    theme.color(focused ? ColorRole::PrimaryInk : ColorRole::Outline),
                    focused ? 1.4 : 1.0);
}

// Equal stretch gives both halves the same share of the width. Top alignment keeps one half in
// place when the other grows by a problem note. The row has no parent until the caller adds it to
// a layout.
QWidget* fieldPair(QWidget* left, QWidget* right)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(left, 1, Qt::AlignTop);
    layout->addWidget(right, 1, Qt::AlignTop);
    return row;
}

// ---- InvoiceTextField

InvoiceTextField::InvoiceTextField(const QString& label, Change onChange, int lines,
                                   std::optional<FieldKeyboard> keyboard, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_onChange(std::move(onChange))
    , m_labelWidget(fieldLabel(label))
    , m_box(new FieldBox)
{
    // An explicit keyboard wins; otherwise the line count decides. The number of lines alone picks
    // the widget type below.
    const FieldKeyboard kind =
        keyboard.value_or(lines > 1 ? FieldKeyboard::Multiline : FieldKeyboard::Text);
    auto* inner = new QVBoxLayout(m_box);
    const QFont font = makeFont(kStyle.textSize, 400);
    QWidget* input = nullptr;
    // Exactly one of m_multi and m_line is created. The other methods choose between them by
    // testing m_line, so that must remain true.
    if (lines > 1) {
        m_multi = new QPlainTextEdit;
        m_multi->setFrameShape(QFrame::NoFrame);
        // Tab moves on to the next field instead of inserting a tab character.
        m_multi->setTabChangesFocus(true);
        m_multi->setFont(font);
        m_multi->document()->setDocumentMargin(0);
        m_multi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        const int lineHeight = QFontMetrics(font).lineSpacing();
        // The height is fixed and longer text scrolls. With a line spacing of 17 and two lines it
        // is 17 * 2 + 4 = 38.
        m_multi->setFixedHeight(lineHeight * lines + 4);
        // QPlainTextEdit has no signal for user edits alone: textChanged also fires when setText()
        // fills the field. The m_filling test keeps such a fill from being reported as an edit.
        connect(m_multi, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_filling && m_onChange)
                m_onChange(m_multi->toPlainText());
        });
        inner->setContentsMargins(kStyle.padding, 8, kStyle.padding - 4, 8);
        input = m_multi;
    } else {
        m_line = new QLineEdit;
        m_line->setFrame(false);
        m_line->setFont(font);
        m_line->setTextMargins(0, 0, 0, 0);
        if (kind == FieldKeyboard::Decimal)
            m_line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // textEdited: only the user's edits, never setText().
        connect(m_line, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (m_onChange)
                m_onChange(text);
        });
        inner->setContentsMargins(kStyle.padding, 7, kStyle.padding, 7);
        input = m_line;
    }
    makeBareInput(input);
    input->setAccessibleName(label);
    // The input takes the focus but the box around it draws the outline, so the field watches the
    // input's focus events to repaint the box.
    input->installEventFilter(this);
    inner->addWidget(input);
    // Calling setFocus() on the field puts the cursor in its input.
    setFocusProxy(input);
    labelledColumn(this, m_labelWidget, m_box);
}

// Updates the visible label and the name read by screen readers together; the typed text is left
// alone. The discount field uses it to switch between amount and percent.
void InvoiceTextField::setLabel(const QString& label)
{
    m_label = label;
    m_labelWidget->setPlainText(label);
    input()->setAccessibleName(label);
}

QString InvoiceTextField::text() const { return m_line ? m_line->text() : m_multi->toPlainText(); }

void InvoiceTextField::setText(const QString& text)
{
    // Equal text returns early, so the cursor and undo history survive, and a problem note that is
    // showing stays too.
    if (this->text() == text)
        return;
    // The change signal is emitted during the call below, so the flag has to be set around it and
    // cleared directly afterwards.
    m_filling = true;
    if (m_line)
        m_line->setText(text);
    else
        m_multi->setPlainText(text);
    m_filling = false;
    // Filled from the invoice: what shows is what is used.
    setProblem(QString());
}

QWidget* InvoiceTextField::input() const
{
    return m_line ? static_cast<QWidget*>(m_line) : static_cast<QWidget*>(m_multi);
}

bool InvoiceTextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == input() &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_box->update();
    // The event is only observed; passing it on lets the input handle its own focus as usual.
    return QWidget::eventFilter(watched, event);
}

void InvoiceTextField::setProblem(const QString& problem)
{
    // The note is created on the first real problem, so fields that never have one carry no extra
    // widget. An empty problem before that is ignored; afterwards it hides the note, which then
    // takes no space in the column.
    if (!m_problem) {
        if (problem.isEmpty())
            return;
        m_problem =
            new ThemedLabel(QString(), makeFont(kStyle.labelSize, 500), ColorRole::ErrorInk);
        m_problem->setObjectName(QStringLiteral("fieldProblem"));
        m_problem->setTextFormat(Qt::PlainText);
        m_problem->setWordWrap(true);
        layout()->addWidget(m_problem);
    }
    m_problem->setPlainText(problem);
    m_problem->setVisible(!problem.isEmpty());
    // Screen readers hear it with the field.
    input()->setAccessibleDescription(problem);
}

QString InvoiceTextField::problem() const
{
    // isHidden() is true only if the note itself was hidden. isVisible() would also be false when
    // a parent is not showing, and a current problem would then be missed.
    return m_problem && !m_problem->isHidden() ? m_problem->plainText() : QString();
}

// ---- InvoiceToggleRow

InvoiceToggleRow::InvoiceToggleRow(const QString& label, std::function<void(bool)> onChange,
                                   QWidget* parent)
    : QWidget(parent)
    , m_onChange(std::move(onChange))
    , m_switch(new ToggleSwitch)
{
    // The row is the control and the switch is only its picture: focus, clicks and keys are taken
    // here, so the whole width reacts.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kStyle.togglePadH, kStyle.togglePadV, kStyle.togglePadH,
                            kStyle.togglePadV);
    auto* text = new ThemedLabel(label, makeFont(kStyle.toggleLabelSize, 400), ColorRole::Text);
    text->setTextFormat(Qt::PlainText);
    row->addWidget(text, 1);
    row->addWidget(m_switch);
    // The row decides: the switch shows the draft's value, it never flips by itself.
    m_switch->setFocusPolicy(Qt::NoFocus);
    // Lets the mouse through to the row, so a click on the switch takes the same path as a click
    // on the label.
    m_switch->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void InvoiceToggleRow::setValue(bool value) { m_switch->setChecked(value); }

bool InvoiceToggleRow::value() const { return m_switch->isChecked(); }

void InvoiceToggleRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Acts on release, and only inside the row, so a press can be called off by dragging away. The
    // callback receives the opposite of the value shown; the switch moves when the owner calls
    // setValue().
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        m_onChange)
        m_onChange(!value());
}

void InvoiceToggleRow::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && m_onChange) {
        m_onChange(!value());
        return;
    }
    // Other keys go to the base class, which lets them travel on to the parent widget.
    QWidget::keyPressEvent(event);
}

void InvoiceToggleRow::paintEvent(QPaintEvent*)
{
    // An idle row paints no background. When it is both hovered and focused, the focus opacity is
    // used.
    if (!m_hover && !hasFocus())
        return;
    const TorvTheme& theme = currentTheme();
    const InteractionStyle& s = theme.styles().interaction;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintRoundedBox(
        p, QRectF(rect()), 8,
        withOpacity(theme.color(ColorRole::Primary), hasFocus() ? s.focusOpacity : s.hoverOpacity));
}

void InvoiceToggleRow::enterEvent(QEnterEvent*)
{
    // Painting depends on m_hover, so each change of it needs an update().
    m_hover = true;
    update();
}

void InvoiceToggleRow::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

// ---- InvoiceSectionHeader

InvoiceSectionHeader::InvoiceSectionHeader(const QString& title, const QString& glyph,
                                           std::function<void(bool)> onSwitch, QWidget* parent)
    : QWidget(parent)
    , m_text(title.toUpper())
{
    const TextStyleSpec& label = textStyleSpec(TextStyle::LabelSmall);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, kStyle.headerAbove, 0, kStyle.headerBelow);
    row->setSpacing(8);
    if (!glyph.isEmpty())
        row->addWidget(new GlyphIcon(glyph, kStyle.headerIcon, ColorRole::PrimaryInk));
    auto* text = new ThemedLabel(
        m_text, makeFont(label.size, label.weight, kStyle.headerLetterSpacing), ColorRole::Muted);
    text->setTextFormat(Qt::PlainText);
    row->addWidget(text);
    // The divider takes all spare width, which pushes the switch to the right end when there is
    // one.
    row->addWidget(new Divider, 1, Qt::AlignVCenter);
    // Without a callback no switch is made, so only headers created with one have a toggle to use.
    if (onSwitch) {
        m_switch = new ToggleSwitch;
        // Screen readers get the title as passed in, not the upper-case form that is drawn.
        m_switch->setAccessibleName(title);
        row->addWidget(m_switch);
        connect(m_switch, &QAbstractButton::clicked, this, [this, onSwitch](bool checked) {
            // Show the draft's value until it answers.
            m_switch->setChecked(!checked);
            // Called after the switch has been put back, because the owner may set the final state
            // during this very call.
            onSwitch(checked);
        });
    }
}

// ---- ReadonlyField

ReadonlyField::ReadonlyField(const QString& label, QWidget* parent)
    : QWidget(parent)
    , m_value(new ThemedLabel(QString(), makeFont(kStyle.textSize, 400), ColorRole::Text))
    , m_box(new QWidget)
{
    m_value->setTextFormat(Qt::PlainText);
    // The value cannot be edited, but it can be selected with the mouse and copied.
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* inner = new QHBoxLayout(m_box);
    inner->setContentsMargins(kStyle.padding, 9, kStyle.padding, 9);
    inner->addWidget(m_value);
    labelledColumn(this, fieldLabel(label), m_box);
}

void ReadonlyField::setValue(const QString& value) { m_value->setPlainText(value); }

QString ReadonlyField::value() const { return m_value->plainText(); }

void ReadonlyField::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const TorvTheme& theme = currentTheme();
    p.setRenderHint(QPainter::Antialiasing);
    // m_box only reserves the area; the field paints the frame itself. The box is a direct child,
    // so its geometry is already in this painter's coordinates.
    paintRoundedBox(p, QRectF(m_box->geometry()), kStyle.radius,
                    theme.color(ColorRole::SurfaceVariant), theme.color(ColorRole::Outline), 1);
}

// ---- DatePickerField

DatePickerField::DatePickerField(const QString& label, Change onChange, bool clearable,
                                 QWidget* parent)
    : QWidget(parent)
    , m_onChange(std::move(onChange))
    , m_clearable(clearable)
    , m_box(new FieldBox)
    , m_value(new ThemedLabel(QString(), makeFont(kStyle.textSize, 400), ColorRole::Text))
    , m_calendarIcon(new GlyphIcon(QStringLiteral("calendar_today"), 15, ColorRole::Muted))
    , m_clear(new RoundIconButton(QStringLiteral("close"), QStringLiteral("Clear date"),
                                  RoundIconButtonStyle{15, 2}))
{
    m_value->setTextFormat(Qt::PlainText);
    auto* inner = new QHBoxLayout(m_box);
    inner->setContentsMargins(kStyle.padding, 7, 8, 7);
    inner->addWidget(m_value, 1);
    inner->addWidget(m_calendarIcon);
    inner->addWidget(m_clear);
    m_box->setMinimumHeight(36);
    labelledColumn(this, fieldLabel(label), m_box);
    // Without a callback the field only displays: no hand cursor, no keyboard focus, and
    // openCalendar() returns at once.
    if (m_onChange) {
        m_box->setCursor(Qt::PointingHandCursor);
        m_box->setFocusPolicy(Qt::StrongFocus);
        m_box->setAccessibleName(label);
        setFocusProxy(m_box);
    }
    m_box->installEventFilter(this);
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        // Reports "no date" and leaves m_date alone. The field looks empty only after the owner
        // has answered with setDate().
        if (m_onChange)
            m_onChange(std::nullopt);
    });
    refresh();
}

// The locale is fixed, so the text is the same on every system: English short month, day without a
// leading zero, four-digit year, as in "Mar 5" followed by the year. A missing date gives a dash.
QString DatePickerField::formatDate(const std::optional<QDateTime>& date)
{
    if (!date)
        return QStringLiteral("—");
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(date->date(), QStringLiteral("MMM d, yyyy"));
}

void DatePickerField::setDate(const std::optional<QDateTime>& date)
{
    m_date = date;
    refresh();
}

QString DatePickerField::shownText() const { return m_value->plainText(); }

// Asks whether the button itself was hidden, so the answer holds even while the field is not on
// screen.
bool DatePickerField::isClearShown() const { return !m_clear->isHidden(); }

void DatePickerField::refresh()
{
    m_value->setPlainText(formatDate(m_date));
    // The clear button needs all three: a clearable field, someone to tell, and a date to remove.
    // It and the calendar icon share one place, and exactly one of them shows.
    const bool clear = m_clearable && m_onChange && m_date.has_value();
    m_clear->setVisible(clear);
    m_calendarIcon->setVisible(!clear);
}

void DatePickerField::openCalendar()
{
    if (!m_onChange)
        return;
    QDialog dialog(window());
    dialog.setWindowTitle(QStringLiteral("Choose a date"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setDateRange(QDate(2020, 1, 1), QDate(2100, 1, 1));
    // Without a date, today is only preselected. Closing the dialog without picking a day reports
    // nothing.
    calendar->setSelectedDate(m_date ? m_date->date() : QDate::currentDate());
    calendar->setGridVisible(false);
    layout->addWidget(calendar);
    // Stays empty unless a day is picked, which is how a dismissed dialog is told apart. The
    // handlers may capture these locals by reference because exec() does not return before the
    // dialog closes.
    std::optional<QDate> chosen;
    connect(calendar, &QCalendarWidget::activated, &dialog, [&](const QDate& date) {
        chosen = date;
        dialog.accept();
    });
    // One click is enough to choose; activated above covers choosing with the Enter key.
    connect(calendar, &QCalendarWidget::clicked, &dialog, [&](const QDate& date) {
        chosen = date;
        dialog.accept();
    });
    // exec() runs an event loop, in which this field could be destroyed. The guarded pointer turns
    // null in that case, and the member callback is then not touched.
    QPointer<DatePickerField> self(this);
    dialog.exec();
    if (self && chosen)
        m_onChange(QDateTime(*chosen, QTime(0, 0)));
}

bool DatePickerField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_box)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            openCalendar();
            // Returning true marks the event as handled, so it goes no further once the calendar
            // has closed. Other buttons fall through to the default handling.
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            openCalendar();
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: m_box->update(); break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace torv
