#include "main/backend_connection.h"

namespace torv {

BackendConnection connectBackend(PreferencesStore&, QObject*)
{
    return {};
}

} // namespace torv
