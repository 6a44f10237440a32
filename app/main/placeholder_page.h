#pragma once

#include "core/app_export.h"

#include <QWidget>

namespace torv {

// The navigator's first page until the application gate provides it.
class TORV_APP_EXPORT PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderPage(QWidget* parent = nullptr);
};

} // namespace torv
