/*
 * Fetches the profile row that belongs to the signed-in user's id and hands it to the Profile
 * reader.
 */
#include "data/repositories/profile_repository.h"

#include "data/repositories/backend_access.h"

namespace torv {

ProfileRepository::ProfileRepository(BackendClient& client)
    : m_client(&client)
{
}

QCoro::Task<std::optional<Profile>> ProfileRepository::fetch()
{
    BackendClient& client = requireClient(m_client);
    const QString uid = client.auth().currentUserId();
    // Without an id there is no row to ask for, so this ends before a request is built.
    if (uid.isEmpty())
        co_return std::nullopt;
    const QJsonValue row = co_await client.from(QStringLiteral("profiles"))
                               .select()
                               .eq(QStringLiteral("id"), uid)
                               .maybeSingle()
                               .execute();
    // Tested before the object check, which would otherwise turn a missing profile into an error.
    if (row.isNull())
        co_return std::nullopt;
    if (!row.isObject())
        throw DataFormatError(QStringLiteral("a profile row must be an object"));
    co_return Profile::fromJson(row.toObject());
}

} // namespace torv
