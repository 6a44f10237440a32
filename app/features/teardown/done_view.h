#pragma once

#include "core/app_export.h"

#include <QWidget>

namespace torv {

class TeardownController;

// The completion view: the check tile, the checkpoint, next moves, the tool box card and
// the two ways on.
class TORV_APP_EXPORT DoneView : public QWidget {
    Q_OBJECT
public:
    explicit DoneView(TeardownController& controller, QWidget* parent = nullptr);

    // Plays the check tile's scale-in again (each time the view is shown).
    void replay();

Q_SIGNALS:
    void homeRequested();

private:
    class CheckTile;
    CheckTile* m_tile;
};

} // namespace torv
