#pragma once
#include "domain/search_index.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace torv::backend {

class Database;

struct TeardownRecord {
    std::int64_t id = 0; // 0: assigned by the database
    std::string title;
    std::string difficulty;
    std::string url;
    std::string contentJson;
    std::string device;
    std::string category;
    std::string keywords;
};

struct AiGuideRecord {
    std::string modelKey;
    std::string deviceName;
    std::string title;
    std::string difficulty;
    std::string contentJson;
    std::string createdBy;
};

class GuideRepository {
public:
    explicit GuideRepository(Database& db)
        : db_(db)
    {
    }

    std::vector<SearchDocument> loadSearchDocuments();
    std::int64_t countTeardowns();
    void insertTeardowns(const std::vector<TeardownRecord>& records);
    // Adds make(already) when the count stored under key is below target, and stores target, in
    // one write transaction: servers starting together on one database seed once.
    void seedUpTo(const std::string& key, int target,
                  const std::function<std::vector<TeardownRecord>(int already)>& make);
    std::optional<std::int64_t> findAiGuide(const std::string& modelKey);
    // Returns the id of the stored guide; when another request stored the same model first, that
    // one's id.
    std::int64_t insertAiGuide(const AiGuideRecord& record);

private:
    Database& db_;
};

} // namespace torv::backend
