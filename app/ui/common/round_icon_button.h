#pragma once

#include "core/app_export.h"

#include <QAbstractButton>

namespace torv {

struct RoundIconButtonStyle {
    qreal icon = 18;
    qreal padding = 6;
};

// A circular button in the surface-variant colour holding an 18-pixel icon.
class TORV_APP_EXPORT RoundIconButton : public QAbstractButton {
    Q_OBJECT
public:
    using Style = RoundIconButtonStyle;

    RoundIconButton(const QString& glyph, const QString& tooltip, const Style& style = {},
                    QWidget* parent = nullptr);
    QString glyph() const { return m_glyph; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_glyph;
    Style m_style;
};

} // namespace torv
