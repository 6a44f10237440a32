#pragma once

#include "core/app_export.h"

#include <QWidget>

namespace torv {

// The theme's floating notice at the bottom of the window, shown for 4 seconds.
// A new notice replaces the one on screen.
class TORV_APP_EXPORT FloatingNotice : public QWidget {
    Q_OBJECT
public:
    // An error notice is drawn on the brand red.
    enum class Kind { Info, Error };

    // Shows `text` over the window of `anchor`; returns the notice (owned by the window).
    static FloatingNotice* show(QWidget* anchor, const QString& text, Kind kind = Kind::Info);
    // The notice on screen in `window`, if any.
    static FloatingNotice* current(QWidget* window);

    QString text() const { return m_text; }
    Kind kind() const { return m_kind; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FloatingNotice(QWidget* window, const QString& text, Kind kind);
    void place();
    void fadeTo(qreal opacity, bool thenClose);

    QString m_text;
    Kind m_kind;
    qreal m_opacity = 0;
};

} // namespace torv
