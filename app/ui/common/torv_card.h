#pragma once

#include "core/app_export.h"

#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace torv {

struct TorvCardStyle {
    int padding = 18; // around the content
    qreal radius = 14;
    qreal hoverOpacity = 0.035;
    int animationMs = 200;
};

// A surface-coloured card with a 1-pixel outline around `content`. With a tap action it
// reacts to clicks and tints amber while hovered; the tint animates over 200 ms.
class TORV_APP_EXPORT TorvCard : public QWidget {
    Q_OBJECT
public:
    using Style = TorvCardStyle;

    explicit TorvCard(QWidget* content, const Style& style = {}, std::function<void()> onTap = {},
                      QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    bool isTappable() const { return bool(m_onTap); }
    qreal hoverAmount() const { return m_hover; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void animateHover(qreal to);

    QWidget* m_content;
    Style m_style;
    std::function<void()> m_onTap;
    qreal m_hover = 0;
    bool m_pressed = false;
    QVariantAnimation* m_hoverAnimation;
};

} // namespace torv
