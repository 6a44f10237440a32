/*
 * Serves public media over HTTP, with caching by ETag. The path after /public/ goes unchanged to
 * MediaService::find, and an empty result becomes a 404 with a JSON body.
 */
#include "http/route_support.h"
#include "media/media_service.h"

namespace torv::backend {

// Public objects need no key, as on the hosted platform, so image loaders can fetch them directly.
void registerStorageRoutes(Router& router, RouteServices& s)
{
    router.get(R"(/storage/v1/object/public/(.+))",
               guarded(ErrorFamily::Rest, [&s](const HttpRequest& req, HttpResponse& res) {
                   const auto object = s.media.find(std::string(req.matches[1]));
                   if (!object) {
                       writeJson(res, 404,
                                 {{"statusCode", "404"},
                                  {"error", "not_found"},
                                  {"message", "Object not found"}});
                       return;
                   }
                   // Set before the comparison below, so a 304 carries both headers too. Clients
                   // may keep an image for a year (365 * 86400 seconds) without asking again, so a
                   // changed drawing under the same path can go unnoticed.
                   res.setHeader("Cache-Control", "public, max-age=31536000, immutable");
                   res.setHeader("ETag", object->etag);
                   if (req.header("If-None-Match") == object->etag) {
                       res.status = 304;
                       return;
                   }
                   res.status = 200;
                   res.setContent(*object->bytes, object->contentType.c_str());
               }));
}

} // namespace torv::backend
