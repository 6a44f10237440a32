/*
 * Shows the sign-in page: a brand panel beside one form that serves signing in, creating an
 * account and asking for a password recovery mail. The mode, the notice and the password's
 * visibility are members, and refreshMode writes the widgets from them, so a change to one is
 * followed by that call. Submitting and recovery check the input, set the busy state, run a
 * coroutine on the auth client, then clear the busy state and emit submitFinished. A sign-in
 * through a link, reported by the client, uses the same busy state and error line.
 */
#include "features/auth/auth_screen.h"

#include "core/theme/material_icons.h"
#include "core/theme/spacing.h"
#include "core/theme/torv_style.h"
#include "features/auth/auth_form_frame.h"
#include "features/auth/brand_panel.h"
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

// Measures of the page in one place. The stretches are relative: at 5 to 4, a page 900 pixels wide
// gives about 500 to the panel and 400 to the form.
struct AuthFormStyle {
    int brandStretch = 5; // the brand panel's share of the width…
    int formStretch = 4;  // …and the form's
    int maxWidth = 380;
    int paddingH = 56;
    int paddingV = 40;
    int headingToSubheading = 6;
    int headingToFields = 26;
    int betweenFields = 14;
    int errorAbove = Spacing::md;
    qreal errorSize = 13;
    int fieldsToButton = 20;
    int buttonToSwitch = 14;
    int switchGap = Spacing::xs; // between the question and its button
    int switchToForgot = Spacing::xs;
    // The form's fade starts after 120 ms and runs for 500, so it is complete 620 ms after it was
    // set up.
    FadeInStyle fade{.durationMs = 500, .delayMs = 120};
    BusyButton::Style button{.spinnerSize = 18};
};
const AuthFormStyle kStyle{};
constexpr int kBrandFadeMs = 500;

const QString kInvalidEmail = QStringLiteral("Enter a valid email address.");
const QString kShortPassword = QStringLiteral("Password must be at least 8 characters.");
const QString kSigningIn = QStringLiteral("Signing you in…");
const QString kUnreachable = QStringLiteral("Could not reach Torvane AI. Check your connection.");
const QString kRecoveryNotSent = QStringLiteral(
    "The server could not send the e-mail. Try again later, or ask whoever runs it.");
// The service answers alike for addresses without an account, so this says no more than that.
const QString kRecoverySent =
    QStringLiteral("If %1 has an account, a link to choose a new password is on its way.");

// The text shown for the service's refusal.
QString friendly(const QString& serviceMessage)
{
    // Looks for fragments in lower case, so letter case and the words around them do not matter. A
    // message that matches neither fragment is shown as it came.
    const QString lowered = serviceMessage.toLower();
    if (lowered.contains(QLatin1String("already registered")))
        return QStringLiteral("This email already has an account — try signing in instead.");
    if (lowered.contains(QLatin1String("invalid login")))
        return QStringLiteral("Wrong email or password.");
    return serviceMessage;
}

// The fields a refusal of the service points at.
AuthScreen::Fields blamedFields(const QString& serviceMessage)
{
    // Uses the same fragments as friendly, so a change to one belongs in both. A wrong login marks
    // both fields because the answer does not say which one is wrong; an unknown message marks
    // none.
    const QString lowered = serviceMessage.toLower();
    if (lowered.contains(QLatin1String("already registered")))
        return AuthScreen::Field::Email;
    if (lowered.contains(QLatin1String("invalid login")))
        return {AuthScreen::Field::Email, AuthScreen::Field::Password};
    return {};
}

} // namespace

