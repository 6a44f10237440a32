#include "ui/common/themed_label.h"

#include "core/theme/theme_pin.h"
#include "core/theme/theme_runtime.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace torv {

ThemedLabel::ThemedLabel(const QString& text, TextStyle style, QWidget* parent)
    : ThemedLabel(text, makeFont(style), textStyleSpec(style).color.value_or(ColorRole::Text),
                  textStyleSpec(style).lineHeight, parent)
{
}

ThemedLabel::ThemedLabel(const QString& text, const QFont& font, ColorRole role, qreal lineHeight,
                         QWidget* parent)
    : QLabel(parent)
    , m_text(text)
    , m_role(role)
    , m_lineHeight(lineHeight)
{
    setFont(font);
    // Plain, whatever the text looks like: labels show server and user text.
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    connect(&ThemeRuntime::instance(), &ThemeRuntime::changed, this, &ThemedLabel::refresh);
    refresh();
}

void ThemedLabel::setPlainText(const QString& text)
{
    m_text = text;
    refresh();
}

void ThemedLabel::setColorRole(ColorRole role)
{
    m_role = role;
    refresh();
}

void ThemedLabel::refresh()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, currentTheme().color(m_role));
    setPalette(p);
    setTextFormat(Qt::PlainText);
    setText(m_text);
    if (m_lineHeight > 0) {
        updateGeometry();
        update();
    }
}

QSizeF ThemedLabel::spacedLayout(QTextLayout& layout, qreal width) const
{
    QString text = m_text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(text);
    layout.setFont(font());
    const bool wrap = wordWrap() && width >= 0;
    // Unmeasured lines get room enough never to break; measured ones are aligned in theirs.
    const qreal lineWidth = width >= 0 ? width : 1e6;
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal y = 0;
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        // The extra leading is shared above and below the line, as type is set on the web,
        // so a one-line label centres on its neighbours instead of riding high.
        line.setPosition(QPointF(0, y + (m_lineHeight - 1) * line.height() / 2));
        y += line.height() * m_lineHeight;
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    if (m_text.isEmpty())
        y = QFontMetricsF(font()).height() * m_lineHeight;
    return {widest, y};
}

QSize ThemedLabel::withMargins(const QSizeF& text) const
{
    const QMargins m = contentsMargins();
    return QSize(int(std::ceil(text.width())) + m.left() + m.right() + 2 * margin(),
                 int(std::ceil(text.height())) + m.top() + m.bottom() + 2 * margin());
}

QSize ThemedLabel::sizeHint() const
{
    if (m_lineHeight <= 0)
        return QLabel::sizeHint();
    QTextLayout layout;
    QSizeF natural = spacedLayout(layout, -1);
    if (wordWrap()) {
        // Like a wrapping label: no wider than about eighty characters.
        const qreal cap = QFontMetricsF(font()).averageCharWidth() * 80;
        if (natural.width() > cap) {
            QTextLayout wrapped;
            natural = QSizeF(cap, spacedLayout(wrapped, cap).height());
        }
    }
    return withMargins(natural);
}

QSize ThemedLabel::minimumSizeHint() const
{
    if (m_lineHeight <= 0)
        return QLabel::minimumSizeHint();
    // As a label does: a wrapping one may narrow to its longest word; the height is that of
    // the unbroken text, since layouts ask heightForWidth for the rest.
    QTextLayout unbroken;
    const QSizeF natural = spacedLayout(unbroken, -1);
    if (!wordWrap())
        return withMargins(natural);
    QTextLayout narrowest;
    return withMargins(QSizeF(spacedLayout(narrowest, 0).width(), natural.height()));
}

int ThemedLabel::heightForWidth(int width) const
{
    if (m_lineHeight <= 0)
        return QLabel::heightForWidth(width);
    if (!wordWrap())
        return sizeHint().height();
    const QMargins m = contentsMargins();
    QTextLayout layout;
    const qreal inner = std::max<qreal>(0, width - m.left() - m.right() - 2 * margin());
    return withMargins(QSizeF(0, spacedLayout(layout, inner).height())).height();
}

void ThemedLabel::paintEvent(QPaintEvent* event)
{
    // A label inside a pinned part (an overlay dialog) takes that part's colour.
    const QColor ink = ThemePin::themeFor(this).color(m_role);
    if (palette().color(QPalette::WindowText) != ink) {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, ink);
        setPalette(p);
    }
    if (m_lineHeight <= 0) {
        QLabel::paintEvent(event);
        return;
    }
    const QRectF box = QRectF(contentsRect()).adjusted(margin(), margin(), -margin(), -margin());
    QTextLayout layout;
    const QSizeF used = spacedLayout(layout, std::max<qreal>(0, box.width()));
    qreal top = box.top();
    if (alignment() & Qt::AlignBottom)
        top = box.bottom() - used.height();
    else if (alignment() & Qt::AlignVCenter)
        top = box.top() + (box.height() - used.height()) / 2;
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    layout.draw(&p, QPointF(box.left(), top));
}

} // namespace torv
