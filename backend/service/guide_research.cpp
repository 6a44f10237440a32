/*
 * Finds stored teardown guides about the same family and kind of device as a given one.
 * familyGuides does the search: the repository narrows by words, each title is classified again,
 * unreadable or empty guides are dropped, and guides for the same model go first. sourcesFor cuts
 * the published results down to a few with a photo, while closestTo is not limited to published
 * ones and leaves out the guide it was asked about.
 */
#include "service/guide_research.h"

#include "domain/search_index.h"
#include "util/case_fold.h"

#include <algorithm>
#include <stdexcept>

namespace torv::backend {

namespace {

// "https://www.example.org/guide/1" -> "example.org"
std::string siteOf(const std::string& url)
{
    const auto scheme = url.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    // Without a scheme the host starts at 0. With no slash, query or fragment the count becomes
    // huge, and substr stops at the end of the string.
    std::string host = url.substr(start, url.find_first_of("/?#", start) - start);
    if (host.rfind("www.", 0) == 0)
        host.erase(0, 4);
    return host;
}

std::string firstImage(const nlohmann::json& content)
{
    // contains is false for anything but an object, so a list or a bare value gives no image
    // instead of an error.
    if (!content.contains("steps") || !content["steps"].is_array())
        return {};
    for (const auto& step : content["steps"]) {
        if (!step.is_object() || !step.contains("media") || !step["media"].is_array())
            continue;
        for (const auto& media : step["media"]) {
            if (media.is_object() && media.contains("img_url") && media["img_url"].is_string() &&
                !media["img_url"].get<std::string>().empty())
                return media["img_url"].get<std::string>();
        }
    }
    return {};
}

bool namesEveryModelWord(const std::vector<std::string>& titleWords,
                         const std::vector<std::string>& modelTokens)
{
    // all_of is true for an empty list, so without the first test a device with no model words
    // would match every title.
    return !modelTokens.empty() &&
           std::all_of(modelTokens.begin(), modelTokens.end(), [&](const std::string& t) {
               return std::find(titleWords.begin(), titleWords.end(), t) != titleWords.end();
           });
}

} // namespace

std::vector<ResearchSource> GuideResearch::familyGuides(const DeviceClassification& device,
                                                        bool publishedOnly) const
{
    std::vector<ResearchSource> out;
    if (!device.placed() || device.family.empty() || device.familyLookup.empty())
        return out;
    const auto words = deviceWords(device.familyLookup, true);
    auto rows = publishedOnly ? guides_.findPublishedTeardowns(words, kMaxCandidates)
                              : guides_.findTeardowns(words, kMaxCandidates);
    for (auto& row : rows) {
        // The title must read as the same family and kind: "Pixel Buds" guides do not teach a
        // Pixel phone.
        const auto titled = classifyDevice(row.title);
        if (titled.kind != device.kind || titled.family != device.family)
            continue;
        const auto content = nlohmann::json::parse(row.contentJson, nullptr, false);
        ResearchSource source;
        try {
            source.guide = guideDraftFromContent(content);
        } catch (const std::invalid_argument&) {
            continue;
        }
        source.id = row.id;
        source.title = row.title;
        source.url = row.url;
        source.site = siteOf(row.url);
        source.image = firstImage(content);
        source.guide.difficulty = row.difficulty;
        source.sameModel = namesEveryModelWord(deviceWords(row.title, true), device.modelTokens);
        if (source.guide.steps.empty())
            continue;
        out.push_back(std::move(source));
    }
    // Stable, so each group keeps the repository's order: with B and D the same model, A, B, C, D
    // becomes B, D, A, C.
    std::stable_sort(out.begin(), out.end(), [](const ResearchSource& a, const ResearchSource& b) {
        return a.sameModel && !b.sameModel;
    });
    return out;
}

std::vector<ResearchSource> GuideResearch::sourcesFor(const DeviceClassification& device) const
{
    auto out = familyGuides(device, true);
    // A source is shown in the guide's research previews with its photo.
    std::erase_if(out, [](const ResearchSource& s) { return s.image.empty(); });
    // The cut comes after the sort, so same-model guides are the last to go.
    if (out.size() > kMaxSources)
        out.resize(kMaxSources);
    return out;
}

std::vector<ResearchSource> GuideResearch::closestTo(const std::string& guideTitle,
                                                     size_t most) const
{
    if (guideTitle.empty())
        return {};
    auto sources = familyGuides(classifyDevice(guideTitle), false);
    const auto folded = foldCase(guideTitle);
    // A stored guide could otherwise come back as its own closest match; the comparison ignores
    // case.
    std::erase_if(sources, [&](const ResearchSource& s) { return foldCase(s.title) == folded; });
    if (sources.size() > most)
        sources.resize(most);
    return sources;
}

} // namespace torv::backend
