/*
 * Reads both kinds of search hit through one path: the verified reader builds on the AI reader,
 * then checks the score.
 */
#include "data/models/search_result.h"

#include "core/json/json_reader.h"

namespace torv {

SearchResult SearchResult::fromAiRow(const QJsonObject& row)
{
    JsonReader fields(row, JsonReader::Throwing);
    SearchResult result;
    result.id = fields.requiredInteger(u"id");
    result.title = fields.string(u"title");
    result.difficulty = fields.optionalString(u"difficulty");
    result.source = QStringLiteral("ai");
    return result;
}

SearchResult SearchResult::fromJson(const QJsonObject& row)
{
    // This call labels the result "ai", so the verified label has to be set after it.
    SearchResult result = fromAiRow(row);
    JsonReader(row, JsonReader::Throwing).optionalInteger(u"score"); // checked, not kept
    result.source = QStringLiteral("verified");
    return result;
}

} // namespace torv
