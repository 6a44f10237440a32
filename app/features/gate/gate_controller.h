#pragma once

#include "core/app_export.h"
#include "data/models/profile.h"

#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <optional>

namespace torv {

class AuthClient;
class ProfileRepository;

// The stage of the app: which top-level screen the shell shows. ChoosingPassword: signed in by
// a password-recovery link, the new password not chosen yet.
enum class Gate { Booting, SignedOut, Ready, Offline, ChoosingPassword };

struct GateState {
    Gate gate = Gate::Booting;
    std::optional<Profile> profile{}; // the signed-in user's, when read

    friend bool operator==(const GateState&, const GateState&) = default;
};

// Follows the authentication state by itself: every auth event, the offline screen's retry
// and construction run evaluate(). Evaluations are not serialised; only the latest one
// started may publish, so the stage always matches the newest authentication state.
class TORV_APP_EXPORT GateController : public QObject {
    Q_OBJECT
public:
    GateController(AuthClient& auth, ProfileRepository& profiles, QObject* parent = nullptr);
    ~GateController() override;

    const GateState& state() const { return m_state; }

    // No session → SignedOut; a pending password recovery → ChoosingPassword; profile read →
    // Ready (with or without a profile row); any failure reading it → Offline.
    QCoro::Task<void> evaluate();
    // Signs out (the auth event already moves the gate) and settles on SignedOut. A failure
    // of the server call reaches the caller.
    QCoro::Task<void> signOut();

Q_SIGNALS:
    void changed(const torv::GateState& state);

private:
    void setState(GateState state);

    QPointer<AuthClient> m_auth;
    ProfileRepository& m_profiles;
    GateState m_state;
    quint64 m_ticket = 0;
    QMetaObject::Connection m_subscription;
};

} // namespace torv
