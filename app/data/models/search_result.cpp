#include "data/models/search_result.h"

#include "data/json_read.h"

namespace torv {

SearchResult SearchResult::fromAiRow(const QJsonObject& row)
{
    SearchResult result;
    result.id = json::requiredNumber(row, QStringLiteral("id"));
    result.title = json::text(row, QStringLiteral("title"));
    result.difficulty = json::optText(row, QStringLiteral("difficulty"));
    result.source = QStringLiteral("ai");
    return result;
}

SearchResult SearchResult::fromJson(const QJsonObject& row)
{
    SearchResult result = fromAiRow(row);
    json::optNumber(row, QStringLiteral("score")); // checked, not kept
    result.source = QStringLiteral("verified");
    return result;
}

} // namespace torv
