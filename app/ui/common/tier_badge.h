#pragma once

#include "core/app_export.h"
#include "core/theme/color_role.h"

#include <QWidget>

namespace torv {

struct TierBadgeStyle {
    qreal paddingH = 10;
    qreal paddingV = 5;
    qreal icon = 13;
    qreal gap = 5;
    qreal textSize = 10.5;
    qreal letterSpacing = 0.7;
    qreal fillOpacity = 0.13;
    qreal borderOpacity = 0.35;
};

// The confidence tier of a guide: teal with a verified check when the tier says VERIFIED
// (any case), else amber with a sparkle; the tier shown in upper case.
class TORV_APP_EXPORT TierBadge : public QWidget {
    Q_OBJECT
public:
    using Style = TierBadgeStyle;

    explicit TierBadge(const QString& tier, const Style& style = {}, QWidget* parent = nullptr);

    static bool isVerified(const QString& tier);
    static ColorRole roleFor(const QString& tier);
    static QString iconFor(const QString& tier);

    QString text() const { return m_tier.toUpper(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_tier;
    Style m_style;
};

} // namespace torv
