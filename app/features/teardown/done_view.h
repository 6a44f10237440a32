#pragma once

#include "core/app_export.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QPushButton;

namespace torv {

class TeardownController;

// One more way on from the finish view, offered by whoever the session belongs to (a repair
// job bills it). It comes first, as the view's main action.
struct TeardownFinishAction {
    QString text;
    QString glyph;
    QString name; // the button's object name
    std::function<void()> run;
};

// The completion view: the check tile, the checkpoint, next moves, the tool box card and
// the two ways on.
class TORV_APP_EXPORT DoneView : public QWidget {
    Q_OBJECT
public:
    explicit DoneView(TeardownController& controller, QWidget* parent = nullptr);

    // Plays the check tile's scale-in again (each time the view is shown).
    void replay();
    // Shows `action` as the first button, or none; "Back to home" then steps back to an
    // outlined button.
    void setExtraAction(std::optional<TeardownFinishAction> action);

Q_SIGNALS:
    void homeRequested();

private:
    class CheckTile;
    CheckTile* m_tile;
    QHBoxLayout* m_buttons = nullptr;
    QPushButton* m_home = nullptr;
    QPushButton* m_extra = nullptr;
    std::function<void()> m_extraRun;
};

} // namespace torv
