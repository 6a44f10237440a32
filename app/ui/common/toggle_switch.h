#pragma once

#include "core/app_export.h"

#include <QAbstractButton>

class QVariantAnimation;

namespace torv {

struct ToggleSwitchStyle {
    qreal width = 44;
    qreal height = 24;
    qreal knobOn = 18;
    qreal knobOff = 14;
    int slideMs = 150;
};

// An on/off switch: an amber track with the knob on the right when on, an outlined track
// when off. The knob slides over 150 ms. With focus it shows a ring, as buttons do.
class TORV_APP_EXPORT ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    using Style = ToggleSwitchStyle;

    explicit ToggleSwitch(const Style& style = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    qreal position() const { return m_position; } // 0 off … 1 on

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void slideTo(bool on);

    Style m_style;
    qreal m_position = 0;
    QVariantAnimation* m_slide;
};

} // namespace torv
