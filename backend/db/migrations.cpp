#include "db/migrations.h"

#include "db/database.h"
#include "util/case_fold.h"
#include "util/time_format.h"

#include <array>
#include <set>
#include <string>
#include <vector>

namespace torv::backend {

namespace {

struct Migration {
    int version;
    const char* sql;
};

constexpr std::array kSqliteMigrations{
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
    // Generated guides counted per user for the quota (Unix milliseconds; a user's row in
    // guide_quota_users is what each count locks), and the labels of the AI guides stored before
    // the server set them itself: none was written from published sources, so none keeps a tier
    // that says so (or that it was verified), and each is titled by its device.
    Migration{4, R"SQL(
CREATE TABLE guide_quota_users (
  user_id TEXT PRIMARY KEY
);
CREATE TABLE guide_generations (
  user_id TEXT NOT NULL,
  started_ms INTEGER NOT NULL
);
CREATE INDEX guide_generations_user ON guide_generations(user_id, started_ms);
CREATE INDEX guide_generations_started ON guide_generations(started_ms);
UPDATE ai_guides SET title = device_name || ' Teardown';
UPDATE ai_guides SET content_json = json_set(content_json, '$.confidence_tier', 'AI DRAFT')
  WHERE json_valid(content_json);
)SQL"},
    // Mailed links beyond the sign-up (password recovery, a change of address) with the place
    // each lands, fixed when the flow starts; what a user may change about the account; and
    // counts of requests per window, which bound mail and sign-ups (times in Unix ms).
    Migration{5, R"SQL(
ALTER TABLE auth_flow_states ADD COLUMN flow_type TEXT NOT NULL DEFAULT 'signup';
ALTER TABLE auth_flow_states ADD COLUMN redirect_to TEXT;
ALTER TABLE users ADD COLUMN recovery_sent_at TEXT;
ALTER TABLE users ADD COLUMN email_change TEXT;
ALTER TABLE users ADD COLUMN email_change_sent_at TEXT;
ALTER TABLE users ADD COLUMN user_metadata TEXT NOT NULL DEFAULT '{}';
CREATE TABLE auth_request_counts (
  kind TEXT NOT NULL,
  subject TEXT NOT NULL,
  window_start_ms INTEGER NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY (kind, subject)
);
CREATE INDEX auth_request_counts_start ON auth_request_counts(window_start_ms);
)SQL"},
};

// The same tables in PostgreSQL's types. Timestamps stay ISO text, as the wire shows them.
const char* const kPostgresSchema = R"SQL(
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
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
  token_hash TEXT NOT NULL UNIQUE,
  token_seed TEXT,
  parent_hash TEXT,
  session_id TEXT NOT NULL REFERENCES auth_sessions(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  revoked BIGINT NOT NULL DEFAULT 0,
  revoked_at BIGINT,
  created_at TEXT NOT NULL
);
CREATE INDEX refresh_tokens_parent ON refresh_tokens(parent_hash);
CREATE INDEX refresh_tokens_session ON refresh_tokens(session_id, revoked);
CREATE TABLE profiles (
  id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  email TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE teardowns (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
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
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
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
  teardown_id BIGINT REFERENCES teardowns(id) ON DELETE SET NULL,
  ai_guide_id BIGINT REFERENCES ai_guides(id) ON DELETE SET NULL,
  source TEXT,
  title TEXT,
  cover_img TEXT,
  difficulty TEXT,
  current_step BIGINT NOT NULL DEFAULT 0,
  total_steps BIGINT NOT NULL DEFAULT 0,
  status TEXT NOT NULL DEFAULT 'active',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX chat_sessions_user_updated ON chat_sessions(user_id, updated_at);
CREATE TABLE chat_messages (
  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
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
)SQL";

// What several servers on one database share beyond the tables: sign-in failures (one process
// cannot keep them in memory for the others), a change signal for each server's search index, and
// the trigram index that database-side searches use.
const char* const kPostgresShared = R"SQL(
CREATE TABLE login_failures (
  scope TEXT NOT NULL,
  client TEXT NOT NULL,
  email TEXT NOT NULL,
  failures BIGINT NOT NULL,
  last_failure_ms BIGINT NOT NULL,
  next_allowed_ms BIGINT NOT NULL,
  PRIMARY KEY (scope, client, email)
);
CREATE INDEX login_failures_last ON login_failures(last_failure_ms);
CREATE FUNCTION teardowns_changed() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_notify('teardowns_changed', '');
  RETURN NULL;
END $$;
CREATE TRIGGER teardowns_changed AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON teardowns
  FOR EACH STATEMENT EXECUTE FUNCTION teardowns_changed();
CREATE EXTENSION IF NOT EXISTS pg_trgm;
CREATE INDEX teardowns_title_trgm ON teardowns USING gin (title gin_trgm_ops);
)SQL";

struct PostgresMigration {
    int version;
    std::string sql;
};

// ILIKE here folds case as the server does (simple Unicode folding), not by the database's locale.
std::string foldCaseFunction()
{
    const auto pairs = caseFoldPairs();
    return "CREATE FUNCTION fold_case(t text) RETURNS text LANGUAGE sql IMMUTABLE STRICT "
           "PARALLEL SAFE AS $fold$ SELECT translate(t, '" +
           pairs.from + "', '" + pairs.to + "') $fold$;\n";
}

// A sign-up with a code challenge that waits for its confirmation link (digests only; Unix
// seconds).
const char* const kPostgresFlowStates = R"SQL(
CREATE TABLE auth_flow_states (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  code_challenge TEXT NOT NULL,
  code_challenge_method TEXT NOT NULL,
  confirmation_token_hash TEXT UNIQUE,
  auth_code_hash TEXT UNIQUE,
  auth_code_issued_at BIGINT,
  created_at BIGINT NOT NULL
);
CREATE INDEX auth_flow_states_user ON auth_flow_states(user_id);
)SQL";

// Generated guides counted per user for the quota (Unix milliseconds; a user's row in
// guide_quota_users is what each count locks, so that servers count one after the other), and the
// labels of the AI guides stored before the server set them itself: none of them was written from
// published sources, so none keeps a tier that says it was (or that it was verified), and each is
// titled by its device. A row whose content is not JSON keeps its tier rather than stopping the
// migration.
const char* const kPostgresGuideLimits = R"SQL(
CREATE TABLE guide_quota_users (
  user_id TEXT PRIMARY KEY
);
CREATE TABLE guide_generations (
  user_id TEXT NOT NULL,
  started_ms BIGINT NOT NULL
);
CREATE INDEX guide_generations_user ON guide_generations(user_id, started_ms);
CREATE INDEX guide_generations_started ON guide_generations(started_ms);
UPDATE ai_guides SET title = device_name || ' Teardown';
DO $$
DECLARE
  guide record;
BEGIN
  FOR guide IN SELECT id, content_json FROM ai_guides LOOP
    BEGIN
      UPDATE ai_guides
        SET content_json = jsonb_set(guide.content_json::jsonb, '{confidence_tier}',
                                     '"AI DRAFT"')::text
        WHERE id = guide.id;
    EXCEPTION WHEN invalid_text_representation OR invalid_parameter_value THEN
      NULL;
    END;
  END LOOP;
END $$;
)SQL";

// Mailed links beyond the sign-up, account changes and request counts (see the SQLite list).
const char* const kPostgresAccountChanges = R"SQL(
ALTER TABLE auth_flow_states ADD COLUMN flow_type TEXT NOT NULL DEFAULT 'signup';
ALTER TABLE auth_flow_states ADD COLUMN redirect_to TEXT;
ALTER TABLE users ADD COLUMN recovery_sent_at TEXT;
ALTER TABLE users ADD COLUMN email_change TEXT;
ALTER TABLE users ADD COLUMN email_change_sent_at TEXT;
ALTER TABLE users ADD COLUMN user_metadata TEXT NOT NULL DEFAULT '{}';
CREATE TABLE auth_request_counts (
  kind TEXT NOT NULL,
  subject TEXT NOT NULL,
  window_start_ms BIGINT NOT NULL,
  count BIGINT NOT NULL,
  PRIMARY KEY (kind, subject)
);
CREATE INDEX auth_request_counts_start ON auth_request_counts(window_start_ms);
)SQL";

