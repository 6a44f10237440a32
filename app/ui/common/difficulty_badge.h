#pragma once

#include "core/app_export.h"

#include <QWidget>

#include <optional>

namespace torv {

struct DifficultyBadgeStyle {
    qreal labelSize;
    qreal paddingH;
    qreal paddingV;
    qreal dot = 7;
    qreal gap = 6;
    qreal fillOpacity = 0.14;
};

// A pill in the difficulty colour: a dot and the difficulty label (see TorvColors).
class TORV_APP_EXPORT DifficultyBadge : public QWidget {
    Q_OBJECT
public:
    using Style = DifficultyBadgeStyle;
    static constexpr Style kRegular{12, 10, 5};
    static constexpr Style kCompact{11, 8, 3};

    explicit DifficultyBadge(const std::optional<QString>& difficulty, bool compact = false,
                             QWidget* parent = nullptr);

    QString label() const;
    QColor colour() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Style& style() const { return m_compact ? kCompact : kRegular; }
    std::optional<QString> m_difficulty;
    bool m_compact;
};

} // namespace torv
