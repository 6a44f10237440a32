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

struct StoredAiGuide {
    std::int64_t id = 0;
    std::string deviceName;
    std::string title;
    std::string difficulty;
    std::string contentJson;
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
    // Adds the units from the count stored under key up to target, asking make for them a part at
    // a time (make(from, count)), and stores target, in one write transaction: servers starting
    // together on one database seed once, and a large library never sits in memory whole.
    void seedUpTo(const std::string& key, int target,
                  const std::function<std::vector<TeardownRecord>(int from, int count)>& make);
    static constexpr int kSeedPart = 1000;
    std::optional<StoredAiGuide> findAiGuide(const std::string& modelKey);
    // Returns the id of the stored guide; when another request stored the same model first, that
    // one's id.
    std::int64_t insertAiGuide(const AiGuideRecord& record);
    // A guide written again for the same model keeps its id, so sessions that follow it stay.
    void replaceAiGuide(std::int64_t id, const AiGuideRecord& record);
    // Verified guides with a published link whose titles hold these words in this order (lower
    // case, letters and digits), at most limit, oldest first.
    std::vector<TeardownRecord> findPublishedTeardowns(const std::vector<std::string>& words,
                                                       size_t limit);
    // The same for every verified guide, published or not.
    std::vector<TeardownRecord> findTeardowns(const std::vector<std::string>& words, size_t limit);

private:
    std::vector<TeardownRecord> findTitled(const std::vector<std::string>& words, size_t limit,
                                           bool publishedOnly);
    Database& db_;
};

} // namespace torv::backend
