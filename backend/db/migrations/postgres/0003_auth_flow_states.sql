-- A sign-up with a code challenge that waits for its confirmation link (digests only; Unix
-- seconds).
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
