-- A sign-up with a code challenge that waits for its confirmation link: the link's token, then
-- the one-time code the link hands to the app, which only the challenge's verifier redeems.
-- Tokens and codes are stored as SHA-256 digests; times are Unix seconds.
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
