#include "http/route_support.h"
#include "media/media_service.h"

namespace torv::backend {

// Public objects need no key, as on the hosted platform, so image loaders can fetch them directly.
void registerStorageRoutes(httplib::Server& server, RouteServices& s)
{
    server.Get(
        R"(/storage/v1/object/public/(.+))",
        guarded(ErrorFamily::Rest, [&s](const httplib::Request& req, httplib::Response& res) {
            const auto object = s.media.find(std::string(req.matches[1]));
            if (!object) {
                writeJson(res, 404,
                          {{"statusCode", "404"},
                           {"error", "not_found"},
                           {"message", "Object not found"}});
                return;
            }
            res.set_header("Cache-Control", "public, max-age=31536000, immutable");
            res.set_header("ETag", object->etag);
            if (req.get_header_value("If-None-Match") == object->etag) {
                res.status = 304;
                return;
            }
            res.status = 200;
            res.set_content(*object->bytes, object->contentType.c_str());
        }));
}

} // namespace torv::backend
