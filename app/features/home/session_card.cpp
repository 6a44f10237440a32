/*
 * Builds and paints the card for one session: cover, title, progress line and bar, with a remove
 * button that appears on hover. buildContent() puts the contents together for the base card, while
 * the remove button is a separate child laid over them. Enter and leave events go through
 * setHovered(), which fades the button and decides whether it takes clicks. A click on the card
 * and a click on the button reach the owner through two separate callbacks; the card removes
 * nothing itself.
 */
#include "features/home/session_card.h"

#include "core/theme/material_icons.h"
#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"
#include "ui/common/image_cache.h"
#include "ui/common/paint_helpers.h"
#include "ui/common/themed_label.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace torv {
namespace {

struct SessionCardStyle {
    int padding = 14;
    int thumb = 72;
    qreal thumbRadius = 10;
    qreal thumbIcon = 26;
    int gap = 12;
    int barHeight = 5;
    qreal progressSize = 12;
    int closeSide = 22;
    qreal closeGlyph = 14;
    qreal closeDisc = 0.85;
    int closeInset = 6;
    int closeFadeMs = 140;
};

// The cover: the session's image, an image-not-supported icon when it fails, a sparkle
// when the session has none.
class Thumbnail : public QWidget {
public:
    explicit Thumbnail(const std::optional<QString>& cover)
    {
        const SessionCardStyle s;
        setObjectName(QStringLiteral("sessionThumb"));
        setFixedSize(s.thumb, s.thumb);
        if (!cover || cover->isEmpty()) {
            m_glyph = QStringLiteral("auto_awesome");
            m_role = ColorRole::PrimaryInk;
            return;
        }
        // Neither glyph nor image is set while the cover loads, so only the plain background is
        // painted until the callback brings a result.
        m_glyph.clear();
        ImageCache::shared().load(QUrl(*cover), this, [this](std::optional<QImage> image) {
            if (image) {
                m_image = *image;
            } else {
                m_glyph = QStringLiteral("image_not_supported");
                m_role = ColorRole::Muted;
            }
            setProperty("loaded", bool(image));
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const SessionCardStyle s;
        const TorvTheme& theme = currentTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), s.thumbRadius, s.thumbRadius);
        // The clip gives both the background and the image rounded corners.
        p.setClipPath(clip);
        p.fillRect(rect(), theme.color(ColorRole::SurfaceVariant));
        if (!m_image.isNull()) {
            // The image fills the square and its overhang is cut off evenly. A 1920 x 1080 cover
            // is scaled to 128 x 72 and placed at x = (72 - 128) / 2 = -28.
            const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
            const QRect target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2,
                               scaled.width(), scaled.height());
            p.drawImage(target, m_image);
            return;
        }
        if (!m_glyph.isEmpty()) {
            const qreal g = s.thumbIcon;
            MaterialIcons::paint(p, QRectF((width() - g) / 2, (height() - g) / 2, g, g), m_glyph,
                                 theme.color(m_role));
        }
    }

private:
    QImage m_image;
    QString m_glyph;
    ColorRole m_role = ColorRole::Muted;
};

// The progress bar with round ends.
class ProgressBar : public QWidget {
public:
    ProgressBar(double fraction, bool completed)
        : m_fraction(completed ? 1.0 : fraction)
        , m_completed(completed)
    {
        setObjectName(QStringLiteral("sessionProgress"));
        setProperty("fraction", m_fraction);
        setFixedHeight(SessionCardStyle{}.barHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const TorvTheme& theme = currentTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal r = height() / 2.0;
        paintRoundedBox(p, rect(), r, theme.color(ColorRole::SurfaceVariant));
        // The filled part is at least as wide as it is high, so its round ends keep their shape:
        // at 1% of a 200-pixel bar it is 5 pixels wide, not 2. At zero only the track is painted.
        if (m_fraction > 0)
            paintRoundedBox(
                p, QRectF(0, 0, std::max<qreal>(height(), width() * m_fraction), height()), r,
                theme.color(m_completed ? ColorRole::Secondary : ColorRole::Primary));
    }

private:
    double m_fraction;
    bool m_completed;
};

} // namespace

