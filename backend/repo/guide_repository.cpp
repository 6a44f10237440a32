#include "repo/guide_repository.h"

#include "db/database.h"
#include "util/time_format.h"

namespace torv::backend {

std::vector<SearchDocument> GuideRepository::loadSearchDocuments()
{
    return db_.with([&](Connection& c) {
        std::vector<SearchDocument> docs;
        auto stmt = c.prepare("SELECT id, title, difficulty, keywords FROM teardowns ORDER BY id");
        while (stmt.step()) {
            SearchDocument d;
            d.id = stmt.int64(0);
            d.title = stmt.text(1);
            if (!stmt.isNull(2))
                d.difficulty = stmt.text(2);
            d.keywords = stmt.text(3);
            docs.push_back(std::move(d));
        }
        return docs;
    });
}

std::int64_t GuideRepository::countTeardowns()
{
    return db_.with([&](Connection& c) {
        return std::get<std::int64_t>(c.query("SELECT COUNT(*) FROM teardowns")[0][0]);
    });
}

void GuideRepository::insertTeardowns(const std::vector<TeardownRecord>& records)
{
    db_.with([&](Connection& c) {
        c.transaction([&] {
            const std::string now = nowIsoTimestamp();
            for (const auto& r : records) {
                c.execute("INSERT INTO teardowns (id, title, difficulty, url, content_json, "
                          "device, category, keywords, created_at) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          {r.id > 0 ? DbValue(r.id) : DbValue(nullptr), r.title, r.difficulty,
                           r.url.empty() ? DbValue(nullptr) : DbValue(r.url), r.contentJson,
                           r.device, r.category, r.keywords, now});
            }
        });
    });
}

std::optional<std::int64_t> GuideRepository::findAiGuide(const std::string& modelKey)
{
    return db_.with([&](Connection& c) -> std::optional<std::int64_t> {
        const auto rows = c.query("SELECT id FROM ai_guides WHERE model_key = ?", {modelKey});
        if (rows.empty())
            return std::nullopt;
        return std::get<std::int64_t>(rows[0][0]);
    });
}

std::int64_t GuideRepository::insertAiGuide(const AiGuideRecord& r)
{
    return db_.with([&](Connection& c) {
        return c.transaction([&] {
            c.execute("INSERT INTO ai_guides (model_key, device_name, title, difficulty, "
                      "content_json, created_by, created_at) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT(model_key) DO NOTHING",
                      {r.modelKey, r.deviceName, r.title, r.difficulty, r.contentJson, r.createdBy,
                       nowIsoTimestamp()});
            return std::get<std::int64_t>(
                c.query("SELECT id FROM ai_guides WHERE model_key = ?", {r.modelKey}).at(0).at(0));
        });
    });
}

std::optional<std::string> GuideRepository::setting(const std::string& key)
{
    return db_.with([&](Connection& c) -> std::optional<std::string> {
        const auto rows = c.query("SELECT value FROM settings WHERE key = ?", {key});
        if (rows.empty())
            return std::nullopt;
        return std::get<std::string>(rows[0][0]);
    });
}

void GuideRepository::setSetting(const std::string& key, const std::string& value)
{
    db_.with([&](Connection& c) {
        c.execute("INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET "
                  "value = excluded.value",
                  {key, value});
    });
}

} // namespace torv::backend
