#pragma once

#include "core/app_export.h"

#include <QWidget>

namespace torv {

struct ToolChipStyle {
    qreal radius = 8;
    qreal paddingH = 10;
    qreal paddingV = 6;
    qreal icon = 13;
    qreal gap = 6;
    qreal textSize = 12.5;
};

// A tool needed for a step: amber wrench and the tool's name.
class TORV_APP_EXPORT ToolChip : public QWidget {
    Q_OBJECT
public:
    using Style = ToolChipStyle;

    explicit ToolChip(const QString& name, const Style& style = {}, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    Style m_style;
};

} // namespace torv
