/*
 * Hides a theme switch behind a picture of the window's old look. The window is grabbed before the
 * runtime takes the new theme, then the picture is laid on top as a child widget and faded from
 * opaque to clear. The overlay owns its animation and deletes itself when the fade finishes.
 */
#include "core/theme/theme_transition.h"

#include "core/theme/motion.h"
#include "core/theme/theme_runtime.h"

#include <QPainter>
#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

namespace torv {

namespace {

// A snapshot of the old look laid over the window, fading out.
class CrossFadeOverlay final : public QWidget {
public:
    CrossFadeOverlay(QWidget* window, QPixmap snapshot)
        : QWidget(window)
        , m_snapshot(std::move(snapshot))
    {
        setObjectName(QStringLiteral("themeCrossFade"));
        // The fade is only a picture, so clicks go to the widgets beneath it while it runs.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(window->rect());
    }

    void setOpacity(qreal opacity)
    {
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(m_opacity);
        p.drawPixmap(rect(), m_snapshot);
    }

private:
    QPixmap m_snapshot;
    qreal m_opacity = 1.0;
};

} // namespace

void ThemeCrossFade::apply(QWidget* window, const TorvTheme& theme)
{
    ThemeRuntime& runtime = ThemeRuntime::instance();
    if (!window || !window->isVisible() || !motion::enabled()) {
        delete m_overlay;
        runtime.apply(theme);
        return;
    }
    // A fade still running is part of what the user sees: it goes into the snapshot.
    QPixmap snapshot = window->grab();
    // Must follow the grab, or the half-faded look would be lost. It takes the old animation, a
    // child of the overlay, with it; a null m_overlay is fine.
    delete m_overlay;

    runtime.apply(theme);

    auto* overlay = new CrossFadeOverlay(window, std::move(snapshot));
    m_overlay = overlay;
    overlay->show();
    overlay->raise();
    auto* fade = new QVariantAnimation(overlay);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setDuration(theme.styles().themeChangeMs);
    QObject::connect(fade, &QVariantAnimation::valueChanged, overlay,
                     [overlay](const QVariant& v) { overlay->setOpacity(v.toReal()); });
    QObject::connect(fade, &QVariantAnimation::finished, overlay, &QObject::deleteLater);
    motion::start(fade);
}

} // namespace torv
