/*
 * Turns one JSON row into a chat message through a JsonReader in Throwing mode, with "assistant"
 * as the default role.
 */
#include "data/models/chat_message_model.h"

#include "core/json/json_reader.h"

namespace torv {

ChatMessageModel ChatMessageModel::fromJson(const QJsonObject& row)
{
    JsonReader fields(row, JsonReader::Throwing);
    ChatMessageModel message;
    message.id = fields.optionalInteger(u"id");
    message.role = fields.string(u"role", QStringLiteral("assistant"));
    message.content = fields.string(u"content");
    return message;
}

} // namespace torv
