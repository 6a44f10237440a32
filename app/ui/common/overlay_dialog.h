#pragma once

#include "core/app_export.h"

#include <QPointer>
#include <QWidget>

namespace torv {

struct OverlayDialogStyle {
    int width = 420;       // of the content, when the window has room
    int padding = 24;      // between the panel's edge and the content
    int windowMargin = 24; // kept free around the panel
    qreal radius = 16;
    qreal scrimOpacity = 0.55;
};

// A modal dialog drawn inside the window, over a dimmed scrim: a rounded panel in the
// surface colour holding `content`. It covers the whole window, so nothing beneath takes a
// click while it is open. A dismissible dialog closes with result 0 on a click on the scrim
// or on Esc. finished() is emitted exactly once: by done(), or, when the window goes first,
// on destruction with result 0. The dialog deletes itself after finishing.
class TORV_APP_EXPORT OverlayDialog : public QWidget {
    Q_OBJECT
public:
    using Style = OverlayDialogStyle;

    // Opens over the window of `anchor`.
    OverlayDialog(QWidget* anchor, QWidget* content, bool dismissible, const Style& style = {});
    ~OverlayDialog() override;

    QWidget* content() const { return m_content; }
    QRect panelRect() const;
    bool isDismissible() const { return m_dismissible; }
    bool isFinished() const { return m_finished; }

    // Closes the dialog with `result`; later calls do nothing.
    void done(int result);

Q_SIGNALS:
    void finished(int result);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab go round the dialog's own controls, never to the page beneath.
    bool focusNextPrevChild(bool next) override;

private:
    void place();

    QWidget* m_content;
    bool m_dismissible;
    Style m_style;
    bool m_finished = false;
    QPointer<QWidget> m_previousFocus;
};

} // namespace torv
