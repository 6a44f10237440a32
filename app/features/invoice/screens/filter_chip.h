#pragma once

#include <QAbstractButton>

namespace torv {

// A checkable filter of a list: a rounded outline with the label, filled in the amber accent
// when on. Reachable by Tab; Space flips it.
class FilterChip final : public QAbstractButton {
    Q_OBJECT
public:
    explicit FilterChip(const QString& label, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace torv
