#pragma once

#include "core/app_export.h"

#include <QWidget>

namespace torv {

class GateController;

// The ready stage until the home screen is part of the build: who is signed in and a way
// to sign out.
class TORV_APP_EXPORT HomePlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit HomePlaceholder(GateController& gate, QWidget* parent = nullptr);
};

} // namespace torv
