#pragma once

#include "data/models/chat_message_model.h"
#include "data/models/chat_session_model.h"
#include "data/models/guide.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

namespace torv::offlinejson {

// The forms a guide, a session and a conversation are kept in on disk. They use the keys of
// the backend's rows, so the readers that check those rows read the kept copies too, and a
// copy that does not read is rejected the same way (DataFormatError).
QJsonObject guideToJson(const Guide& guide);
Guide guideFromJson(const QJsonObject& object);

QJsonObject sessionToJson(const ChatSessionModel& session);
ChatSessionModel sessionFromJson(const QJsonObject& object);

QJsonArray messagesToJson(const QList<ChatMessageModel>& messages);
QList<ChatMessageModel> messagesFromJson(const QJsonArray& array);

} // namespace torv::offlinejson
