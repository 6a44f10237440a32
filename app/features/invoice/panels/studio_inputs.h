#pragma once

#include <QComboBox>

class QLineEdit;
class QStyle;

namespace torv {

// Inputs of the studio that sit inside a box drawn by their owner (a field of the kit, a
// line-item row): they draw their text only, no panel or frame of their own.
QStyle* bareInputStyle();
void makeBareInput(QWidget* input);

// A picker drawn like the kit's fields: the box, the current entry and a chevron.
class StudioPicker : public QComboBox {
    Q_OBJECT
public:
    explicit StudioPicker(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace torv
