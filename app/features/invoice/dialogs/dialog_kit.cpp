#include "features/invoice/dialogs/dialog_kit.h"

#include "core/theme/material_icons.h"
#include "core/theme/text_styles.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/glyph_icon.h"
#include "ui/common/round_icon_button.h"
#include "ui/common/themed_label.h"
#include "ui/common/toggle_switch.h"

#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

namespace torv {

QWidget* makeDialogTitleRow(const QString& glyph, const QString& title, QDialog* dialog)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new GlyphIcon(glyph, 22, ColorRole::PrimaryInk));
    auto* heading = new ThemedLabel(title, TextStyle::TitleLarge);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(heading, 1);
    auto* close = new RoundIconButton(QStringLiteral("close"), QObject::tr("Close"));
    close->setObjectName(QStringLiteral("closeButton"));
    QObject::connect(close, &QAbstractButton::clicked, dialog, &QDialog::reject);
    layout->addWidget(close);
    dialog->setWindowTitle(title);
    return row;
}

DialogTextField::DialogTextField(const QString& label, const QString& name, int lines,
                                 QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* caption = new ThemedLabel(label, makeFont(12, 500), ColorRole::Muted);
    column->addWidget(caption);
    if (lines <= 1) {
        m_line = new QLineEdit;
        m_line->setObjectName(name);
        m_line->setFont(makeFont(13.5, 400));
        caption->setBuddy(m_line);
        connect(m_line, &QLineEdit::textEdited, this, &DialogTextField::textEdited);
        column->addWidget(m_line);
    } else {
        m_lines = new QPlainTextEdit;
        m_lines->setObjectName(name);
        m_lines->setFont(makeFont(13.5, 400));
        m_lines->setTabChangesFocus(true);
        const QFontMetrics metrics(m_lines->font());
        m_lines->setFixedHeight(metrics.lineSpacing() * lines + 26);
        caption->setBuddy(m_lines);
        connect(m_lines, &QPlainTextEdit::textChanged, this,
                [this] { Q_EMIT textEdited(m_lines->toPlainText()); });
        column->addWidget(m_lines);
    }
}

QString DialogTextField::text() const { return m_line ? m_line->text() : m_lines->toPlainText(); }

void DialogTextField::setText(const QString& text)
{
    if (m_line) {
        m_line->setText(text);
    } else {
        const QSignalBlocker quiet(m_lines);
        m_lines->setPlainText(text);
    }
}

QWidget* DialogTextField::input() const { return m_line ? static_cast<QWidget*>(m_line) : m_lines; }

DialogToggleRow::DialogToggleRow(const QString& label, const QString& name, bool value,
                                 QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 6, 2, 6);
    row->setSpacing(10);
    row->addWidget(new ThemedLabel(label, makeFont(13, 400), ColorRole::Text), 1);
    auto* toggle = new ToggleSwitch;
    toggle->setObjectName(name);
    toggle->setAccessibleName(label);
    toggle->setChecked(value);
    m_switch = toggle;
    row->addWidget(toggle);
    connect(toggle, &QAbstractButton::toggled, this, &DialogToggleRow::toggled);
    setCursor(Qt::PointingHandCursor);
}

bool DialogToggleRow::value() const { return m_switch->isChecked(); }

void DialogToggleRow::setValue(bool value)
{
    const QSignalBlocker quiet(m_switch);
    m_switch->setChecked(value);
}

void DialogToggleRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_switch->toggle();
    QWidget::mouseReleaseEvent(event);
}

GlyphButton::GlyphButton(const QString& glyph, qreal size, ColorRole role, const QString& tooltip,
                         QWidget* parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
    , m_size(size)
    , m_role(role)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void GlyphButton::setGlyph(const QString& glyph, ColorRole role)
{
    m_glyph = glyph;
    m_role = role;
    update();
}

QSize GlyphButton::sizeHint() const
{
    const int side = qCeil(m_size) + 12;
    return {side, side};
}

void GlyphButton::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = currentTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || hasFocus() || isDown()) {
        QColor halo = theme.color(hasFocus() ? ColorRole::PrimaryInk : ColorRole::Text);
        halo.setAlphaF(hasFocus() ? 0.22 : 0.08);
        painter.setPen(Qt::NoPen);
        painter.setBrush(halo);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    QRectF box(QPointF(0, 0), QSizeF(m_size, m_size));
    box.moveCenter(QRectF(rect()).center());
    MaterialIcons::paint(painter, box, m_glyph, theme.color(m_role));
}

std::optional<double> parseDecimal(const QString& text)
{
    // Digits with at most one dot and an optional sign; no grouping, no exponent words such as
    // "inf" or "nan".
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace torv
