#pragma once

#include "core/app_export.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QPushButton;
class QScrollArea;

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
// the ways on. The buttons follow the card when everything fits; on a window too low for
// that they stay in a bar along the view's foot, the rest scrolling above it, so the ways on
// never hide below the fold.
class TORV_APP_EXPORT DoneView : public QWidget {
    Q_OBJECT
public:
    explicit DoneView(TeardownController& controller, QWidget* parent = nullptr);

    // Plays the check tile's scale-in again (each time the view is shown).
    void replay();
    // Shows `action` as the first button, or none; the way back then steps back to an
    // outlined button.
    void setExtraAction(std::optional<TeardownFinishAction> action);
    // Gives the keyboard to the first way on (the extra action when there is one).
    void focusFirstAction();
    // The way back's text ("Back to home" until set).
    void setBackText(const QString& text);
    // Whether the buttons stay in the bar along the foot (the view is too low for all of it).
    bool actionsPinned() const { return m_pinned; }

Q_SIGNALS:
    void homeRequested();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class CheckTile;
    class ActionBar;
    // Places the scrolling part and the bar for the view's size.
    void placeParts();

    CheckTile* m_tile;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_column = nullptr; // the scrolling column, at most the stage's width
    ActionBar* m_bar = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    QPushButton* m_home = nullptr;
    QPushButton* m_extra = nullptr;
    std::function<void()> m_extraRun;
    bool m_pinned = false;
};

} // namespace torv
