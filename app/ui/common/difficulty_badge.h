/*
 * Declares a badge whose difficulty and style are set once, at construction; its size follows from
 * the label and the style's measures.
 */
#pragma once

#include "core/app_export.h"

#include <QWidget>

#include <optional>

namespace torv {

struct DifficultyBadgeStyle {
    qreal labelSize = 12;
    qreal paddingH = 10;
    qreal paddingV = 5;
    qreal dot = 7;
    qreal gap = 6;
    qreal fillOpacity = 0.14;
};

// A pill in the difficulty colour: a dot and the difficulty label (see TorvColors).
class TORV_APP_EXPORT DifficultyBadge : public QWidget {
    Q_OBJECT
public:
    using Style = DifficultyBadgeStyle;
    // Fields not named here keep their defaults, so the dot stays 7 and the gap 6.
    static constexpr Style kCompact{.labelSize = 11, .paddingH = 8, .paddingV = 3};

    explicit DifficultyBadge(const std::optional<QString>& difficulty, const Style& style = {},
                             QWidget* parent = nullptr);

    QString label() const;
    QColor colour() const;
    QSize sizeHint() const override;
    // Same as the hint, so a layout does not squeeze the label.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> m_difficulty;
    Style m_style;
};

} // namespace torv
