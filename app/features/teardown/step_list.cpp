/*
 * Draws a guide's steps as a scrolling column of clickable rows and sends the chosen one to the
 * teardown controller. StepList reads the controller once, while it is built, and the rows keep
 * their number, text and state from then on, so later progress does not show in an open list. A
 * click on a row becomes the chosen signal with a zero-based index; open() puts the list in a
 * dialog and connects that signal to goToStep().
 */
#include "features/teardown/step_list.h"

#include "core/theme/material_icons.h"
#include "core/theme/text_styles.h"
#include "core/theme/theme_pin.h"
#include "core/theme/theme_runtime.h"
#include "features/teardown/teardown_controller.h"
#include "features/teardown/teardown_texts.h"
#include "ui/common/overlay_dialog.h"
#include "ui/common/paint_helpers.h"
#include "ui/common/themed_label.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace torv {

namespace {

constexpr int kIcon = 20;
constexpr int kPadX = 12;

// The first line of a step's text, which is what a row shows of it.
QString firstLine(const QString& text)
{
    // Trimmed first, so that a leading blank line does not leave the row empty: "\nOpen the
    // lid\nLift it" gives "Open the lid".
    const QString trimmed = text.trimmed();
    const qsizetype end = trimmed.indexOf(QLatin1Char('\n'));
    return end < 0 ? trimmed : trimmed.left(end);
}

} // namespace

