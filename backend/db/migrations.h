#pragma once

namespace torv::backend {

class Connection;

// Applies every migration newer than the stored schema version, each in its own transaction.
void applyMigrations(Connection& connection);
int latestSchemaVersion();

} // namespace torv::backend
