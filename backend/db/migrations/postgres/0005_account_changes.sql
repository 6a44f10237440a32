-- Mailed links beyond the sign-up, account changes and request counts (see SQLite's fifth
-- migration).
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
