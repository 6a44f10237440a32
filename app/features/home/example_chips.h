#pragma once

#include <QWidget>

namespace torv {

// The six example models in a wrapping row; a click asks to search for that model.
class ExampleChips : public QWidget {
    Q_OBJECT
public:
    explicit ExampleChips(QWidget* parent = nullptr);

Q_SIGNALS:
    void exampleChosen(const QString& model);
};

} // namespace torv
