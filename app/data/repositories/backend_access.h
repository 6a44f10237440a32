#pragma once

#include "core/json/json_reader.h"
#include "services/backend/backend_client.h"
#include "services/backend/backend_errors.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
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

// The rows of a list answer.
inline QJsonArray rowsOf(const QJsonValue& answer)
{
    if (!answer.isArray())
        throw DataFormatError(QStringLiteral("the backend answered without a list of rows"));
    return answer.toArray();
}

inline QJsonObject rowOf(const QJsonValue& row)
{
    if (!row.isObject())
        throw DataFormatError(QStringLiteral("a row must be an object"));
    return row.toObject();
}

} // namespace torv
