#pragma once

#include "services/backend/backend_client.h"
#include "services/backend/backend_errors.h"

#include <QPointer>

namespace torv {

// The repositories borrow the process's backend client; once it is gone they fail like
// a lost connection.
inline BackendClient& requireClient(const QPointer<BackendClient>& client)
{
    if (!client)
        throw TransportError(QStringLiteral("The backend client is shut down"));
    return *client;
}

} // namespace torv
