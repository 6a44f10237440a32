-- Generated guides counted per user for the quota (Unix milliseconds; a user's row in
-- guide_quota_users is what each count locks, so that servers count one after the other), and the
-- labels of the AI guides stored before the server set them itself: none of them was written from
-- published sources, so none keeps a tier that says it was (or that it was verified), and each is
-- titled by its device. A row whose content is not JSON keeps its tier rather than stopping the
-- migration.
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
