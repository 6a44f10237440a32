// libFuzzer target: any request body through the JSON readers of the chat function, the search
// RPC and the guide reader. Refusals are DomainError / ApiError / invalid_argument, written as
// error answers of their family; anything else is a bug.
#include "db/migrations.h"
#include "db/sqlite_database.h"
#include "domain/guide_content.h"
#include "http/chat_request.h"
#include "http/error_mapper.h"
#include "http/http_message.h"
#include "http/search_request.h"
#include "repo/guide_quota_repository.h"
#include "repo/guide_repository.h"
#include "service/built_in_coach.h"
#include "service/caller.h"
#include "service/chat_service.h"
#include "service/guide_generator.h"
#include "service/guide_quota.h"
#include "service/search_service.h"

#include <cstdint>
#include <stdexcept>
#include <string>

using namespace torv::backend;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SqliteDatabase* db = [] {
        auto* d = new SqliteDatabase(":memory:", 1);
        d->with([](Connection& c) { applyMigrations(c); });
        return d;
    }();
    static GuideRepository guides(*db);
    static BuiltInCoach coach;
    // No quota: every input reaches the classifier, the writer and the checks.
    static GuideQuotaRepository counts(*db);
    static GuideQuota quota(counts, GuideQuotaSettings{0, 3600});
    static GuideGenerator generator(guides, coach, quota);
    static ChatService chat(generator, coach);
    static SearchService search(guides);
    static Caller caller{Caller::Role::Authenticated, "user-1", "fuzz@example.org", "session-1"};

    HttpRequest req;
    req.method = "POST";
    req.path = "/functions/v1/chat";
    // The odd inputs also take the newer auth error shape.
    if (size % 2 == 1)
        req.headers.emplace_back("X-Supabase-Api-Version", "2024-01-01");
    req.body.assign(reinterpret_cast<const char*>(data), size);
    HttpResponse res;
    nlohmann::json json;
    try {
        json = parseJsonBody(req.body, ErrorFamily::Function);
    } catch (const ApiError& e) {
        writeError(req, res, e);
        return 0;
    }
    try {
        const auto request = parseChatRequest(json);
        if (const auto* guide = std::get_if<GenerateGuideRequest>(&request))
            chat.generateGuide(guide->deviceName, caller);
        else if (const auto* ask = std::get_if<AskRequest>(&request))
            chat.ask(*ask);
    } catch (const DomainError& e) {
        writeError(req, res, mapDomainError(e, ErrorFamily::Function));
    }
    req.path = "/rest/v1/rpc/search_teardowns";
    try {
        const auto request = parseSearchRequest(json);
        if (request.query)
            search.search(*request.query, request.maxResults);
    } catch (const DomainError& e) {
        writeError(req, res, mapDomainError(e, ErrorFamily::Rest));
    }
    req.path = "/auth/v1/signup";
    try {
        parseJsonBody(req.body, ErrorFamily::Auth);
    } catch (const ApiError& e) {
        writeError(req, res, e);
    }
    try {
        guideContentJson(guideDraftFromJson(json)).dump();
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