// The small × on a dark disc; it fades with the card's hover and acts only while hovered.
class CloseDisc : public QAbstractButton {
public:
    explicit CloseDisc(QWidget* parent)
        : QAbstractButton(parent)
        , m_fade(new QVariantAnimation(this))
    {
        const SessionCardStyle s;
        setObjectName(QStringLiteral("sessionClose"));
        setToolTip(QStringLiteral("Remove from history"));
        setAccessibleName(QStringLiteral("Remove from history"));
        setFixedSize(s.closeSide, s.closeSide);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        // Starts out of the way to match the opacity of 0: clicks at this spot go to the card
        // beneath while the button is not shown.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_fade->setDuration(s.closeFadeMs);
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_opacity = v.toReal();
            update();
        });
    }
    void setShown(bool on)
    {
        // Takes effect at once and not at the end of the fade, so a button that is fading out no
        // longer takes clicks.
        setAttribute(Qt::WA_TransparentForMouseEvents, !on);
        m_fade->stop();
        // Starts from the present opacity, so a quick leave and return does not make the button
        // flash.
        m_fade->setStartValue(m_opacity);
        m_fade->setEndValue(on ? 1.0 : 0.0);
        motion::start(m_fade);
    }
    qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_opacity <= 0)
            return;
        const SessionCardStyle s;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(m_opacity);
        p.setPen(Qt::NoPen);
        // The disc's alpha is int(255 * 0.85) = 216, and the fade's opacity is applied on top of
        // that.
        p.setBrush(QColor(0, 0, 0, int(255 * s.closeDisc)));
        p.drawEllipse(rect());
        const qreal g = s.closeGlyph;
        MaterialIcons::paint(p, QRectF((width() - g) / 2, (height() - g) / 2, g, g),
                             QStringLiteral("close"), currentTheme().color(ColorRole::TextOnDark));
    }

private:
    QVariantAnimation* m_fade;
    qreal m_opacity = 0;
};

namespace {

QWidget* buildContent(const ChatSessionModel& session)
{
    const SessionCardStyle s;
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(s.gap);
    row->addWidget(new Thumbnail(session.coverImg), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* title = new ThemedLabel(session.title, TextStyle::TitleSmall);
    title->setObjectName(QStringLiteral("sessionTitle"));
    title->setWordWrap(true);
    // Limits the wrapped title to two lines: a line spacing of 18 gives a maximum of 38. Longer
    // titles are cut off there, so the card's height does not depend on the title.
    title->setMaximumHeight(QFontMetrics(title->font()).lineSpacing() * 2 + 2);
    texts->addWidget(title);
    texts->addStretch(1);
    // Only this exact lower-case status counts as completed. The one flag drives the text, its
    // colour and the bar, so the three agree.
    const bool completed = session.status == QLatin1String("completed");
    auto* line = new ThemedLabel(
        completed
            ? QStringLiteral("Completed — open again")
            : QStringLiteral("Step %1 of %2").arg(session.currentStep).arg(session.totalSteps),
        makeFont(s.progressSize, 500), completed ? ColorRole::SecondaryInk : ColorRole::Muted);
    line->setObjectName(QStringLiteral("sessionProgressText"));
    texts->addWidget(line);
    texts->addWidget(new ProgressBar(session.progress(), completed));
    row->addLayout(texts, 1);
    return content;
}

} // namespace

// The contents are built from the parameter because the base class is constructed before
// m_session. The button is created after the base, as a direct child outside any layout, and
// resizeEvent() places it. onDelete must hold a function, since it is called without a check.
SessionCard::SessionCard(const ChatSessionModel& session, std::function<void()> onOpen,
                         std::function<void()> onDelete, QWidget* parent)
    : TorvCard(buildContent(session), {.padding = SessionCardStyle{}.padding}, std::move(onOpen),
               parent)
    , m_session(session)
    , m_close(new CloseDisc(this))
{
    setObjectName(QStringLiteral("sessionCard"));
    setProperty("sessionId", session.id);
    setFixedWidth(kWidth);
    connect(m_close, &QAbstractButton::clicked, this, [this, onDelete = std::move(onDelete)] {
        // Checked again at the click itself, because a click triggered from code does not pass
        // through the mouse setting in setShown().
        if (m_hovered)
            onDelete();
    });
}

QWidget* SessionCard::closeButton() const { return m_close; }

void SessionCard::setHovered(bool on)
{
    // A repeated state is ignored, so that it does not restart the fade.
    if (m_hovered == on)
        return;
    m_hovered = on;
    m_close->setShown(on);
}

void SessionCard::enterEvent(QEnterEvent* event)
{
    TorvCard::enterEvent(event);
    setHovered(true);
}

// Moving the pointer onto the remove button sends the card no leave event, because the button is
// its child. The card therefore stays hovered and the button can be clicked.
void SessionCard::leaveEvent(QEvent* event)
{
    TorvCard::leaveEvent(event);
    setHovered(false);
}

void SessionCard::resizeEvent(QResizeEvent* event)
{
    TorvCard::resizeEvent(event);
    const SessionCardStyle s;
    // Keeps the button 6 pixels from the top and right edges: its x is the card's width - 6 - 22.
    // It is then raised, so that the contents do not cover it.
    m_close->move(width() - s.closeInset - m_close->width(), s.closeInset);
    m_close->raise();
}

} // namespace torv
