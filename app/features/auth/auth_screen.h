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
class ThemedLabel;

// The sign-in page of the SignedOut stage: a brand panel and one form for both creating an
// account and signing in. It never navigates: a new session moves the gate.
class TORV_APP_EXPORT AuthScreen : public QWidget {
    Q_OBJECT
public:
    explicit AuthScreen(AuthClient& auth, QWidget* parent = nullptr);
    ~AuthScreen() override;

    bool isCreateMode() const { return m_createMode; }
    bool isBusy() const { return m_busy; }
    bool isPasswordHidden() const { return m_passwordHidden; }
    QString error() const { return m_error; }

Q_SIGNALS:
    // After every answer of the service (the screen is idle again).
    void submitFinished();

private:
    QWidget* buildForm();
    // Validates and sends the form; does nothing while a request runs.
    void submit();
    void setCreateMode(bool create); // the mode switch: clears the error, keeps the texts
    void togglePasswordHidden();
    void setError(const QString& error);
    void setBusy(bool busy);
    void refreshMode();

    QPointer<AuthClient> m_auth;
    bool m_createMode = true;
    bool m_busy = false;
    bool m_passwordHidden = true;
    QString m_error;

    ThemedLabel* m_heading = nullptr;
    ThemedLabel* m_subheading = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_password = nullptr;
    QAction* m_eye = nullptr;
    ThemedLabel* m_errorLabel = nullptr;
    BusyButton* m_submit = nullptr;
    ThemedLabel* m_question = nullptr;
    QPushButton* m_modeSwitch = nullptr;
};

} // namespace torv
