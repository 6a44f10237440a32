/*
 * Builds the page where a user signed in by a recovery link types a new password, sends it and
 * shows a refusal in place. submit() checks the length, marks the page busy and starts a coroutine
 * that awaits the auth client; the answer comes back through setError(), setBusy() and
 * submitFinished(). cancel() passes the sign-out to the gate. Both refuse to start while m_busy is
 * set. Either call can end with the page destroyed, so the coroutines hold QPointers instead of a
 * bare this.
 */
#include "features/auth/choose_password_screen.h"

#include "core/theme/material_icons.h"
#include "core/theme/spacing.h"
#include "core/theme/torv_style.h"
#include "features/auth/auth_form_frame.h"
#include "features/auth/brand_panel.h"
#include "features/gate/gate_controller.h"
#include "services/backend/auth_client.h"
#include "services/backend/backend_errors.h"
#include "ui/common/busy_button.h"
#include "ui/common/buttons.h"
#include "ui/common/centred.h"
#include "ui/common/fade_in.h"
#include "ui/common/themed_label.h"

#include <QAction>
#include <QCoro/QCoroTask>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace torv {
namespace {

// The sign-in page's proportions, so the two pages read as one place.
struct ChoosePasswordStyle {
    // Stretch factors for the two columns: a page 900 px wide gives 500 px to the panel and 400 px
    // to the form, as long as their minimum sizes allow it.
    int brandStretch = 5;
    int formStretch = 4;
    int maxWidth = 380;
    int paddingH = 56;
    int paddingV = 40;
    int headingToSubheading = 6;
    int headingToFields = 26;
    int errorAbove = Spacing::md;
    qreal errorSize = 13;
    int fieldsToButton = 20;
    int buttonToCancel = 14;
    FadeInStyle fade{.durationMs = 500, .delayMs = 120};
    BusyButton::Style button{.spinnerSize = 18};
};
const ChoosePasswordStyle kStyle{};
constexpr int kBrandFadeMs = 500;

// The 8 here is repeated in the field's placeholder and in submit()'s length check; change all
// three together.
const QString kShortPassword = QStringLiteral("Password must be at least 8 characters.");
const QString kUnreachable = QStringLiteral("Could not reach Torvane AI. Check your connection.");

} // namespace

