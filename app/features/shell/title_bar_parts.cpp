#include "features/shell/title_bar_parts.h"

#include "core/theme/material_icons.h"
#include "core/theme/text_styles.h"
#include "core/theme/theme_runtime.h"
#include "core/theme/torv_colors.h"
#include "ui/common/paint_helpers.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace torv {
namespace {

// Sizes of the Invoice Studio pill.
constexpr qreal kPillPadH = 11;
constexpr qreal kPillPadV = 6;
constexpr qreal kPillIcon = 15;
constexpr qreal kPillGap = 6;
constexpr qreal kPillLabel = 11.5;
constexpr qreal kPillSpacing = 0.2;
constexpr qreal kPillBorderOpacity = 0.40;

constexpr int kButtonSide = 46;
constexpr qreal kSettingsIcon = 18;
constexpr qreal kWindowIcon = 16;

QFont pillFont() { return makeFont(kPillLabel, 700, kPillSpacing); }
const QString kPillLabelText = QStringLiteral("Invoice Studio");

} // namespace

TitleDragArea::TitleDragArea(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("titleDragArea"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TitleDragArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
}

void TitleDragArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

InvoiceStudioPill::InvoiceStudioPill(QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("invoiceStudio"));
    setText(kPillLabelText);
    setCursor(Qt::PointingHandCursor);
    setToolTip(kPillLabelText);
    setFixedSize(sizeHint());
}

QSize InvoiceStudioPill::sizeHint() const
{
    const qreal width =
        kPillPadH * 2 + kPillIcon + kPillGap + textWidth(pillFont(), kPillLabelText);
    const qreal height = kPillPadV * 2 + qMax<qreal>(kPillIcon, QFontMetricsF(pillFont()).height());
    return QSize(qCeil(width), qCeil(height));
}

void InvoiceStudioPill::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    update();
}

void InvoiceStudioPill::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

void InvoiceStudioPill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor amber = TorvColors::amber();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Click feedback: a stronger fill while pressed, a light one under the pointer.
    const qreal fill = isDown() ? 0.32 : (m_hovered ? 0.26 : 0.20);
    paintRoundedBox(p, box, box.height() / 2, withOpacity(amber, fill),
                    withOpacity(amber, kPillBorderOpacity), 1);
    const qreal centreY = height() / 2.0;
    MaterialIcons::paint(p, QRectF(kPillPadH, centreY - kPillIcon / 2, kPillIcon, kPillIcon),
                         QStringLiteral("receipt_long"), amber);
    drawTextCentredY(p, kPillPadH + kPillIcon + kPillGap, centreY, pillFont(), amber,
                     kPillLabelText);
}

TitleGlyphButton::TitleGlyphButton(const QString& glyph, Kind kind, const QString& tooltip,
                                   QWidget* parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
    , m_kind(kind)
{
    setToolTip(tooltip);
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
}

void TitleGlyphButton::setGlyph(const QString& glyph)
{
    m_glyph = glyph;
    update();
}

QSize TitleGlyphButton::sizeHint() const
{
    return m_kind == Kind::Settings ? QSize(36, 36) : QSize(kButtonSide, kButtonSide);
}

void TitleGlyphButton::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    update();
}

void TitleGlyphButton::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

void TitleGlyphButton::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = currentTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor glyphColour =
        m_kind == Kind::Settings ? theme.color(ColorRole::Muted) : theme.color(ColorRole::Text);
    if (m_hovered || isDown()) {
        if (m_kind == Kind::Close) {
            p.fillRect(rect(), TorvColors::red());
            glyphColour = TorvColors::white();
        } else if (m_kind == Kind::Settings) {
            paintRoundedBox(p, QRectF(rect()).adjusted(2, 2, -2, -2), 8,
                            withOpacity(theme.color(ColorRole::Text), 0.08));
        } else {
            p.fillRect(rect(), withOpacity(theme.color(ColorRole::Text), 0.08));
        }
    }
    const qreal icon = m_kind == Kind::Settings ? kSettingsIcon : kWindowIcon;
    MaterialIcons::paint(p, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon),
                         m_glyph, glyphColour);
}

} // namespace torv
