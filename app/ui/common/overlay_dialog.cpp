/*
 * Covers a window with a scrim and a centred panel around the content, and holds clicks and Tab
 * focus there until the dialog ends. The constructor places and shows it at once. place() runs
 * again through eventFilter() when the window is resized or the content's layout changes, and
 * panelRect() follows the content's geometry, so painting and click testing agree. m_finished is
 * shared by done() and the destructor, so only one of them emits the result.
 */
#include "ui/common/overlay_dialog.h"

#include "core/theme/theme_pin.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/paint_helpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace torv {

// The focused widget is remembered in the initialiser list, before the body moves the focus.
// `content` becomes a child and is deleted with the dialog.
OverlayDialog::OverlayDialog(QWidget* anchor, QWidget* content, bool dismissible,
                             const Style& style)
    : QWidget(anchor->window())
    , m_content(content)
    , m_dismissible(dismissible)
    , m_style(style)
    , m_previousFocus(QApplication::focusWidget())
{
    setObjectName(QStringLiteral("overlayDialog"));
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    // The dialogs keep their dark panel in both themes.
    ThemePin::pinDark(this);
    m_content->setParent(this);
    // A child gets no event of its own when its parent is resized, so the window has to be
    // watched.
    parentWidget()->installEventFilter(this);
    m_content->installEventFilter(this); // its height may change (an error line appears)
    place();
    show();
    raise();
    // The keyboard moves into the dialog: its first control, or the dialog itself (for Esc).
    QWidget* first = nullptr;
    for (QWidget* w : m_content->findChildren<QWidget*>()) {
        if (w->focusPolicy() & Qt::TabFocus) {
            first = w;
            break;
        }
    }
    if (first)
        first->setFocus(Qt::PopupFocusReason);
    else
        setFocus(Qt::PopupFocusReason);
}

OverlayDialog::~OverlayDialog()
{
    if (!m_finished) {
        // Set before the signal, so a slot that calls done() in answer returns at once.
        m_finished = true;
        Q_EMIT finished(0);
    }
}

QRect OverlayDialog::panelRect() const
{
    return m_content->geometry().adjusted(-m_style.padding, -m_style.padding, m_style.padding,
                                          m_style.padding);
}

void OverlayDialog::place()
{
    setGeometry(parentWidget()->rect());
    // In a window 400 wide the defaults leave 400 - 2 * (24 + 24) = 304, so the content gets 304
    // instead of 420. The lower bound of 1 keeps the width positive in a tiny window.
    const int room = width() - 2 * (m_style.windowMargin + m_style.padding);
    const int w = std::max(1, std::min(m_style.width, room));
    const int h = m_content->hasHeightForWidth() ? m_content->heightForWidth(w)
                                                 : m_content->sizeHint().height();
    // Centred, but never higher than margin plus padding, so a panel taller than the window keeps
    // its top edge in view.
    m_content->setGeometry((width() - w) / 2,
                           std::max(m_style.windowMargin + m_style.padding, (height() - h) / 2), w,
                           h);
}

void OverlayDialog::done(int result)
{
    if (m_finished)
        return;
    // Set first, because hiding, moving the focus and the signal can all run other code that calls
    // done() again.
    m_finished = true;
    hide();
    if (m_previousFocus)
        m_previousFocus->setFocus(Qt::PopupFocusReason);
    Q_EMIT finished(result);
    // Deferred because done() is called from the dialog's own event handlers, which are still
    // running at this point.
    deleteLater();
}

void OverlayDialog::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = ThemePin::themeFor(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, int(255 * m_style.scrimOpacity)));
    paintRoundedBox(p, QRectF(panelRect()).adjusted(0.5, 0.5, -0.5, -0.5), m_style.radius,
                    theme.color(ColorRole::Surface), theme.color(ColorRole::Outline), 1);
}

void OverlayDialog::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (m_dismissible && !panelRect().contains(event->position().toPoint()))
        done(0);
}

void OverlayDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_dismissible)
            done(0);
        // Accepted even when the dialog may not be dismissed, so Esc does not travel on to the
        // window beneath.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool OverlayDialog::focusNextPrevChild(bool next)
{
    QList<QWidget*> chain;
    // The focus chain is a ring through the whole window, so the walk ends when it is back at the
    // content, and only the content's descendants are kept.
    for (QWidget* w = m_content->nextInFocusChain(); w != m_content; w = w->nextInFocusChain()) {
        if (m_content->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(m_content))
            chain.append(w);
    }
    // True reports the key as handled; false would let the focus leave the dialog.
    if (chain.isEmpty())
        return true;
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    const qsizetype n = chain.size();
    // Adding n - 1 modulo n is one step back without going negative: of 3 controls, back from 0
    // gives (0 + 2) % 3 = 2. When the focus is on none of them, Tab enters at the first and
    // Shift+Tab at the last.
    const qsizetype to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
    chain.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void OverlayDialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update();
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == parentWidget() && event->type() == QEvent::Resize) ||
        (watched == m_content && event->type() == QEvent::LayoutRequest)) {
        place();
        update();
    }
    // The events are only observed; the window and the content still handle them.
    return false;
}

} // namespace torv
