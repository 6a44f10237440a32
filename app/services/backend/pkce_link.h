#pragma once

#include "services/backend/backend_errors.h"

#include <QByteArray>
#include <QString>

class QUrl;

namespace torv {

// Where the app stands with a sign-in link (the confirmation link of a sign-up).
struct LinkSignInState {
    enum class Phase { Idle, SigningIn, Failed };
    Phase phase = Phase::Idle;
    QString error;        // Failed: the service's text, or the transport's
    bool offline = false; // Failed: the service could not be reached

    friend bool operator==(const LinkSignInState&, const LinkSignInState&) = default;
};

// Sign-in links of the code flow (PKCE): a sign-up or a password reset keeps a fresh verifier
// and sends its S256 challenge; the link that comes back to the app carries a code, which is
// traded with the kept verifier for a session. Only a link asked for from this app can sign
// in, and tokens in a link are never taken.
namespace pkce {

// Where the links come back to: the app's own scheme.
inline constexpr auto linkRedirect = "torvane://auth-callback";

// 56 random bytes, base64url.
QString newVerifier();
QString s256Challenge(const QString& verifier);

// The verifier as it is kept until its link comes back. A recovery's is marked, as the
// official client does, so that its link signs in with PasswordRecovery.
QByteArray keptVerifier(const QString& verifier, bool recovery);
struct KeptVerifier {
    QByteArray verifier;
    bool recovery = false;
};
KeptVerifier readKeptVerifier(QByteArray kept);
// The refusal when no verifier is kept: the link was not asked for from this app.
AuthError missingVerifier();

// A link for this client: the app's scheme and the redirect's host.
bool isAuthLink(const QUrl& link);
// The code a link carries. AuthError when the link reports an error or carries no code; only
// the query is read (a fragment could carry tokens that nobody may slip into the app, and an
// error there without one in the query is not a link of the code flow).
QString linkCode(const QUrl& link);

} // namespace pkce
} // namespace torv
