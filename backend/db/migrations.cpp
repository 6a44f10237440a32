/*
 * Brings a database up to the newest schema by running numbered SQL scripts in order. The
 * schema_migrations table holds one row per applied script, and its highest version decides where
 * the next run resumes. Each script commits together with its row, so the recorded version matches
 * the schema even when a later script fails.
 */
#include "db/migrations.h"

#include "db/database.h"
#include "util/time_format.h"

#include <array>

namespace torv::backend {

namespace {

// A script that has been applied is not run again, so changing its text affects new databases
// only; a schema change needs a new entry.
struct Migration {
    int version;
    const char* sql;
};

// Versions must ascend: latestSchemaVersion reads the last entry, and an entry numbered at or
// below a database's stored version is skipped there. Within a script, referenced tables come
// before the tables that point at them. The foreign keys declare that deleting a user takes its
// sessions, tokens, profile and chats along, while deleting a teardown or guide keeps the chat and
// clears its link. Columns added later, such as token_seed, are nullable so that existing rows
// stay valid.
constexpr std::array kMigrations{
    Migration{1, R"SQL(
CREATE TABLE users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  email_confirmed_at TEXT,
  confirmation_sent_at TEXT,
  last_sign_in_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE auth_sessions (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL
);
CREATE INDEX auth_sessions_user ON auth_sessions(user_id);
CREATE TABLE refresh_tokens (
  id INTEGER PRIMARY KEY,
  token_hash TEXT NOT NULL UNIQUE,
  parent_hash TEXT,
  session_id TEXT NOT NULL REFERENCES auth_sessions(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  revoked INTEGER NOT NULL DEFAULT 0,
  revoked_at INTEGER,
  created_at TEXT NOT NULL
);
CREATE INDEX refresh_tokens_parent ON refresh_tokens(parent_hash);
CREATE TABLE profiles (
  id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  email TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE teardowns (
  id INTEGER PRIMARY KEY,
  title TEXT NOT NULL,
  difficulty TEXT,
  url TEXT,
  content_json TEXT NOT NULL,
  device TEXT NOT NULL DEFAULT '',
  category TEXT NOT NULL DEFAULT '',
  keywords TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL
);
CREATE TABLE ai_guides (
  id INTEGER PRIMARY KEY,
  model_key TEXT NOT NULL UNIQUE,
  device_name TEXT NOT NULL,
  title TEXT NOT NULL,
  difficulty TEXT,
  content_json TEXT NOT NULL,
  created_by TEXT,
  created_at TEXT NOT NULL
);
CREATE TABLE chat_sessions (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  teardown_id INTEGER REFERENCES teardowns(id) ON DELETE SET NULL,
  ai_guide_id INTEGER REFERENCES ai_guides(id) ON DELETE SET NULL,
  source TEXT,
  title TEXT,
  cover_img TEXT,
  difficulty TEXT,
  current_step INTEGER NOT NULL DEFAULT 0,
  total_steps INTEGER NOT NULL DEFAULT 0,
  status TEXT NOT NULL DEFAULT 'active',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX chat_sessions_user_updated ON chat_sessions(user_id, updated_at);
CREATE TABLE chat_messages (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  session_id TEXT NOT NULL REFERENCES chat_sessions(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  role TEXT NOT NULL,
  content TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX chat_messages_session ON chat_messages(session_id, id);
CREATE TABLE settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
)SQL"},
    // A refresh token is derived from its seed and a server key, so the family's current token can
    // be answered again to a concurrent refresh while only its digest and seed are stored.
    Migration{2, R"SQL(
ALTER TABLE refresh_tokens ADD COLUMN token_seed TEXT;
CREATE INDEX refresh_tokens_session ON refresh_tokens(session_id, revoked);
)SQL"},
    // A sign-up with a code challenge that waits for its confirmation link: the link's token, then
    // the one-time code the link hands to the app, which only the challenge's verifier redeems.
    // Tokens and codes are stored as SHA-256 digests; times are Unix seconds.
    Migration{3, R"SQL(
CREATE TABLE auth_flow_states (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  code_challenge TEXT NOT NULL,
  code_challenge_method TEXT NOT NULL,
  confirmation_token_hash TEXT UNIQUE,
  auth_code_hash TEXT UNIQUE,
  auth_code_issued_at INTEGER,
  created_at INTEGER NOT NULL
);
CREATE INDEX auth_flow_states_user ON auth_flow_states(user_id);
)SQL"},
};

} // namespace

int latestSchemaVersion() { return kMigrations.back().version; }

void applyMigrations(Connection& connection)
{
    // This runs on every call, so it has to tolerate a table that already exists.
    connection.execScript("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY "
                          "KEY, applied_at TEXT NOT NULL)");
    // MAX over an empty table is NULL; COALESCE turns that into 0, which lies below every version
    // in the list, so a new database gets all the scripts.
    const auto rows = connection.query("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    const auto current = std::get<std::int64_t>(rows.at(0).at(0));
    for (const auto& migration : kMigrations) {
        // With version 1 stored, entry 1 is skipped and 2 and 3 run.
        if (migration.version <= current)
            continue;
        // One transaction per migration: if 3 throws, its changes are rolled back and the error
        // reaches the caller, while 2 stays applied and the next call starts again at 3.
        connection.transaction([&] {
            connection.execScript(migration.sql);
            connection.execute("INSERT INTO schema_migrations (version, applied_at) VALUES (?, ?)",
                               {static_cast<std::int64_t>(migration.version), nowIsoTimestamp()});
        });
    }
}

} // namespace torv::backend
