#pragma once

#include "core/app_export.h"

#include <QPushButton>

class QVariantAnimation;

namespace torv {

// A filled button that can show a turning spinner in place of its icon while a request
// runs; busy buttons are disabled.
class TORV_APP_EXPORT BusyButton : public QPushButton {
    Q_OBJECT
public:
    // `glyph`: the icon shown while idle (may be empty); the spinner is `spinnerSize` pixels.
    BusyButton(const QString& text, const QString& glyph, qreal spinnerSize,
               QWidget* parent = nullptr);

    // Busy: disabled, spinner, `busyText` (empty: the spinner alone).
    void setBusy(bool busy, const QString& busyText = {});
    bool isBusy() const { return m_busy; }
    void setIdleText(const QString& text);

private:
    void paintSpinnerFrame();

    QString m_idleText;
    QString m_glyph;
    qreal m_spinnerSize;
    bool m_busy = false;
    qreal m_angle = 0;
    QVariantAnimation* m_turn;
};

} // namespace torv
