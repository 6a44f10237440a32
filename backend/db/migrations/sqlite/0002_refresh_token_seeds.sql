-- A refresh token is derived from its seed and a server key, so the family's current token can
-- be answered again to a concurrent refresh while only its digest and seed are stored.
ALTER TABLE refresh_tokens ADD COLUMN token_seed TEXT;
CREATE INDEX refresh_tokens_session ON refresh_tokens(session_id, revoked);
