#pragma once

#include <QWidget>

namespace torv {

// "Works with every device": a translucent panel listing the kinds of device the library
// covers, its tiles fading in one after another. Nothing in it reacts to the pointer.
class DeviceShowcase : public QWidget {
    Q_OBJECT
public:
    explicit DeviceShowcase(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace torv