StepListRow::StepListRow(int index, const QString& text, bool done, bool current, QWidget* parent)
    : QAbstractButton(parent)
    , m_index(index)
    , m_text(firstLine(text))
    , m_done(done)
    , m_current(current)
{
    setObjectName(QStringLiteral("stepListRow"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // The fixed height makes the row keep to sizeHint(), which the list height worked out in
    // StepList relies on.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(teardowntext::stepListEntry(index + 1, done, current, m_text));
    setToolTip(m_text);
}

QSize StepListRow::sizeHint() const { return {StepList::kWidth, kHeight}; }

void StepListRow::paintEvent(QPaintEvent*)
{
    // Inside the dialog's panel, which keeps the dark theme: its colours and icons.
    const PaintingTheme pinned(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Read only after `pinned` is set, so the colours come from the pinned theme.
    const TorvTheme& theme = currentTheme();
    // One pixel is left free on each side, since half of the 2-pixel focus outline falls outside
    // the box.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (m_current)
        p.setBrush(withOpacity(theme.color(ColorRole::Primary), 0.14));
    else if (m_hovered || hasFocus())
        p.setBrush(theme.color(ColorRole::SurfaceVariant));
    else
        p.setBrush(Qt::NoBrush);
    p.setPen(hasFocus() ? QPen(theme.color(ColorRole::PrimaryInk), 2) : Qt::NoPen);
    p.drawRoundedRect(box, 10, 10);

    // In a 52-pixel row the icon covers 12 to 32 across and 16 to 36 down, so the title starts at
    // 44.
    const QRectF icon(kPadX, (height() - kIcon) / 2.0, kIcon, kIcon);
    MaterialIcons::paint(
        p, icon, m_done ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"),
        theme.color(m_done ? ColorRole::SecondaryInk : ColorRole::Muted));
    const qreal textX = icon.right() + 12;
    const QFont titleFont = makeFont(TextStyle::LabelLarge);
    const QString title = teardowntext::stepTitle(m_index + 1);
    p.setFont(titleFont);
    p.setPen(theme.color(m_current ? ColorRole::PrimaryInk : ColorRole::Text));
    const QFontMetricsF titleMetrics(titleFont);
    const qreal titleWidth = titleMetrics.horizontalAdvance(title);
    // The spare pixel keeps rounding from cutting the end of the title.
    p.drawText(QRectF(textX, 0, titleWidth + 1, height()), Qt::AlignVCenter, title);
    const QFont bodyFont = makeFont(TextStyle::BodyMedium);
    p.setFont(bodyFont);
    p.setPen(theme.color(ColorRole::Muted));
    const qreal bodyX = textX + titleWidth + 10;
    // What is left for the body: in a 440-pixel row with a title 50 wide, the body starts at 104
    // and has 324 pixels before it is elided.
    const qreal room = width() - bodyX - kPadX;
    p.drawText(QRectF(bodyX, 0, room, height()), Qt::AlignVCenter,
               QFontMetricsF(bodyFont).elidedText(m_text, Qt::ElideRight, room));
}

// Up and Down follow the tab order; other keys, Space among them, go to QAbstractButton, which
// does the pressing.
void StepListRow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: click(); return;
    case Qt::Key_Down: focusNextChild(); return;
    case Qt::Key_Up: focusPreviousChild(); return;
    default: QAbstractButton::keyPressEvent(event);
    }
}

void StepListRow::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void StepListRow::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

StepList::StepList(const TeardownController& controller, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("stepList"));
    const TeardownState& state = controller.state();
    const QList<GuideStep>& steps = controller.guide().content.steps;
    // The finished steps are taken as the first `done` ones: a count of 3 checks rows 0, 1 and 2.
    // At the Done stage all are checked, whatever stepsDone says.
    const int done = state.stage == TeardownStage::Done ? int(steps.size()) : state.stepsDone;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* title = new ThemedLabel(teardowntext::kStepListTitle, TextStyle::TitleMedium);
    column->addWidget(title);
    auto* summary = new ThemedLabel(
        teardowntext::stepsDoneSummary(std::min<int>(done, int(steps.size())), int(steps.size())),
        TextStyle::BodySmall);
    summary->setObjectName(QStringLiteral("stepListSummary"));
    column->addWidget(summary);
    column->addSpacing(10);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("stepListScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    for (int i = 0; i < steps.size(); ++i) {
        // Outside the Steps stage no row is current, whatever number stepIndex holds.
        const bool current = state.stage == TeardownStage::Steps && state.stepIndex == i;
        auto* row = new StepListRow(i, steps.at(i).text, i < done, current);
        connect(row, &QAbstractButton::clicked, this, [this, i] { Q_EMIT chosen(i); });
        rows->addWidget(row);
        m_rows.append(row);
    }
    rows->addStretch(1);
    scroll->setWidget(body);
    body->setAutoFillBackground(false); // setWidget turned it on: the panel's colour shows
    // Each row counts 54 pixels with its spacing: 5 steps take 270, while 10 would need 540 and
    // scroll within 520.
    const int listHeight = int(steps.size()) * (StepListRow::kHeight + 2);
    scroll->setFixedHeight(std::min(listHeight, kMaxHeight));
    column->addWidget(scroll);
}

StepList* StepList::open(QWidget* anchor, TeardownController& controller)
{
    auto* list = new StepList(controller);
    auto* dialog = new OverlayDialog(anchor, list, /*dismissible=*/true, {.width = kWidth});
    dialog->setObjectName(QStringLiteral("stepListDialog"));
    // If the controller is destroyed while the dialog is open, this pointer turns null and a
    // choice only closes the dialog.
    const QPointer<TeardownController> target(&controller);
    connect(list, &StepList::chosen, dialog, [dialog, target](int index) {
        dialog->done(1);
        if (target)
            target->goToStep(index);
    });
    // The focus starts on the step shown now (else the first), which is also scrolled to.
    StepListRow* start = list->rows().isEmpty() ? nullptr : list->rows().first();
    for (StepListRow* row : list->rows()) {
        if (row->isCurrent())
            start = row;
    }
    // A guide without steps has no row to focus.
    if (start) {
        start->setFocus(Qt::OtherFocusReason);
        if (auto* scroll = list->findChild<QScrollArea*>())
            scroll->ensureWidgetVisible(start);
    }
    return list;
}

} // namespace torv
