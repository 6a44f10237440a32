#pragma once

#include "core/app_export.h"

#include <QWidget>

namespace torv {

class Navigator;

// Stands in for a page that is not part of this build yet (Invoice Studio, settings):
// its title, a line of text and a way back.
class TORV_APP_EXPORT ComingSoonPage : public QWidget {
    Q_OBJECT
public:
    ComingSoonPage(const QString& title, Navigator& navigator, QWidget* parent = nullptr);
};

} // namespace torv
