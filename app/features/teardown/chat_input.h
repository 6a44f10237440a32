#pragma once

#include "core/app_export.h"

#include <QPlainTextEdit>

namespace torv {

// The chat's question field: Enter sends, Shift+Enter starts a new line. It grows with its
// text up to five lines.
class TORV_APP_EXPORT ChatInput : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr qreal kTextSize = 13.5;
    static constexpr int kMaxLines = 5;

    explicit ChatInput(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fitHeight();
};

} // namespace torv
