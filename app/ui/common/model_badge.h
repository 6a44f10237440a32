#pragma once

#include "core/app_export.h"
#include "core/theme/color_role.h"

#include <QWidget>

namespace torv {

struct ModelBadgeStyle {
    qreal paddingH = 11;
    qreal paddingV = 6;
    qreal icon = 13;
    qreal iconGap = 6;
    qreal nameSize = 11.5;
    qreal nameSpacing = 0.3;
    qreal onlineGap = 8;
    qreal dot = 6;
    qreal dotGap = 5;
    qreal onlineSize = 10;
    qreal amberFill = 0.16;
    qreal tealFill = 0.14;
    qreal borderOpacity = 0.35;
    ColorRole nameRole = ColorRole::Text;
    bool onDark = false; // the backdrop stays dark: brand colours as they are, also as text
};

// The coach's badge: sparkle, "Velka 1.1" and, when online, a teal dot with "online".
class TORV_APP_EXPORT ModelBadge : public QWidget {
    Q_OBJECT
public:
    using Style = ModelBadgeStyle;
    // On a backdrop that stays dark in both themes.
    static constexpr Style kOnDark{.nameRole = ColorRole::TextOnDark, .onDark = true};
    static inline const QString kCoachName = QStringLiteral("Velka 1.1");

    explicit ModelBadge(bool online = true, const Style& style = {}, QWidget* parent = nullptr);

    // Shows or hides the teal dot with "online"; the badge keeps its size so nothing beside
    // it moves.
    void setOnline(bool online);
    bool isOnline() const { return m_online; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont onlineFont() const;
    bool m_online;
    bool m_reservesOnline; // made online: its width keeps room for the dot and text
    Style m_style;
};

} // namespace torv
