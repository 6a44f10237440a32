#pragma once

#include <QWidget>

namespace torv {

struct PulsingMarkStyle {
    qreal size = 72;
    int periodMs = 1200; // one way: from the smallest scale to the largest
    qreal smallest = 0.97;
    qreal largest = 1.03;
};

// The brand mark scaling between two sizes and back, without end.
class PulsingMark : public QWidget {
    Q_OBJECT
public:
    using Style = PulsingMarkStyle;

    explicit PulsingMark(const Style& style = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    qreal scale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
    qreal m_scale; // starts at the pulse's first frame
};

} // namespace torv
