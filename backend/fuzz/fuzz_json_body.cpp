// libFuzzer target: any request body through the JSON readers of the chat function, the search
// RPC and the guide reader. Refusals are ApiError / invalid_argument; anything else is a bug.
#include "db/database.h"
#include "db/migrations.h"
#include "domain/api_error.h"
#include "domain/guide_content.h"
#include "http/error_mapper.h"
#include "repo/guide_repository.h"
#include "service/caller.h"
#include "service/chat_service.h"
#include "service/local_coach.h"
#include "service/search_service.h"

#include <cstdint>
#include <stdexcept>
#include <string>

using namespace torv::backend;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Database* db = [] {
        auto* d = new Database(":memory:", 1);
        d->with([](Connection& c) { applyMigrations(c); });
        return d;
    }();
    static GuideRepository guides(*db);
    static LocalCoach coach;
    static ChatService chat(guides, coach);
    static SearchService search(guides);
    static Caller caller{Caller::Role::Authenticated, "user-1", "fuzz@example.org", "session-1"};

    const std::string body(reinterpret_cast<const char*>(data), size);
    nlohmann::json json;
    try {
        json = parseJsonBody(body, ErrorFamily::Function);
    } catch (const ApiError&) {
        return 0;
    }
    try {
        chat.handle(json, caller);
    } catch (const ApiError&) {
    }
    try {
        search.call(json);
    } catch (const ApiError&) {
    }
    try {
        guideContentJson(guideDraftFromJson(json)).dump();
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
