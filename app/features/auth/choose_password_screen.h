#pragma once

#include "core/app_export.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QLineEdit;
class QPushButton;

namespace torv {

class AuthClient;
class BusyButton;
class GateController;
class ThemedLabel;

// The page of the ChoosingPassword stage: a password-recovery link signed the user in, and a new
// password is set before anything else. Saving it moves the gate on (the auth client announces
// the updated user); "Cancel and sign out" signs out instead. It never navigates by itself.
class TORV_APP_EXPORT ChoosePasswordScreen : public QWidget {
    Q_OBJECT
public:
    ChoosePasswordScreen(AuthClient& auth, GateController& gate, QWidget* parent = nullptr);
    ~ChoosePasswordScreen() override;

    bool isBusy() const { return m_busy; }
    QString error() const { return m_error; }

Q_SIGNALS:
    // After every answer of the service (the screen is idle again).
    void submitFinished();

private:
    QWidget* buildForm(const QString& email);
    void submit();
    void cancel();
    void setBusy(bool busy);
    void setError(const QString& error);
    void togglePasswordHidden();
    // The field, its typing aids and the eye as the hidden flag says.
    void showPasswordHidden();

    QPointer<AuthClient> m_auth;
    QPointer<GateController> m_gate;
    bool m_busy = false;
    bool m_passwordHidden = true;
    QString m_error;

    QLineEdit* m_password = nullptr;
    QAction* m_eye = nullptr;
    ThemedLabel* m_errorLabel = nullptr;
    BusyButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace torv
