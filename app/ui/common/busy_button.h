#pragma once

#include "core/app_export.h"
#include "core/theme/torv_style.h"

#include <QPushButton>

class QVariantAnimation;

namespace torv {

struct BusyButtonStyle {
    qreal spinnerSize = 18;
    qreal spinnerStroke = 2;
    int turnMs = 1100;
};

// A push button that shows a turning spinner in place of its icon while a request runs;
// busy buttons are disabled. The spinner takes the colour of the label.
class TORV_APP_EXPORT BusyButton : public QPushButton {
    Q_OBJECT
public:
    using Style = BusyButtonStyle;

    // `glyph`: the Material icon shown while idle (may be empty).
    explicit BusyButton(const QString& text, ButtonVariant variant = ButtonVariant::Filled,
                        const QString& glyph = {}, const Style& style = {},
                        QWidget* parent = nullptr);

    // Busy: disabled, spinner, `busyText` (empty: the spinner alone).
    void setBusy(bool busy, const QString& busyText = {});
    bool isBusy() const { return m_busy; }
    void setIdleText(const QString& text);

private:
    void paintSpinnerFrame();

    ButtonVariant m_variant;
    QString m_idleText;
    QString m_glyph;
    Style m_style;
    bool m_busy = false;
    qreal m_angle = 0;
    QVariantAnimation* m_turn;
};

} // namespace torv
