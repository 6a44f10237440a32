#pragma once

#include "core/app_export.h"
#include "features/update/update_state.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QStackedLayout;

namespace torv {

class UpdateController;

// What the update screens and the optional-update dialog ask of the controller.
struct UpdateActions {
    std::function<void()> startUpdate;
    std::function<void()> dismissOptional;
    std::function<void()> relocate;
};

// The navigator's first page: the app (built by `makeApp`) unless an update blocks it, in
// which case a full-page update screen replaces it and the app is not built at all. An
// optional update is offered in a dialog, at most one at a time.
class TORV_APP_EXPORT UpdateGate : public QWidget {
    Q_OBJECT
public:
    UpdateGate(UpdateController& controller, std::function<QWidget*()> makeApp,
               QWidget* parent = nullptr);
    // Shows `state` and reports the user's choices to `actions`; setState() moves it on.
    UpdateGate(const UpdateState& state, UpdateActions actions, std::function<QWidget*()> makeApp,
               QWidget* parent = nullptr);

    void setState(const UpdateState& state);

    // The app, or the update screen while an update blocks.
    QWidget* currentPage() const { return m_current; }
    bool showsUpdateScreen() const;
    bool isOfferShowing() const { return m_offerShowing; }

private:
    void offer();

    UpdateActions m_actions;
    std::function<QWidget*()> m_makeApp;
    QStackedLayout* m_stack;
    QPointer<QWidget> m_current;
    UpdateState m_state;
    bool m_offerShowing = false;
};

} // namespace torv
