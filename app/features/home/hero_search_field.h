#pragma once

#include <QWidget>

class QLineEdit;
class QAbstractButton;

namespace torv {

// The large search field of the home screen: a search icon, 16-point text and an amber
// arrow that submits, in a rounded box with a soft amber glow. Up and Down ask to move the
// results' highlight; Esc clears the text (and is passed on when there is none).
class HeroSearchField : public QWidget {
    Q_OBJECT
public:
    explicit HeroSearchField(QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    QAbstractButton* submitButton() const { return m_arrow; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void textChanged(const QString& text);
    void submitted();
    void highlightMoved(int delta);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    QAbstractButton* m_arrow;
};

} // namespace torv
