// Reading the app's table queries, and refusing what the server does not know.
#include "domain/postgrest_query.h"
#include "http/error_mapper.h"

#include <gtest/gtest.h>

namespace torv::backend {
namespace {

TEST(PostgrestQuery, ParsesTheAppsRequests)
{
    // The result of findTable is dereferenced unchecked, so the name has to be one the server
    // knows.
    const TableDef& sessions = *findTable("chat_sessions");
    const auto q = parsePostgrestQuery(
        sessions, decodeQueryString("select=*&teardown_id=eq.42&status=neq.archived&order=updated_"
                                    "at.desc.nullslast&limit=1"));
    // The star is expanded to the table's columns while parsing.
    EXPECT_EQ(q.select.size(), sessions.columns.size());
    // Only teardown_id and status become filters; select, order and limit are read apart. The
    // assertion also guards the indexing below.
    ASSERT_EQ(q.filters.size(), 2u);
    EXPECT_EQ(q.filters[0].op, FilterOp::Eq);
    EXPECT_EQ(std::get<std::int64_t>(q.filters[0].values[0]), 42);
    EXPECT_EQ(q.filters[1].op, FilterOp::Neq);
    ASSERT_EQ(q.order.size(), 1u);
    EXPECT_TRUE(q.order[0].descending);
    // nullslast is stored as an explicit false, which differs from an empty optional.
    EXPECT_EQ(q.order[0].nullsFirst, std::optional<bool>(false));
    EXPECT_EQ(q.limit, 1);

    // Two steps make the pattern: decoding turns %25 into %, then the parser turns the star into
    // %, so %25iphone*15%25 ends as %iphone%15%.
    const auto ilike = parsePostgrestQuery(
        *findTable("ai_guides"),
        decodeQueryString("select=id,title&title=ilike.%25iphone*15%25&limit=8"));
    EXPECT_EQ(std::get<std::string>(ilike.filters[0].values[0]), "%iphone%15%");
}

TEST(PostgrestQuery, RefusesWhatItDoesNotKnow)
{
    const TableDef& guides = *findTable("teardowns");
    struct Case {
        const char* query;
        const char* code;
    };
    // A well-formed but unknown name gives 42703, while a name holding a semicolon (%3B) is
    // refused as bad syntax with PGRST100. The last row lacks its closing parenthesis.
    const Case cases[] = {
        {"nope=eq.1", "42703"},     {"select=id,password", "42703"},
        {"id=eq.abc", "22P02"},     {"id=like.1", "PGRST100"},
        {"id=eq", "PGRST100"},      {"order=title.sideways", "PGRST100"},
        {"limit=-1", "PGRST100"},   {"select=id,title)%3Bdrop table teardowns--", "PGRST100"},
        {"id%3B=eq.1", "PGRST100"}, {"content_json=eq.x", "42883"},
        {"id=in.(1,2", "PGRST100"}};
    for (const auto& c : cases) {
        try {
            parsePostgrestQuery(guides, decodeQueryString(c.query));
            ADD_FAILURE() << "accepted " << c.query;
        } catch (const DomainError& e) {
            const ApiError wire = mapDomainError(e, ErrorFamily::Rest);
            // Checks the code a client would receive, so the parser's error and its mapping are
            // tested together.
            EXPECT_EQ(wire.code, c.code) << c.query;
            EXPECT_GE(wire.status, 400) << c.query;
        }
    }
}

} // namespace
} // namespace torv::backend
