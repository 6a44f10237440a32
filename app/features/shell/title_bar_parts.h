#pragma once

#include <QAbstractButton>
#include <QWidget>

namespace torv {

// The free middle of the title bar: dragging moves the window, a double click toggles
// maximised.
class TitleDragArea : public QWidget {
    Q_OBJECT
public:
    explicit TitleDragArea(QWidget* parent = nullptr);

Q_SIGNALS:
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// "Invoice Studio": a small amber pill with a receipt icon.
class InvoiceStudioPill : public QAbstractButton {
    Q_OBJECT
public:
    explicit InvoiceStudioPill(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
};

// One of the title bar's glyph buttons: the settings gear or a window button (46 × 46).
class TitleGlyphButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { Settings, Window, Close };
    TitleGlyphButton(const QString& glyph, Kind kind, const QString& tooltip,
                     QWidget* parent = nullptr);
    void setGlyph(const QString& glyph);
    QString glyph() const { return m_glyph; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_glyph;
    Kind m_kind;
    bool m_hovered = false;
};

} // namespace torv
