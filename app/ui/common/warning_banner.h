#pragma once

#include "core/app_export.h"

#include <QWidget>

namespace torv {

class ThemedLabel;

struct WarningBannerStyle {
    qreal padding = 14;
    qreal radius = 10;
    qreal icon = 18;
    qreal gap = 10;
    qreal textSize = 13;
    qreal lineHeight = 1.5;
    qreal borderOpacity = 0.40;
};

// A full-width yellow box with a warning icon and the text, top-aligned.
class TORV_APP_EXPORT WarningBanner : public QWidget {
    Q_OBJECT
public:
    using Style = WarningBannerStyle;

    explicit WarningBanner(const QString& text, const Style& style = {}, QWidget* parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
    ThemedLabel* m_label;
};

} // namespace torv
