#pragma once

#include "core/app_export.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QAction;
class QLineEdit;
class QPushButton;

namespace torv {

class AuthClient;
struct LinkSignInState;
class BusyButton;
class ThemedLabel;

// The sign-in page of the SignedOut stage: a brand panel and one form for both creating an
// account and signing in. It never navigates: a new session moves the gate.
class TORV_APP_EXPORT AuthScreen : public QWidget {
    Q_OBJECT
public:
    // The inputs an error points at; those show a red border until edited.
    enum class Field { Email = 1, Password = 2 };
    Q_DECLARE_FLAGS(Fields, Field)

    explicit AuthScreen(AuthClient& auth, QWidget* parent = nullptr);
    ~AuthScreen() override;

    bool isCreateMode() const { return m_createMode; }
    bool isBusy() const { return m_busy; }
    bool isPasswordHidden() const { return m_passwordHidden; }
    QString error() const { return m_error; }
    Fields failedFields() const { return m_failed; }
    // The line under the heading ("Signing you in…" while a sign-in link is exchanged, or what
    // became of a recovery request).
    QString notice() const;

Q_SIGNALS:
    // After every answer of the service (the screen is idle again).
    void submitFinished();

private:
    QWidget* buildForm();
    // Validates and sends the form; does nothing while a request runs.
    void submit();
    // "Forgot password?": asks for a recovery link to the typed address.
    void requestRecovery();
    // The typed address, or nothing (and the error shown) when it is none.
    std::optional<QString> validEmail();
    void setCreateMode(bool create); // the mode switch: clears the error, keeps the texts
    void togglePasswordHidden();
    void clearFailed(Field field);
    void setError(const QString& error, Fields failed = {});
    void setBusy(bool busy);
    void refreshMode();
    // A sign-in link (the confirmation link of a sign-up) on its way: busy, then the error.
    void showLinkSignIn(const LinkSignInState& state);

    QPointer<AuthClient> m_auth;
    bool m_createMode = true;
    bool m_busy = false;
    bool m_linkBusy = false;
    bool m_passwordHidden = true;
    QString m_error;
    QString m_notice; // what became of a recovery request, until the mode flips
    Fields m_failed;

    ThemedLabel* m_heading = nullptr;
    ThemedLabel* m_subheading = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_password = nullptr;
    QAction* m_eye = nullptr;
    ThemedLabel* m_errorLabel = nullptr;
    QPushButton* m_forgot = nullptr;
    BusyButton* m_submit = nullptr;
    ThemedLabel* m_question = nullptr;
    QPushButton* m_modeSwitch = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(AuthScreen::Fields)

} // namespace torv
