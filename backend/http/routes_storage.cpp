/*
 * Serves a storage API with one bucket whose pictures come from the media service and whose
 * listing is computed, not stored. Downloads end in answerObject, which works on a path that
 * starts with the bucket name; the public route takes that path from the address, while the keyed
 * routes check key and bucket and then put it together again. Listing reads its options from the
 * JSON body, builds the entries below the prefix, filters and sorts them and then cuts out the
 * page. Handlers refer to the route services, which must outlive the router.
 */
#include "domain/domain_error.h"
#include "http/route_support.h"
#include "media/media_service.h"
#include "media/step_illustrator.h"
#include "util/crypto.h"
#include "util/text.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace torv::backend {

namespace {

// The one bucket: public, read-only, its objects drawn on request.
constexpr std::string_view kBucket = "guide-media";
constexpr std::int64_t kMaxListed = 1000;

DomainError bucketNotFound()
{
    return DomainError(DomainError::Kind::BucketNotFound, "Bucket not found");
}

void answerObject(MediaService& media, const std::string& path, const HttpRequest& req,
                  HttpResponse& res)
{
    const auto object = media.find(path);
    if (!object)
        throw DomainError(DomainError::Kind::ObjectNotFound, "Object not found");
    // Set before the tag is compared, so that a 304 carries both headers as well.
    res.setHeader("Cache-Control", "public, max-age=31536000, immutable");
    res.setHeader("ETag", object->etag);
    // The header is compared as one text, so a list of several tags does not match and gets the
    // full answer.
    if (req.header("If-None-Match") == object->etag) {
        res.status = 304;
        return;
    }
    res.status = 200;
    res.setContent(*object->bytes, object->contentType.c_str());
}

// A stable id for a drawn object, in the UUID form the clients expect of files (folders have
// none): the objects have no rows of their own to take one from.
std::string objectId(const std::string& path)
{
    // Takes the first 32 of the 64 hex digits, cut 8-4-4-4-12. Equal paths give equal ids, so
    // changing the text hashed here changes ids that clients may already hold.
    const std::string hex = sha256Hex(path);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20, 12);
}

nlohmann::json folderEntry(const std::string& name)
{
    return {{"name", name},
            {"id", nullptr},
            {"updated_at", nullptr},
            {"created_at", nullptr},
            {"last_accessed_at", nullptr},
            {"metadata", nullptr}};
}

// The files are drawn on request and have no stored times or sizes; only what is known is told.
nlohmann::json fileEntry(const std::string& folder, const std::string& name)
{
    return {{"name", name},
            {"id", objectId(folder + "/" + name)},
            {"updated_at", nullptr},
            {"created_at", nullptr},
            {"last_accessed_at", nullptr},
            {"metadata", {{"mimetype", "image/png"}, {"cacheControl", "max-age=31536000"}}}};
}

// What list() shows of the bucket below prefix: the device kinds, then each kind's step areas,
// then an area's step pictures.
std::vector<nlohmann::json> entriesBelow(std::string prefix)
{
    // The prefix also goes into the path that fileEntry hashes, so without this step "a/b/" and
    // "a/b" would give the same file different ids.
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    std::vector<std::string> parts;
    // "a/b" gives {a, b}; an empty piece in the middle is kept, so "a//b" has three parts and
    // matches no level below.
    for (std::string_view rest = prefix; !rest.empty();) {
        const auto slash = std::min(rest.find('/'), rest.size());
        parts.emplace_back(rest.substr(0, slash));
        rest.remove_prefix(std::min(slash + 1, rest.size()));
    }
    // An unknown or deeper prefix adds nothing and is answered with an empty list, not an error.
    std::vector<nlohmann::json> entries;
    if (parts.empty()) {
        for (const auto& kind : deviceKinds())
            entries.push_back(folderEntry(kind));
    } else if (parts.size() == 1 && isDeviceKind(parts[0])) {
        for (const auto& area : stepAreas())
            entries.push_back(folderEntry(area));
    } else if (parts.size() == 2 && isDeviceKind(parts[0]) && isStepArea(parts[1])) {
        for (int step = 1; step <= kMaxIllustratedStep; ++step)
            entries.push_back(fileEntry(prefix, "step-" + std::to_string(step) + ".png"));
    }
    return entries;
}