std::vector<PostgresMigration> postgresMigrations()
{
    return {{1, kPostgresSchema},
            {2, std::string(kPostgresShared) + foldCaseFunction()},
            {3, kPostgresFlowStates},
            {4, kPostgresGuideLimits},
            {5, kPostgresAccountChanges}};
}

// Any fixed number; every server of the deployment takes the same lock.
constexpr std::int64_t kMigrationLock = 0x746f7276;

// Each migration runs unless its own version is recorded, so one taken back (by hand, or by a
// test) runs again without the later ones.
std::set<std::int64_t> appliedVersions(Connection& connection)
{
    std::set<std::int64_t> versions;
    for (const auto& row : connection.query("SELECT version FROM schema_migrations"))
        versions.insert(std::get<std::int64_t>(row.at(0)));
    return versions;
}

void applySqliteMigrations(Connection& connection)
{
    connection.execScript("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY "
                          "KEY, applied_at TEXT NOT NULL)");
    const auto applied = appliedVersions(connection);
    for (const auto& migration : kSqliteMigrations) {
        if (applied.contains(migration.version))
            continue;
        connection.transaction([&] {
            connection.execScript(migration.sql);
            connection.execute("INSERT INTO schema_migrations (version, applied_at) VALUES (?, ?)",
                               {static_cast<std::int64_t>(migration.version), nowIsoTimestamp()});
        });
    }
}

// One transaction under a transaction-scoped advisory lock: servers starting together wait for
// the first, then find nothing left to do.
void applyPostgresMigrations(Connection& connection)
{
    connection.transaction([&] {
        connection.query("SELECT pg_advisory_xact_lock(?)", {kMigrationLock});
        connection.execScript("CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT "
                              "PRIMARY KEY, applied_at TEXT NOT NULL)");
        const auto applied = appliedVersions(connection);
        for (const auto& migration : postgresMigrations()) {
            if (applied.contains(migration.version))
                continue;
            connection.execScript(migration.sql);
            connection.execute("INSERT INTO schema_migrations (version, applied_at) VALUES (?, ?)",
                               {static_cast<std::int64_t>(migration.version), nowIsoTimestamp()});
        }
    });
}

} // namespace

int latestSchemaVersion(const Connection& connection)
{
    return connection.dialect().engine == SqlDialect::Engine::Postgres
               ? postgresMigrations().back().version
               : kSqliteMigrations.back().version;
}

void applyMigrations(Connection& connection)
{
    if (connection.dialect().engine == SqlDialect::Engine::Postgres)
        applyPostgresMigrations(connection);
    else
        applySqliteMigrations(connection);
}

} // namespace torv::backend
