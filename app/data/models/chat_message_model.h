#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace torv {

// One message of the coach chat (a row of "chat_messages", or one made on screen).
struct ChatMessageModel {
    std::optional<qint64> id; // none until read back from the backend
    QString role = QStringLiteral("assistant");
    QString content;

    bool isUser() const { return role == QLatin1String("user"); }

    static ChatMessageModel fromJson(const QJsonObject& row);
    friend bool operator==(const ChatMessageModel&, const ChatMessageModel&) = default;
};

} // namespace torv
