/*
 * Keeps teardowns, AI guides and the seeding count in the database, with each method running its
 * SQL inside Database::with. Both ways of adding teardowns end in insertTeardownRows, which relies
 * on its caller for the transaction, and both title searches end in findTitled. Columns are read
 * by position, so a SELECT list and the row indexes below it must change together.
 */
#include "repo/guide_repository.h"

#include "db/database.h"
#include "util/time_format.h"

#include <algorithm>

namespace torv::backend {

std::vector<SearchDocument> GuideRepository::loadSearchDocuments()
{
    return db_.with([&](Connection& c) {
        std::vector<SearchDocument> docs;
        for (auto& row :
             c.query("SELECT id, title, difficulty, keywords FROM teardowns ORDER BY id")) {
            SearchDocument d;
            d.id = std::get<std::int64_t>(row[0]);
            d.title = std::move(std::get<std::string>(row[1]));
            // A NULL difficulty leaves the field empty. The other columns are read with std::get,
            // which throws when the value is not of the expected type, so they must not be NULL.
            if (auto* difficulty = std::get_if<std::string>(&row[2]))
                d.difficulty = std::move(*difficulty);
            d.keywords = std::move(std::get<std::string>(row[3]));
            docs.push_back(std::move(d));
        }
        return docs;
    });
}

std::int64_t GuideRepository::countTeardowns()
{
    return db_.with([&](Connection& c) {
        // COUNT(*) gives one row even for an empty table, so the first row can be read without a
        // check.
        return std::get<std::int64_t>(c.query("SELECT COUNT(*) FROM teardowns")[0][0]);
    });
}

namespace {

// Opens no transaction itself: callers wrap it in one, so that a failing record does not leave the
// earlier ones of its batch behind. The records of one call share one created_at.
void insertTeardownRows(Connection& c, const std::vector<TeardownRecord>& records)
{
    const std::string now = nowIsoTimestamp();
    bool explicitIds = false;
    for (const auto& r : records) {
        explicitIds = explicitIds || r.id > 0;
        // An id of 0 or less is sent as NULL for the database to assign. An empty url is stored as
        // NULL too, and findTitled turns it back into an empty string.
        c.execute("INSERT INTO teardowns (id, title, difficulty, url, content_json, "
                  "device, category, keywords, created_at) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {r.id > 0 ? DbValue(r.id) : DbValue(nullptr), r.title, r.difficulty,
                   r.url.empty() ? DbValue(nullptr) : DbValue(r.url), r.contentJson, r.device,
                   r.category, r.keywords, now});
    }
    // Rows inserted with their own ids do not advance a PostgreSQL sequence. After ids 1 to 50 on
    // a new table it would still hand out 1 and collide; set to MAX(id), it gives 51 next.
    if (explicitIds && c.dialect().idSequences) {
        c.query("SELECT setval(pg_get_serial_sequence('teardowns', 'id'), "
                "(SELECT MAX(id) FROM teardowns))");
    }
}

} // namespace

void GuideRepository::insertTeardowns(const std::vector<TeardownRecord>& records)
{
    db_.with([&](Connection& c) { c.transaction([&] { insertTeardownRows(c, records); }); });
}

void GuideRepository::seedUpTo(const std::string& key, int target,
                               const std::function<std::vector<TeardownRecord>(int, int)>& make)
{
    db_.with([&](Connection& c) {
        c.transaction([&] {
            // Makes sure there is a row for the next SELECT to lock. Without it, two servers
            // seeding a new database would both find nothing and neither would wait.
            c.execute("INSERT INTO settings (key, value) VALUES (?, '0') ON CONFLICT(key) DO "
                      "NOTHING",
                      {key});
            const auto rows = c.query(std::string("SELECT value FROM settings WHERE key = ?") +
                                          c.dialect().forUpdate,
                                      {key});
            // Read only once the row is locked, so a server that waited sees the count the other
            // one stored and does not seed the same units again.
            const int already = std::stoi(std::get<std::string>(rows.at(0).at(0)));
            // A target below the stored count removes nothing and leaves that count as it is.
            if (already >= target)
                return;
            // With 500 already stored and a target of 2700, make is asked for (500, 1000), (1500,
            // 1000) and (2500, 200). Progress is counted in units asked for, not in records
            // returned, so make may return any number of records for a part.
            for (int from = already; from < target; from += kSeedPart)
                insertTeardownRows(c, make(from, std::min(kSeedPart, target - from)));
            // Stored in the same transaction as the rows: if a part fails, neither remains and the
            // next start begins again from the old count.
            c.execute("UPDATE settings SET value = ? WHERE key = ?", {std::to_string(target), key});
        });
    });
}

