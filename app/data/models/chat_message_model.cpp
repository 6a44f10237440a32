#include "data/models/chat_message_model.h"

#include "data/json_read.h"

namespace torv {

ChatMessageModel ChatMessageModel::fromJson(const QJsonObject& row)
{
    ChatMessageModel message;
    message.id = json::optNumber(row, QStringLiteral("id"));
    message.role = json::text(row, QStringLiteral("role"), QStringLiteral("assistant"));
    message.content = json::text(row, QStringLiteral("content"));
    return message;
}

} // namespace torv
