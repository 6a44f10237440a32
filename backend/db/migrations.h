#pragma once

namespace torv::backend {

class Connection;

// Applies, in version order, every migration of the connection's dialect (db/migrations/sqlite/ or
// db/migrations/postgres/, compiled in) whose version schema_migrations does not record.
void applyMigrations(Connection& connection);

} // namespace torv::backend
