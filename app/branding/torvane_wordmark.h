#pragma once

#include "core/app_export.h"

#include <QWidget>

namespace torv {

// The mark (when its size is above 0), a gap of 0.34 × the mark, then "Torvane AI" in
// bold: "Tor" and " AI" in the text colour, "vane" in amber.
class TORV_APP_EXPORT TorvaneWordmark : public QWidget {
    Q_OBJECT
public:
    explicit TorvaneWordmark(qreal markSize = 20, qreal textSize = 14, QWidget* parent = nullptr);

    static qreal gapFor(qreal markSize) { return markSize > 0 ? 0.34 * markSize : 0; }
    static constexpr qreal kLetterSpacing = -0.3;

    qreal markSize() const { return m_markSize; }
    // Where the name starts, from the left edge.
    qreal textOffset() const { return m_markSize > 0 ? m_markSize + gapFor(m_markSize) : 0; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_markSize;
    qreal m_textSize;
};

} // namespace torv
