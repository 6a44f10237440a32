/*
 * Draws a simple title bar and turns mouse input on it into actions on the window it was given,
 * which must outlive it.
 */
#include "main/placeholder_title_bar.h"

#include "branding/torvane_wordmark.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/round_icon_button.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace torv {

PlaceholderTitleBar::PlaceholderTitleBar(QWidget& window, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
{
    setObjectName(QStringLiteral("titleBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 10, 0);
    row->addWidget(new TorvaneWordmark(20, 14));
    row->addStretch(1);
    auto* close = new RoundIconButton(QStringLiteral("close"), QStringLiteral("Close"));
    // Goes through QWidget::close, so the window's own close handling still runs.
    connect(close, &QAbstractButton::clicked, &m_window, &QWidget::close);
    row->addWidget(close);
}

void PlaceholderTitleBar::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = currentTheme();
    QPainter p(this);
    p.fillRect(rect(), theme.color(ColorRole::TitleBarBackground));
    // A one-pixel line inside the bottom edge: at a height of 40 it fills row 39.
    p.fillRect(QRect(0, height() - 1, width(), 1), theme.color(ColorRole::Outline));
}

void PlaceholderTitleBar::mousePressEvent(QMouseEvent* event)
{
    // The native handle is null until the window has been created. From here the window system
    // carries out the drag.
    if (event->button() == Qt::LeftButton && m_window.windowHandle())
        m_window.windowHandle()->startSystemMove();
}

void PlaceholderTitleBar::mouseDoubleClickEvent(QMouseEvent*)
{
    if (m_window.isMaximized())
        m_window.showNormal();
    else
        m_window.showMaximized();
}

} // namespace torv
