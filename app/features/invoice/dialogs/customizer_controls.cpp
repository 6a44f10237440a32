/*
 * Builds and paints the three kinds of control used to pick an invoice look: template cards,
 * accent swatches and a row of segments. Cards and swatches are checkable buttons that paint
 * themselves from their checked, hover and focus state, with no child widgets. The classes shown
 * here do not put cards or swatches in an exclusive group, so whoever creates them decides how
 * many may be checked. The segmented control does group its buttons, using each label's position
 * as the button id. That same number is what it takes, returns and reports.
 */
#include "features/invoice/dialogs/customizer_controls.h"

#include "core/theme/material_icons.h"
#include "core/theme/text_styles.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/buttons.h"

#include <QButtonGroup>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextLayout>

namespace torv {
namespace {

// There is no default case, so compilers that check enum switches can point out a template missing
// here. A value outside the list gives an empty glyph name.
QString templateGlyph(InvoiceTemplateId id)
{
    switch (id) {
    case InvoiceTemplateId::Modern: return QStringLiteral("auto_awesome");
    case InvoiceTemplateId::Minimal: return QStringLiteral("crop_square");
    case InvoiceTemplateId::Compact: return QStringLiteral("notes");
    case InvoiceTemplateId::RepairShop: return QStringLiteral("build");
    case InvoiceTemplateId::Thermal: return QStringLiteral("receipt_long");
    }
    return {};
}

// sizeHint and paintEvent both build on these two values; at the hinted width the text gets 220 -
// 2 * 10 = 200 pixels.
constexpr int kCardWidth = 220;
constexpr int kCardPadding = 10;

// Up to `maxLines` lines of `text` broken to `width`; the last one cut with an ellipsis.
QStringList wrapLines(const QString& text, const QFont& font, qreal width, int maxLines)
{
    // `maxLines` must be at least 1: with 0 the test for the last line never matches and the text
    // is wrapped without a limit.
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width has to be set before the start and length are read, since this call is what
        // decides how much text the line takes.
        line.setLineWidth(width);
        // The last permitted line is given all the remaining text, not just its own share, so the
        // ellipsis appears exactly when something is left over. With `maxLines` 2 this happens
        // once one line is stored; a rest that fits comes back uncut.
        if (lines.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart());
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        // Trimming drops the space at which the line was broken.
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace

const QList<quint32>& accentSwatchValues()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The values are 0xAARRGGBB with full alpha.
    static const QList<quint32> values{0xFFF5A524, 0xFF2563EB, 0xFF16A34A, 0xFFEA580C,
                                       0xFFDC2626, 0xFF0F172A, 0xFF7C3AED, 0xFF0D9488};
    return values;
}

TemplateCard::TemplateCard(InvoiceTemplateId id, QWidget* parent)
    : QAbstractButton(parent)
    , m_id(id)
{
    const InvoiceTemplateMeta& meta = InvoiceTemplateMeta::of(id);
    setText(meta.label);
    setToolTip(meta.description);
    setAccessibleName(meta.label);
    setAccessibleDescription(meta.description);
    setObjectName(QStringLiteral("template-") + enumName(id));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint the card when the pointer enters or leaves; paintEvent reads underMouse()
    // and would otherwise show a stale hover tint.
    setAttribute(Qt::WA_Hover);
}

// Adds up the same heights and gaps that paintEvent steps through, so a change to one must be made
// in both. The fixed part is 2 * 10 + 18 + 6 + 2 = 46 pixels. Two description lines are counted
// even if the text needs one, which keeps all cards equally tall.
QSize TemplateCard::sizeHint() const
{
    const qreal label = QFontMetricsF(makeFont(12.5, 700)).height();
    const qreal description = QFontMetricsF(makeFont(10, 400)).lineSpacing() * 2;
    return {kCardWidth, qCeil(kCardPadding * 2 + 18 + 6 + label + 2 + description)};
}

void TemplateCard::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = currentTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts a one-pixel outline on pixel centres, so its straight edges stay
    // sharp under antialiasing.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 10, 10);
    const QColor amber = theme.color(ColorRole::Primary);
    QColor fill = theme.color(ColorRole::SurfaceVariant);
    if (isChecked()) {
        fill = amber;
        fill.setAlphaF(0.20);
    }
    painter.fillPath(shape, fill);
    // A checked card gets no hover tint, so its amber fill stays the same under the pointer.
    if (underMouse() && !isChecked()) {
        QColor hover = theme.color(ColorRole::Text);
        hover.setAlphaF(0.04);
        painter.fillPath(shape, hover);
    }
    const bool focused = hasFocus();
    // Checked and focused share the outline colour; the width of 2 is what tells a focused card
    // from one that is only checked.
    painter.setPen(QPen(isChecked() || focused ? theme.color(ColorRole::PrimaryInk)
                                               : theme.color(ColorRole::Outline),
                        focused ? 2 : 1));
    painter.drawPath(shape);