// Absent and null both mean the fallback. A negative number or one written as 5.0 is refused, so a
// value taken from the body is zero or more.
std::int64_t integerField(const nlohmann::json& body, const char* key, std::int64_t fallback)
{
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return fallback;
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0)
        throw DomainError(DomainError::Kind::InvalidInput,
                          std::string(key) + " must be a whole number");
    return it->get<std::int64_t>();
}

std::string textField(const nlohmann::json& body, const char* key)
{
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw DomainError(DomainError::Kind::InvalidInput, std::string(key) + " must be a string");
    return it->get<std::string>();
}

// POST /storage/v1/object/list/<bucket> {prefix, limit, offset, search, sortBy {column, order}}
nlohmann::json listBucket(const nlohmann::json& body)
{
    if (!body.is_object())
        throw DomainError(DomainError::Kind::InvalidInput, "The body must be a JSON object");
    const std::string prefix = textField(body, "prefix");
    const std::string search = toLowerAscii(textField(body, "search"));
    // A limit of 5000 becomes 1000, and 0 gives an empty page.
    const auto limit = std::min(integerField(body, "limit", 100), kMaxListed);
    const auto offset = integerField(body, "offset", 0);
    bool descending = false;
    // Only the order is read, not the column: entries sort by name. Anything except the exact text
    // "desc" sorts ascending.
    if (const auto sort = body.find("sortBy"); sort != body.end() && sort->is_object()) {
        const auto order = sort->find("order");
        descending =
            order != sort->end() && order->is_string() && order->get<std::string>() == "desc";
    }
    auto entries = entriesBelow(prefix);
    // Filtering and sorting come before the cut, so offset and limit count matches in their final
    // order.
    std::erase_if(entries, [&](const nlohmann::json& e) {
        return !search.empty() &&
               toLowerAscii(e["name"].get<std::string>()).find(search) == std::string::npos;
    });
    // Names compare character by character, so "step-10.png" sorts before "step-2.png".
    std::stable_sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
        const auto& x = a["name"].template get_ref<const std::string&>();
        const auto& y = b["name"].template get_ref<const std::string&>();
        return descending ? y < x : x < y;
    });
    auto out = nlohmann::json::array();
    // With offset 2 and limit 3 this takes entries 2, 3 and 4. The size test comes first, so a
    // huge offset ends the loop before offset + limit is computed and could overflow.
    for (auto i = offset; i < static_cast<std::int64_t>(entries.size()) && i < offset + limit; ++i)
        out.push_back(entries[static_cast<size_t>(i)]);
    return out;
}

} // namespace

// Public objects need no key, as on the hosted platform, so image loaders can fetch them directly.
// The client's download() and list() go through the gateway and take the key.
void registerStorageRoutes(Router& router, RouteServices& s)
{
    router.get(R"(/storage/v1/object/public/(.+))",
               guarded(ErrorFamily::Storage, [&s](const HttpRequest& req, HttpResponse& res) {
                   answerObject(s.media, req.matches[1], req, res);
               }));
    const auto download = [&s](const HttpRequest& req, HttpResponse& res) {
        // The key is checked before the bucket, so a request without it gets the key error
        // whatever bucket it names.
        s.requestAuth.requireApiKey(req);
        if (req.matches[1] != kBucket)
            throw bucketNotFound();
        answerObject(s.media, req.matches[1] + "/" + req.matches[2], req, res);
    };
    router.get(R"(/storage/v1/object/authenticated/([^/]+)/(.+))",
               guarded(ErrorFamily::Storage, download));
    // This pattern also fits addresses whose first part is public or authenticated, so the
    // narrower routes are registered before it.
    router.get(R"(/storage/v1/object/([^/]+)/(.+))", guarded(ErrorFamily::Storage, download));
    router.post(R"(/storage/v1/object/list/([^/]+))",
                guarded(ErrorFamily::Storage, [&s](const HttpRequest& req, HttpResponse& res) {
                    s.requestAuth.requireApiKey(req);
                    if (req.matches[1] != kBucket)
                        throw bucketNotFound();
                    // An empty body lists the top level with the default limit.
                    const auto body = req.body.empty()
                                          ? nlohmann::json::object()
                                          : parseJsonBody(req.body, ErrorFamily::Storage);
                    writeJson(res, 200, listBucket(body));
                }));
}

} // namespace torv::backend
