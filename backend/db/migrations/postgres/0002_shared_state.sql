-- What several servers on one database share beyond the tables: sign-in failures (one process
-- cannot keep them in memory for the others), a change signal for each server's search index, and
-- the trigram index that database-side searches use.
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
-- ILIKE here folds case as the server does (simple Unicode folding), not by the database's locale.
-- The runner fills in the two letter lists from the server's case-folding table
-- (util/case_fold_table.inc), so that both fold the same letters.
CREATE FUNCTION fold_case(t text) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $fold$ SELECT translate(t, '{{case_fold_from}}', '{{case_fold_to}}') $fold$;
