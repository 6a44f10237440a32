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

// The themed input box the chat field sits in (the field itself paints no frame): the
// theme's input fill and outline, the primary ink while the field has focus. A click
// anywhere in the box focuses the field.
class TORV_APP_EXPORT ChatInputFrame : public QWidget {
    Q_OBJECT
public:
    explicit ChatInputFrame(ChatInput* input, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ChatInput* m_input;
};

} // namespace torv