    const InvoiceTemplateMeta& meta = InvoiceTemplateMeta::of(m_id);
    const qreal inner = width() - 2 * kCardPadding;
    qreal y = kCardPadding;
    MaterialIcons::paint(painter, QRectF(kCardPadding, y, 18, 18), templateGlyph(m_id),
                         theme.color(isChecked() ? ColorRole::PrimaryInk : ColorRole::Muted));
    y += 18 + 6;
    const QFont labelFont = makeFont(12.5, 700);
    painter.setFont(labelFont);
    painter.setPen(theme.color(ColorRole::Text));
    const QFontMetricsF labelMetrics(labelFont);
    // drawText with a point places the baseline there, so the ascent is added to turn the top edge
    // `y` into a baseline.
    painter.drawText(QPointF(kCardPadding, y + labelMetrics.ascent()),
                     labelMetrics.elidedText(meta.label, Qt::ElideRight, inner));
    y += labelMetrics.height() + 2;
    const QFont descriptionFont = makeFont(10, 400);
    const QFontMetricsF descriptionMetrics(descriptionFont);
    painter.setFont(descriptionFont);
    painter.setPen(theme.color(ColorRole::Muted));
    for (const QString& line : wrapLines(meta.description, descriptionFont, inner, 2)) {
        painter.drawText(QPointF(kCardPadding, y + descriptionMetrics.ascent()), line);
        y += descriptionMetrics.lineSpacing();
    }
}

SwatchButton::SwatchButton(quint32 argb, QWidget* parent)
    : QAbstractButton(parent)
    , m_argb(argb)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // name() leaves out the alpha and starts with a hash sign, which mid(1) removes: 0xFFF5A524
    // gives the object name "swatch-f5a524" and the tooltip "#F5A524".
    const QString name = QColor::fromRgba(argb).name();
    setObjectName(QStringLiteral("swatch-") + name.mid(1));
    setAccessibleName(tr("Accent %1").arg(name));
    setToolTip(name.toUpper());
}

void SwatchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset is half of the 2.5-pixel selection pen, so the white ring ends exactly at the
    // widget's edge instead of being clipped.
    const QRectF box = QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25);
    painter.setBrush(QColor::fromRgba(m_argb));
    if (isChecked()) {
        painter.setPen(QPen(Qt::white, 2.5));
    } else {
        painter.setPen(QPen(QColor(0, 0, 0, qRound(255 * 0.26)), 1));
    }
    painter.drawEllipse(box);
    if (isChecked()) {
        QRectF check(QPointF(0, 0), QSizeF(15, 15));
        check.moveCenter(box.center());
        MaterialIcons::paint(painter, check, QStringLiteral("check"), Qt::white);
    }
    if (hasFocus()) {
        // Without clearing the brush, the focus ellipse would be filled with the swatch colour and
        // cover the ring and check mark.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(currentTheme().color(ColorRole::PrimaryInk), 1.5, Qt::DotLine));
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

SegmentedControl::SegmentedControl(const QStringList& labels, const QString& name, QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    setObjectName(name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = makeButton(labels[i], ButtonVariant::Outlined);
        button->setCheckable(true);
        button->setObjectName(name + QLatin1Char('-') + QString::number(i));
        // The id is the label's index, which lets checkedId() and idClicked() be used as indexes
        // directly.
        m_group->addButton(button, i);
        row->addWidget(button, 1);
        // Listening to toggled rather than clicked restyles both the segment that gains the
        // selection and the one that loses it, also when setCurrent makes the change.
        connect(button, &QPushButton::toggled, button, [button](bool on) {
            setButtonVariant(button, on ? ButtonVariant::Filled : ButtonVariant::Outlined);
        });
    }
    m_group->setExclusive(true);
    // idClicked comes from clicks only, so setCurrent does not emit `selected` and a caller can
    // sync the control without being called back. A click on the segment already chosen does emit
    // it again.
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedControl::selected);
}

// Gives -1 until a segment is checked; the constructor checks none, so the owner has to call
// setCurrent for a starting choice.
int SegmentedControl::current() const { return m_group->checkedId(); }

void SegmentedControl::setCurrent(int index)
{
    // An index without a segment finds no button and leaves the selection as it was.
    if (QAbstractButton* button = m_group->button(index))
        button->setChecked(true);
}

// Null when the index has no segment.
QAbstractButton* SegmentedControl::segment(int index) const { return m_group->button(index); }

} // namespace torv
