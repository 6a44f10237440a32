#pragma once

#include "core/app_export.h"
#include "ui/common/themed_label.h"

namespace torv {

// A one-line themed label that ends in an ellipsis when its text is wider than the room it
// gets; the whole text is in its tooltip. It takes the width its layout gives it, so a long
// text never pushes its neighbours away.
class TORV_APP_EXPORT ElidedLabel : public ThemedLabel {
    Q_OBJECT
public:
    ElidedLabel(const QString& text, const QFont& font, ColorRole role, QWidget* parent = nullptr);

    QString fullText() const { return m_full; }
    // Whether the text shown is cut short.
    bool isElided() const { return plainText() != m_full; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_full;
};

} // namespace torv