std::optional<StoredAiGuide> GuideRepository::findAiGuide(const std::string& modelKey)
{
    return db_.with([&](Connection& c) -> std::optional<StoredAiGuide> {
        auto rows = c.query("SELECT id, device_name, title, difficulty, content_json FROM "
                            "ai_guides WHERE model_key = ?",
                            {modelKey});
        if (rows.empty())
            return std::nullopt;
        auto& row = rows[0];
        StoredAiGuide guide;
        guide.id = std::get<std::int64_t>(row[0]);
        guide.deviceName = std::move(std::get<std::string>(row[1]));
        guide.title = std::move(std::get<std::string>(row[2]));
        if (auto* difficulty = std::get_if<std::string>(&row[3]))
            guide.difficulty = std::move(*difficulty);
        guide.contentJson = std::move(std::get<std::string>(row[4]));
        return guide;
    });
}

// The record's modelKey is not used: the row keeps the one it has. created_at becomes the time of
// the replacement, and an id that matches no row changes nothing without an error.
void GuideRepository::replaceAiGuide(std::int64_t id, const AiGuideRecord& r)
{
    db_.with([&](Connection& c) {
        c.execute("UPDATE ai_guides SET device_name = ?, title = ?, difficulty = ?, content_json = "
                  "?, created_by = ?, created_at = ? WHERE id = ?",
                  {r.deviceName, r.title, r.difficulty, r.contentJson, r.createdBy,
                   nowIsoTimestamp(), id});
    });
}

std::vector<TeardownRecord>
GuideRepository::findPublishedTeardowns(const std::vector<std::string>& words, size_t limit)
{
    return findTitled(words, limit, true);
}

std::vector<TeardownRecord> GuideRepository::findTeardowns(const std::vector<std::string>& words,
                                                           size_t limit)
{
    return findTitled(words, limit, false);
}

std::vector<TeardownRecord> GuideRepository::findTitled(const std::vector<std::string>& words,
                                                        size_t limit, bool publishedOnly)
{
    // The words are letters and digits only, so they need no escaping in the pattern.
    std::string pattern = "%";
    // The words "phone" and "12" give "%phone%12%", which finds "Phone 512 screen", since a word
    // may match inside a longer one, but not "12 phone". Without words the pattern stays "%" and
    // the first rows up to the limit come back. Titles are lowered in the query, so the words must
    // already be lower case.
    for (const auto& w : words)
        pattern += w + "%";
    return db_.with([&](Connection& c) {
        std::vector<TeardownRecord> out;
        const std::string sql =
            std::string("SELECT id, title, difficulty, url, content_json FROM teardowns WHERE ") +
            (publishedOnly ? "url IS NOT NULL AND url <> '' AND " : "") +
            "LOWER(title) LIKE ? ORDER BY id LIMIT ?";
        for (auto& row : c.query(sql, {pattern, static_cast<std::int64_t>(limit)})) {
            // The query does not read device, category or keywords, so these stay empty in the
            // result; such a record is not fit to be inserted again as it is.
            TeardownRecord r;
            r.id = std::get<std::int64_t>(row[0]);
            r.title = std::move(std::get<std::string>(row[1]));
            if (auto* difficulty = std::get_if<std::string>(&row[2]))
                r.difficulty = std::move(*difficulty);
            if (auto* url = std::get_if<std::string>(&row[3]))
                r.url = std::move(*url);
            r.contentJson = std::move(std::get<std::string>(row[4]));
            out.push_back(std::move(r));
        }
        return out;
    });
}

std::int64_t GuideRepository::insertAiGuide(const AiGuideRecord& r)
{
    return db_.with([&](Connection& c) {
        // A concurrent insert of the same model (on any server) makes this one wait for it and
        // then do nothing; the winner's row is read in a new statement, which sees it committed.
        const auto inserted =
            c.query("INSERT INTO ai_guides (model_key, device_name, title, difficulty, "
                    "content_json, created_by, created_at) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT(model_key) DO NOTHING RETURNING id",
                    {r.modelKey, r.deviceName, r.title, r.difficulty, r.contentJson, r.createdBy,
                     nowIsoTimestamp()});
        // RETURNING gives a row only when one was inserted. An empty result means the model
        // already had a guide; the content passed in is then dropped, and replaceAiGuide is the
        // way to overwrite it.
        if (!inserted.empty())
            return std::get<std::int64_t>(inserted[0][0]);
        return std::get<std::int64_t>(
            c.query("SELECT id FROM ai_guides WHERE model_key = ?", {r.modelKey}).at(0).at(0));
    });
}

} // namespace torv::backend
