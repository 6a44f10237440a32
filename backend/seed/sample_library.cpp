/*
 * Turns the JSON embedded in the binary into guide records, passing each item through the same
 * draft parsing and checking helpers before it is stored. One bad item throws and no records are
 * returned.
 */
#include "seed/sample_library.h"

#include "domain/guide_content.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace torv::backend {

// The extern is needed because a namespace-scope const otherwise has internal linkage and would
// not find its definition.
extern const unsigned char kSampleLibraryJson[];
extern const std::size_t kSampleLibraryJsonSize;

std::vector<TeardownRecord> sampleLibrary()
{
    // The explicit size means the array needs no terminating zero.
    const std::string text(reinterpret_cast<const char*>(kSampleLibraryJson),
                           kSampleLibraryJsonSize);
    const auto json = nlohmann::json::parse(text);
    std::vector<TeardownRecord> records;
    for (const auto& item : json.at("guides")) {
        GuideDraft draft = guideDraftFromJson(item);
        if (draft.confidenceTier.empty())
            draft.confidenceTier = "VERIFIED GUIDE";
        if (const auto problem = guideDraftProblem(draft)) {
            throw std::runtime_error("sample guide \"" + draft.title + "\": " + *problem);
        }
        TeardownRecord r;
        r.id = item.at("id").get<std::int64_t>();
        r.title = draft.title;
        r.difficulty = draft.difficulty;
        // These three keys may be absent and then become empty text, while a missing id throws.
        r.device = item.value("device", std::string());
        r.category = item.value("category", std::string());
        r.keywords = item.value("keywords", std::string());
        r.contentJson = guideContentJson(draft).dump();
        records.push_back(std::move(r));
    }
    return records;
}

} // namespace torv::backend
