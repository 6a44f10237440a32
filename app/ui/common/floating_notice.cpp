/*
 * Shows a short message as a child widget of the window, which fades in, waits, fades out and
 * deletes itself. No pointer to the notice on screen is stored: it is found among the window's
 * children by object name, and a "closing" property marks those on their way out. An event filter
 * on the window keeps the notice in place when the window is resized.
 */
#include "ui/common/floating_notice.h"

#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/accessible_role.h"
#include "ui/common/paint_helpers.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace torv {

namespace {
const char* const kNoticeName = "torvFloatingNotice";
} // namespace

FloatingNotice::FloatingNotice(QWidget* window, const QString& text, Kind kind)
    : QWidget(window)
    , m_text(text)
    , m_kind(kind)
{
    setAccessibleRole(this, QAccessible::Notification);
    setObjectName(QLatin1String(kNoticeName));
    setAccessibleName(text);
    // Clicks pass through to whatever lies beneath the notice.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(makeFont(currentTheme().styles().notice.textSize, 400));
    window->installEventFilter(this);
}

FloatingNotice* FloatingNotice::current(QWidget* window)
{
    // Direct children only, as a notice is always parented to the window itself.
    const auto notices = window->findChildren<FloatingNotice*>(QLatin1String(kNoticeName),
                                                               Qt::FindDirectChildrenOnly);
    for (FloatingNotice* n : notices) {
        // A closing notice stays a child until it is really deleted, so it has to be skipped here
        // or it would pass for the current one.
        if (!n->property("closing").toBool())
            return n;
    }
    return nullptr;
}

FloatingNotice* FloatingNotice::show(QWidget* anchor, const QString& text, Kind kind)
{
    QWidget* window = anchor->window();
    if (FloatingNotice* old = current(window)) {
        // deleteLater acts only once control is back in the event loop; the mark makes current()
        // ignore the old notice right away.
        old->setProperty("closing", true);
        old->deleteLater();
    }
    auto* notice = new FloatingNotice(window, text, kind);
    notice->place();
    // Qualified because the static show() of this class hides the one inherited from QWidget.
    notice->QWidget::show();
    notice->raise();
    notice->fadeTo(1.0, false);
    const NoticeStyle& s = currentTheme().styles().notice;
    // The notice is the timer's context, so the call is dropped if a newer notice has replaced
    // this one by then. The time runs from here and includes the fade-in.
    QTimer::singleShot(s.visibleMs, notice, [notice] { notice->fadeTo(0.0, true); });
    return notice;
}

QSize FloatingNotice::sizeHint() const
{
    const NoticeStyle& s = currentTheme().styles().notice;
    const QFontMetricsF fm(font());
    // Rounded up below, so that a fraction of a pixel does not cut the text short.
    const qreal w = std::min<qreal>(s.maxWidth, fm.horizontalAdvance(m_text) + 2 * s.paddingH);
    return {int(std::ceil(w)), int(std::ceil(fm.height() + 2 * s.paddingV))};
}

void FloatingNotice::place()
{
    QWidget* window = parentWidget();
    const NoticeStyle& s = currentTheme().styles().notice;
    const QSize hint = sizeHint();
    // In a narrow window the side margins win over the hint, and paintEvent shortens the text to
    // fit.
    const int w = std::min(hint.width(), window->width() - int(2 * s.sideMargin));
    setGeometry((window->width() - w) / 2, window->height() - int(s.bottomMargin) - hint.height(),
                w, hint.height());
}

bool FloatingNotice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // The event is only observed; returning true would keep the resize from the window.
    return false;
}

void FloatingNotice::fadeTo(qreal opacity, bool thenClose)
{
    // Marked when the fade-out begins, not when it ends: a notice shown during the fade leaves
    // this one to finish by itself.
    if (thenClose)
        setProperty("closing", true);
    auto* fade = new QVariantAnimation(this);
    // Starts from the present opacity, so a fade that begins midway does not jump.
    fade->setStartValue(m_opacity);
    fade->setEndValue(opacity);
    fade->setDuration(currentTheme().styles().notice.fadeMs);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_opacity = v.toReal();
        update();
    });
    // Connected before the start, so the notice is also deleted if the animation finishes at once.
    if (thenClose)
        connect(fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
    motion::start(fade, QAbstractAnimation::DeleteWhenStopped);
}

void FloatingNotice::paintEvent(QPaintEvent*)
{
    const TorvTheme& theme = currentTheme();
    const NoticeStyle& s = theme.styles().notice;
    QPainter p(this);
    p.setOpacity(m_opacity);
    const bool error = m_kind == Kind::Error;
    paintRoundedBox(p, rect(), s.radius,
                    theme.color(error ? ColorRole::Error : ColorRole::NoticeBackground),
                    theme.color(error ? ColorRole::Error : ColorRole::NoticeBorder), 1);
    p.setFont(font());
    // White on the light brand red stays under 3:1; the dark ink of the amber fill reads at 7:1.
    p.setPen(theme.color(error ? ColorRole::OnPrimary : ColorRole::NoticeText));
    // Takes off the same side padding that sizeHint() adds, so the text is elided only when the
    // maximum width or the window has limited the box.
    const QRectF textBox = QRectF(rect()).adjusted(s.paddingH, 0, -s.paddingH, 0);
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(font()).elidedText(m_text, Qt::ElideRight, textBox.width()));
}

} // namespace torv
