#pragma once

#include "data/models/profile.h"

#include <QPointer>

#include <QCoro/QCoroTask>

#include <optional>

namespace torv {

class BackendClient;

// Reads the signed-in user's profile row. Stateless.
class ProfileRepository {
public:
    explicit ProfileRepository(BackendClient& client);

    // Nothing (without a request) when nobody is signed in, nothing when the user has no
    // profile row; several rows and every request failure are errors.
    QCoro::Task<std::optional<Profile>> fetch();

private:
    QPointer<BackendClient> m_client;
};

} // namespace torv
