#pragma once

namespace torv::backend {

class Connection;

// Applies every migration newer than the stored schema version, in the connection's dialect.
void applyMigrations(Connection& connection);

} // namespace torv::backend
