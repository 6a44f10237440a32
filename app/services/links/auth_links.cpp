#include "services/links/auth_links.h"

#include "services/backend/auth_client.h"
#include "services/links/app_links.h"

#include <QPointer>

namespace torv {

void routeAuthLinks(AppLinks& links, AuthClient& auth)
{
    QObject::connect(&links, &AppLinks::linkOpened, &auth, [&auth](const QUrl& link) {
        if (!AuthClient::isAuthLink(link))
            return;
        [](QPointer<AuthClient> client, QUrl url) -> QCoro::Task<void> {
            try {
                co_await client->handleLink(url);
            } catch (...) {
                // Published as the client's link state, which the sign-in screen shows.
            }
        }(&auth, link);
    });
}

} // namespace torv