ChoosePasswordScreen::ChoosePasswordScreen(AuthClient& auth, GateController& gate, QWidget* parent)
    : QWidget(parent)
    , m_auth(&auth)
    , m_gate(&gate)
{
    setObjectName(QStringLiteral("choosePasswordScreen"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new AuthBrandPanel(kBrandFadeMs), kStyle.brandStretch);
    const QString email = auth.currentSession() ? auth.currentSession()->user.email : QString();
    row->addWidget(buildForm(email), kStyle.formStretch);
    // buildForm() has to run first, since it creates m_password. The zero timer moves the focus
    // call to a later pass of the event loop, when the constructor's caller has had the chance to
    // show the page; with the field as context object, the call is dropped if the field is deleted
    // before that.
    QTimer::singleShot(0, m_password,
                       [field = m_password] { field->setFocus(Qt::OtherFocusReason); });
}

ChoosePasswordScreen::~ChoosePasswordScreen() = default;

QWidget* ChoosePasswordScreen::buildForm(const QString& email)
{
    const ChoosePasswordStyle& s = kStyle;
    const AuthFormFrame frame =
        makeAuthFormFrame(QStringLiteral("choosePasswordForm"), s.paddingH, s.paddingV, s.maxWidth);
    QVBoxLayout* column = frame.column;
    QWidget* form = frame.form;

    auto* heading =
        new ThemedLabel(QStringLiteral("Choose a new password"), TextStyle::HeadlineMedium);
    heading->setObjectName(QStringLiteral("heading"));
    column->addWidget(heading);
    auto* subheading = new ThemedLabel(
        email.isEmpty() ? QStringLiteral("Your recovery link signed you in.")
                        : QStringLiteral("Your recovery link signed you in as %1.").arg(email),
        TextStyle::BodyMedium);
    subheading->setObjectName(QStringLiteral("subheading"));
    subheading->setWordWrap(true);
    subheading->setContentsMargins(0, s.headingToSubheading, 0, 0);
    column->addWidget(subheading);
    column->addSpacing(s.headingToFields);

    m_password = makeAuthPasswordField(&m_eye);
    m_password->setObjectName(QStringLiteral("newPassword"));
    m_password->setPlaceholderText(QStringLiteral("New password (8+ characters)"));
    m_password->setAccessibleName(QStringLiteral("New password"));
    column->addWidget(m_password);

    m_errorLabel = makeAuthErrorLine(s.errorSize, s.errorAbove);
    column->addWidget(m_errorLabel);
    column->addSpacing(s.fieldsToButton);

    m_save =
        new BusyButton(QStringLiteral("Save password"), ButtonVariant::Filled, QString(), s.button);
    m_save->setObjectName(QStringLiteral("savePassword"));
    column->addWidget(m_save);
    column->addSpacing(s.buttonToCancel);

    m_cancel = makeButton(QStringLiteral("Cancel and sign out"), ButtonVariant::Text);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    column->addWidget(m_cancel, 0, Qt::AlignHCenter);

    connect(m_password, &QLineEdit::returnPressed, this, &ChoosePasswordScreen::submit);
    // textEdited fires for the user's typing, not for setText(). Only the field's error mark goes;
    // the message stays until the next setError().
    connect(m_password, &QLineEdit::textEdited, this, [this] { setInputError(m_password, false); });
    connect(m_save, &QPushButton::clicked, this, &ChoosePasswordScreen::submit);
    connect(m_cancel, &QPushButton::clicked, this, &ChoosePasswordScreen::cancel);
    connect(m_eye, &QAction::triggered, this, &ChoosePasswordScreen::togglePasswordHidden);
    showPasswordHidden();

    fadeIn(form, s.fade);
    return frame.scroll;
}

void ChoosePasswordScreen::togglePasswordHidden()
{
    m_passwordHidden = !m_passwordHidden;
    showPasswordHidden();
}

void ChoosePasswordScreen::showPasswordHidden()
{
    m_password->setEchoMode(m_passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
    // While hidden, input methods are asked not to predict the text or treat it as ordinary input.
    // Once shown, only the capitals hint remains, because a changed first letter would make a
    // different password.
    m_password->setInputMethodHints(m_passwordHidden
                                        ? Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                              Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase
                                        : Qt::ImhNoAutoUppercase);
    m_eye->setIcon(MaterialIcons::icon(m_passwordHidden ? QStringLiteral("visibility")
                                                        : QStringLiteral("visibility_off"),
                                       ColorRole::Muted));
    m_eye->setToolTip(m_passwordHidden ? QStringLiteral("Show password")
                                       : QStringLiteral("Hide password"));
}

void ChoosePasswordScreen::setBusy(bool busy)
{
    m_busy = busy;
    m_save->setBusy(busy);
    m_cancel->setEnabled(!busy);
}

void ChoosePasswordScreen::setError(const QString& error)
{
    m_error = error;
    m_errorLabel->setPlainText(error);
    setInputError(m_password, !error.isEmpty());
}

void ChoosePasswordScreen::submit()
{
    // Enter in the field reaches this without the button, so a disabled button alone would not
    // stop a second request.
    if (m_busy || !m_auth)
        return;
    const QString password = m_password->text();
    // The text is not trimmed, so spaces count. Seven characters stop here with no request sent;
    // eight go on.
    if (password.size() < 8) {
        setError(kShortPassword);
        return;
    }
    setBusy(true);
    setError(QString());
    // The lambda captures nothing: it is a temporary, gone once this statement ends, while its
    // parameters are copied into the coroutine frame and live until the coroutine finishes.
    [](QPointer<ChoosePasswordScreen> self, QPointer<AuthClient> auth,
       QString secret) -> QCoro::Task<void> {
        QString failure;
        try {
            co_await auth->updatePassword(secret);
        } catch (const AuthError& error) {
            failure = error.message();
        } catch (...) {
            failure = kUnreachable;
        }
        // On success the gate has moved on and this page may be gone already.
        if (!self)
            co_return;
        if (!failure.isEmpty())
            self->setError(failure);
        // The error is set before this and the signal comes last, so a listener finds error() and
        // isBusy() already settled.
        self->setBusy(false);
        Q_EMIT self->submitFinished();
    }(this, m_auth, password);
}

void ChoosePasswordScreen::cancel()
{
    if (m_busy || !m_gate)
        return;
    // Takes the gate alone, not the page, so the sign-out runs on even if the gate's change
    // removes this page midway.
    [](QPointer<GateController> gate) -> QCoro::Task<void> {
        try {
            co_await gate->signOut();
        } catch (...) {
            // Signed out here already; the server's part of it does not matter to this page.
        }
    }(m_gate);
}

} // namespace torv