AuthScreen::AuthScreen(AuthClient& auth, QWidget* parent)
    : QWidget(parent)
    , m_auth(&auth)
{
    setObjectName(QStringLiteral("authScreen"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new AuthBrandPanel(kBrandFadeMs), kStyle.brandStretch);
    row->addWidget(buildForm(), kStyle.formStretch);
    // Has to follow buildForm, which creates the widgets this writes to.
    refreshMode();
    connect(&auth, &AuthClient::linkSignInChanged, this, &AuthScreen::showLinkSignIn);
    // The signal reports later changes only, so the present state is read once here; a link
    // sign-in already running would otherwise go unseen.
    showLinkSignIn(auth.linkSignIn());
    // The e-mail field takes the keyboard once the page is on screen.
    QTimer::singleShot(0, m_email, [email = m_email] { email->setFocus(Qt::OtherFocusReason); });
}

AuthScreen::~AuthScreen() = default;

// Creates the form's widgets, keeps those that change later in members, and returns the scroll
// area for the page's layout to own.
QWidget* AuthScreen::buildForm()
{
    const AuthFormStyle& s = kStyle;
    const AuthFormFrame frame =
        makeAuthFormFrame(QStringLiteral("authForm"), s.paddingH, s.paddingV, s.maxWidth);
    QVBoxLayout* column = frame.column;
    QWidget* form = frame.form;

    // Texts that depend on the mode start empty here and are filled in by refreshMode.
    m_heading = new ThemedLabel(QString(), TextStyle::HeadlineMedium);
    m_heading->setObjectName(QStringLiteral("heading"));
    column->addWidget(m_heading);
    m_subheading = new ThemedLabel(QStringLiteral("Sign in to continue your teardown."),
                                   TextStyle::BodyMedium);
    m_subheading->setObjectName(QStringLiteral("subheading"));
    // The recovery notice takes two lines.
    m_subheading->setWordWrap(true);
    m_subheading->setContentsMargins(0, s.headingToSubheading, 0, 0);
    // Hidden in create mode but keeping its room: the fields stay put when the mode flips.
    QSizePolicy keepRoom = m_subheading->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_subheading->setSizePolicy(keepRoom);
    column->addWidget(m_subheading);
    column->addSpacing(s.headingToFields);

    m_email = makeAuthField(QStringLiteral("mail"));
    m_email->setObjectName(QStringLiteral("email"));
    m_email->setPlaceholderText(QStringLiteral("Email address"));
    m_email->setAccessibleName(QStringLiteral("Email address"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    column->addWidget(m_email);
    column->addSpacing(s.betweenFields);

    m_password = makeAuthPasswordField(&m_eye);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setAccessibleName(QStringLiteral("Password"));
    column->addWidget(m_password);

    m_errorLabel = makeAuthErrorLine(s.errorSize, s.errorAbove);
    column->addWidget(m_errorLabel);
    column->addSpacing(s.fieldsToButton);

    m_submit = new BusyButton(QString(), ButtonVariant::Filled, QString(), s.button);
    m_submit->setObjectName(QStringLiteral("submit"));
    column->addWidget(m_submit);
    column->addSpacing(s.buttonToSwitch);

    // Equal stretches at both ends keep the question and its button centred together, whatever the
    // length of their texts.
    auto* switchRow = new QHBoxLayout;
    switchRow->setSpacing(s.switchGap);
    switchRow->addStretch(1);
    // One line in the body style without its line height, which would lift the text above
    // the centre of its box and off the link's baseline.
    m_question = new ThemedLabel(QString(), makeFont(TextStyle::BodyMedium), ColorRole::Muted);
    m_question->setObjectName(QStringLiteral("switchQuestion"));
    switchRow->addWidget(m_question);
    m_modeSwitch = makeButton(QString(), ButtonVariant::Text);
    m_modeSwitch->setObjectName(QStringLiteral("modeSwitch"));
    switchRow->addWidget(m_modeSwitch);
    switchRow->addStretch(1);
    column->addLayout(switchRow);

    // Under the mode switch in sign-in mode; hidden in create mode but keeping its room, so
    // nothing moves when the mode flips.
    m_forgot = makeButton(QStringLiteral("Forgot password?"), ButtonVariant::Text);
    m_forgot->setObjectName(QStringLiteral("forgotPassword"));
    QSizePolicy forgotRoom = m_forgot->sizePolicy();
    forgotRoom.setRetainSizeWhenHidden(true);
    m_forgot->setSizePolicy(forgotRoom);
    column->addSpacing(s.switchToForgot);
    column->addWidget(m_forgot, 0, Qt::AlignHCenter);

    // Enter in either field takes the same route as the button. The fields stay enabled during a
    // request, so submit itself checks for the busy state.
    connect(m_email, &QLineEdit::returnPressed, this, &AuthScreen::submit);
    connect(m_password, &QLineEdit::returnPressed, this, &AuthScreen::submit);
    connect(m_submit, &QPushButton::clicked, this, &AuthScreen::submit);
    // Editing a field that failed takes its red border away.
    connect(m_email, &QLineEdit::textEdited, this, [this] { clearFailed(Field::Email); });
    // textEdited reports typing by the user and not text set from code, so only a real edit clears
    // the mark.
    connect(m_password, &QLineEdit::textEdited, this, [this] { clearFailed(Field::Password); });
    connect(m_eye, &QAction::triggered, this, &AuthScreen::togglePasswordHidden);
    connect(m_modeSwitch, &QPushButton::clicked, this, [this] { setCreateMode(!m_createMode); });
    connect(m_forgot, &QPushButton::clicked, this, &AuthScreen::requestRecovery);

    // The form fades in after the brand panel has started.
    fadeIn(form, s.fade);
    return frame.scroll;
}

// Writes everything that depends on the mode, the notice and the password's visibility, and can be
// called any number of times. It leaves the error line and the busy state alone.
void AuthScreen::refreshMode()
{
    m_heading->setPlainText(m_createMode ? QStringLiteral("Create your account")
                                         : QStringLiteral("Welcome back"));
    // A notice takes the place of the usual line until the mode is switched or another recovery is
    // requested.
    m_subheading->setPlainText(
        m_notice.isEmpty() ? QStringLiteral("Sign in to continue your teardown.") : m_notice);
    m_subheading->setVisible(!m_createMode);
    m_forgot->setVisible(!m_createMode);
    m_password->setPlaceholderText(m_createMode ? QStringLiteral("Password (8+ characters)")
                                                : QStringLiteral("Password"));
    m_submit->setIdleText(m_createMode ? QStringLiteral("Create account")
                                       : QStringLiteral("Sign in"));
    m_question->setPlainText(m_createMode ? QStringLiteral("Already have an account?")
                                          : QStringLiteral("New to Torvane AI?"));
    m_modeSwitch->setText(m_createMode ? QStringLiteral("Sign in")
                                       : QStringLiteral("Create account"));

    // The password's visibility is separate from the mode, so it stays as chosen when the user
    // switches between signing in and creating an account.
    m_password->setEchoMode(m_passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
    // No typing aids on a hidden password.
    m_password->setInputMethodHints(m_passwordHidden
                                        ? Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                              Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase
                                        : Qt::ImhNoAutoUppercase);
    // The icon and the tooltip show what a click will do, not the present state: a hidden password
    // gets the "visibility" icon.
    m_eye->setIcon(MaterialIcons::icon(m_passwordHidden ? QStringLiteral("visibility")
                                                        : QStringLiteral("visibility_off"),
                                       ColorRole::Muted));
    m_eye->setToolTip(m_passwordHidden ? QStringLiteral("Show password")
                                       : QStringLiteral("Hide password"));
}

QString AuthScreen::notice() const
{
    // isHidden tells whether the label itself was hidden. isVisible would also be false while the
    // page is not on screen yet, and the text would be lost.
    return m_subheading->isHidden() ? QString() : m_subheading->text();
}

void AuthScreen::showLinkSignIn(const LinkSignInState& state)
{
    const bool signingIn = state.phase == LinkSignInState::Phase::SigningIn;
    // A report that changes nothing is dropped, so it cannot end the busy state of a password
    // sign-in under way. A failure passes even when no sign-in was seen before it, since its
    // message has to be shown.
    if (signingIn == m_linkBusy && state.phase != LinkSignInState::Phase::Failed)
        return;
    m_linkBusy = signingIn;
    setBusy(signingIn);
    // Comes before the text for a running link sign-in because it rewrites the subheading. When
    // the sign-in ends, the same call puts the usual text back.
    refreshMode();
    if (signingIn) {
        m_subheading->setPlainText(kSigningIn);
        // In create mode refreshMode has just hidden this line, so it is shown again for the
        // progress text.
        m_subheading->setVisible(true);
        setError(QString());
    } else if (state.phase == LinkSignInState::Phase::Failed) {
        setError(state.offline ? kUnreachable : state.error);
    }
}

void AuthScreen::setCreateMode(bool create)
{
    // A running request keeps its mode, even when this is called by something other than the
    // disabled button.
    if (m_busy)
        return;
    m_createMode = create;
    // The notice and the error belong to the mode being left. The notice is cleared before
    // refreshMode, which would otherwise write it again.
    m_notice.clear();
    setError(QString());
    refreshMode();
}

void AuthScreen::togglePasswordHidden()
{
    m_passwordHidden = !m_passwordHidden;
    refreshMode();
}

void AuthScreen::setError(const QString& error, Fields failed)
{
    // Both fields are marked afresh from the given set, so a field that is not in it loses an
    // earlier mark.
    m_error = error;
    m_errorLabel->setPlainText(error);
    m_failed = failed;
    setInputError(m_email, failed.testFlag(Field::Email));
    setInputError(m_password, failed.testFlag(Field::Password));
}

void AuthScreen::clearFailed(Field field)
{
    // Returns early for a field without a mark, which is the case for most keystrokes.
    if (!m_failed.testFlag(field))
        return;
    // Takes the mark off this field only: after a wrong login, editing the e-mail leaves the
    // password marked. The message under the fields stays until the next setError.
    m_failed.setFlag(field, false);
    setInputError(field == Field::Email ? m_email : m_password, false);
}

void AuthScreen::setBusy(bool busy)
{
    // The flag is what submit, requestRecovery and setCreateMode test; disabling the buttons alone
    // would not stop Enter in a field.
    m_busy = busy;
    m_submit->setBusy(busy);
    m_modeSwitch->setEnabled(!busy);
    m_forgot->setEnabled(!busy);
}

// Returns the trimmed address, or shows the error itself and returns nothing, so callers simply
// stop.
std::optional<QString> AuthScreen::validEmail()
{
    const QString email = m_email->text().trimmed();
    // A text is refused only when it is empty or has no @; whether the address exists is left to
    // the service.
    if (email.isEmpty() || !email.contains(QLatin1Char('@'))) {
        setError(kInvalidEmail, Field::Email);
        return std::nullopt;
    }
    return email;
}

void AuthScreen::requestRecovery()
{
    // m_auth turns null when the client is destroyed, and a second request must not start while
    // one is running.
    if (m_busy || !m_auth)
        return;
    const auto email = validEmail();
    if (!email)
        return;
    setBusy(true);
    setError(QString());
    // Removes the confirmation of an earlier request, so it does not stand beside the outcome of
    // this one.
    m_notice.clear();
    refreshMode();

    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine. Captures would be gone after the first suspension, because the lambda object is a
    // temporary. The returned task is not kept; the coroutine runs on without it.
    [](QPointer<AuthScreen> self, QPointer<AuthClient> auth, QString address) -> QCoro::Task<void> {
        QString failure;
        try {
            co_await auth->resetPasswordForEmail(address);
        } catch (const AuthError& error) {
            failure = error.message();
        } catch (const TransportError& error) {
            // A server that answered but could not send the mail (none set up, or it failed) is
            // not a connection problem.
            failure = error.status() > 0 ? kRecoveryNotSent : kUnreachable;
        } catch (...) {
            failure = kUnreachable;
        }
        // The page may have been closed during the wait. The pointer is then null, and no member
        // may be touched.
        if (!self)
            co_return;
        if (failure.isEmpty()) {
            // Stored in the member and not just in the label, so a later refreshMode, such as one
            // from the eye button, keeps the text.
            self->m_notice = kRecoverySent.arg(address);
            self->refreshMode();
        } else {
            self->setError(failure);
        }
        // The busy state ends before the signal, so a receiver finds the page ready for another
        // request.
        self->setBusy(false);
        Q_EMIT self->submitFinished();
    }(this, m_auth, *email);
}

void AuthScreen::submit()
{
    if (m_busy || !m_auth)
        return;
    // The e-mail is checked before the password, so one problem is shown at a time.
    const auto validated = validEmail();
    if (!validated)
        return;
    const QString email = *validated;
    // The password is not trimmed, since spaces can be part of it.
    const QString password = m_password->text();
    // Applies to both modes: 7 characters are refused without a request, 8 go through.
    if (password.size() < 8) {
        setError(kShortPassword, Field::Password);
        return;
    }
    setBusy(true);
    setError(QString());

    // Takes its values as parameters for the same reason as in requestRecovery; the mode is passed
    // along too, so the choice between the two calls is the one made at submission.
    [](QPointer<AuthScreen> self, QPointer<AuthClient> auth, bool create, QString address,
       QString secret) -> QCoro::Task<void> {
        QString failure;
        AuthScreen::Fields failed;
        try {
            if (create)
                co_await auth->signUp(address, secret);
            else
                co_await auth->signInWithPassword(address, secret);
        } catch (const AuthError& error) {
            // The text and the marked fields both come from the service's own message, before it
            // is reworded.
            failure = friendly(error.message());
            failed = blamedFields(error.message());
        } catch (...) {
            // Other failures say nothing about the input, so no field is marked.
            failure = kUnreachable;
        }
        if (!self)
            co_return;
        // Success shows nothing here; receivers of submitFinished are told in both cases.
        if (!failure.isEmpty())
            self->setError(failure, failed);
        self->setBusy(false);
        Q_EMIT self->submitFinished();
    }(this, m_auth, m_createMode, email, password);
}

} // namespace torv
