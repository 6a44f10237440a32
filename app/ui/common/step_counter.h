#pragma once

#include "ui/common/themed_label.h"

namespace torv {

// "STEP 03 / 12" in JetBrains Mono.
class TORV_APP_EXPORT StepCounter : public ThemedLabel {
    Q_OBJECT
public:
    StepCounter(int current, int total, QWidget* parent = nullptr);

    void setSteps(int current, int total);
    // "STEP " + current and total with at least two digits each.
    static QString format(int current, int total);
};

} // namespace torv
