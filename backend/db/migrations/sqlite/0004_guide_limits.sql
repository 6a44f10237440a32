-- Generated guides counted per user for the quota (Unix milliseconds; a user's row in
-- guide_quota_users is what each count locks), and the labels of the AI guides stored before
-- the server set them itself: none was written from published sources, so none keeps a tier
-- that says so (or that it was verified), and each is titled by its device.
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
